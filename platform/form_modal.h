#pragma once
// Modal showing: its results, its event loop, and the seam that replaces it.
#include <functional>

class QEventLoop;
class QWidget;

namespace ui {

class Form;

// Results of a modal showing.
inline constexpr int kResultNone = 0;
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;  // also the title-bar close button

// Test seam: replaces every modal showing. The function gets the form and returns
// the result. Pass nullptr to restore the real showing.
using ModalHandler = std::function<int(Form&)>;
void set_modal_handler(ModalHandler handler);

namespace detail {

// The seam's function; empty when the real showing runs.
const ModalHandler& modal_handler();

// The event loop of a window's modal showings.
class ModalLoop {
 public:
  // Shows `window` application-modal (transient for `owner` unless null), makes it
  // the active window, and, unless `ended()` already holds by then (a handler of
  // the showing ended it), runs its loop until quit() or the window hides. Then
  // hides it and gives the input back to the window that had it.
  void run(QWidget& window, QWidget* owner, const std::function<bool()>& ended);
  void quit();
  bool running() const { return loop_ != nullptr; }

 private:
  QEventLoop* loop_ = nullptr;
};

}  // namespace detail

}  // namespace ui
