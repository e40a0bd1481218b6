/*
 * Opens the program's settings as a per-user INI file, owned by the caller.
 */
#include "platform/settings.h"

namespace ui {

std::unique_ptr<QSettings> open_settings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("tavelorin"), QStringLiteral("tavelorin"));
}

}  // namespace ui
