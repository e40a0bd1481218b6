/*
 * Keeps a window inside its screen's available area: fit_inside works out the shifted rectangle,
 * and keep_on_screen moves the widget by the same shift, with a classic frame padded on first if
 * the window has none yet.
 */
#include "platform/window_placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace ui {

QRect fit_inside(const QRect& frame, const QRect& available) {
  QPoint shift;
  if (frame.right() > available.right()) shift.rx() = available.right() - frame.right();
  // Checked against the already shifted left edge, so the left edge wins when the frame is wider
  // than the area. For example, left 50 and width 1200 in kArea gives shift -240 and left -190, so
  // the shift becomes -40 and the left edge lands at 10.
  if (frame.left() + shift.x() < available.left()) shift.rx() = available.left() - frame.left();
  if (frame.bottom() > available.bottom()) shift.ry() = available.bottom() - frame.bottom();
  if (frame.top() + shift.y() < available.top()) shift.ry() = available.top() - frame.top();
  return frame.translated(shift);
}

void detail::keep_on_screen(QWidget& window) {
  QScreen* where = window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
  if (where == nullptr) return;
  QRect outer = window.frameGeometry();
  // Equal rectangles mean the window has no frame yet.
  if (outer == window.geometry()) {
    outer += QMargins(kFrameBorder, kFrameBorder + kFrameCaption, kFrameBorder, kFrameBorder);
  }
  const QRect fitted = fit_inside(outer, where->availableGeometry());
  // Moving pos() by the frame's shift keeps the offset between frame and client area.
  if (fitted != outer) window.move(window.pos() + (fitted.topLeft() - outer.topLeft()));
}

}  // namespace ui
