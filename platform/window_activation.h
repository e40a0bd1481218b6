#pragma once
// Giving the input back to a window after a modal box or form.
class QWidget;

namespace ui::detail {

// Gives the input back to `window` after a modal box or form closed. Without a
// window manager (offscreen, bare X) nobody else would.
void reactivate(QWidget* window);

}  // namespace ui::detail
