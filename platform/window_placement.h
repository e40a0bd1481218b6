#pragma once
// Where a window lies on its screen.
#include <QRect>

class QWidget;

namespace ui {

// The classic sizeable frame the layouts' outer sizes were measured with; it
// stands in for the window manager's frame until one is drawn.
inline constexpr int kFrameBorder = 4;
inline constexpr int kFrameCaption = 19;

// Keeping a window on screen: `frame` (the window's outer rectangle, its frame
// included) moved just enough to lie inside `available`, or unmoved where it
// already does. Moved in from the right and the bottom first, so that a frame
// larger than the area keeps its top-left corner, and with it the caption, inside.
QRect fit_inside(const QRect& frame, const QRect& available);

namespace detail {

// Moves `window` so that its frame lies inside the available area of its screen
// (fit_inside). Before the window system has framed it, a classic frame stands in
// for the one the window manager will draw.
void keep_on_screen(QWidget& window);

}  // namespace detail
}  // namespace ui
