#include "platform/internal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

#include "runtime/cp932.h"

namespace ui::detail {

QString to_qstring(const std::string& cp932) {
  return QString::fromStdString(tavelorin::utf8_from_cp932(cp932));
}

std::string cp932_from_qstring(const QString& text) {
  return tavelorin::cp932_from_utf8(text.toStdString());
}

QColor to_qcolor(Colour colour) {
  switch (colour.kind) {
    case Colour::Kind::Rgb:
      return QColor::fromRgb(static_cast<QRgb>(colour.rgb));
    case Colour::Kind::ButtonFace:
      return QApplication::palette().color(QPalette::Button);
    case Colour::Kind::WindowText:
      return QApplication::palette().color(QPalette::WindowText);
    case Colour::Kind::None:
      break;
  }
  return {};
}

void reactivate(QWidget* window) {
  if (window == nullptr || !window->isVisible()) return;
  window->activateWindow();
  // A window manager activates it in its own time; the platforms without one
  // (offscreen, minimal) would leave no active window and the keys nowhere.
  if (QGuiApplication::platformName() != QLatin1String("xcb") &&
      QApplication::activeWindow() != window) {
    QApplication::setActiveWindow(window);
  }
}

}  // namespace ui::detail
