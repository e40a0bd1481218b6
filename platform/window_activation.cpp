#include "platform/window_activation.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

namespace ui::detail {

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
