#pragma once
// Giving a window the keyboard, for a window that is not modal: a modal one gets
// it back by itself when its dialog closes.
namespace ui {

class Form;

// Makes `window` (shown) the active window: the one that takes the keys. A window
// manager may do it in its own time; without one (offscreen) it is done at once.
void activate(Form& window);

}  // namespace ui
