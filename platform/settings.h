#pragma once
// The program's settings, in the desktop's usual file for it:
// $XDG_CONFIG_HOME/tavelorin/tavelorin.conf (~/.config/tavelorin/tavelorin.conf).
#include <QSettings>
#include <memory>

namespace ui {

// Written back when the object goes.
std::unique_ptr<QSettings> open_settings();

}  // namespace ui
