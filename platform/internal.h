#pragma once
// Helpers shared by the toolkit layer's sources; not for the windows.
#include <QColor>
#include <QString>
#include <string>

#include "platform/look.h"

class QWidget;

namespace ui::detail {

QString to_qstring(const std::string& cp932);
std::string cp932_from_qstring(const QString& text);
QColor to_qcolor(Colour colour);

// Gives the input back to `window` after a modal box or form closed. Without a
// window manager (offscreen, bare X) nobody else would.
void reactivate(QWidget* window);

}  // namespace ui::detail
