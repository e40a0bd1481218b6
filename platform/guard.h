#pragma once
// The error guard: no error of a handler crosses Qt's event loop.
#include <functional>

namespace ui {

// Runs an event handler. The outermost guard catches every error: the program's
// two kinds are shown by the error report with their message, anything else with
// its what(); then control returns to the event loop. State changed before the
// error stays changed. A guard inside a running handler (a change event raised
// by a handler's own set_text) lets the error pass on to the handler that raised
// it, which ends there as the error arises. (So the guard itself may throw.)
// The components' callbacks that Qt raises (focus, clicks, typing, showing) and
// the handlers run by a message box's or modal form's own loop are always
// outermost: no error crosses Qt's frames.
void guard(const std::function<void()>& handler);

namespace detail {

// Runs a component's callback that Qt raised (an event or a signal). Qt's frames
// lie between it and any running handler, so no error may leave it: it always
// reports, as the outermost guard does.
void guard_event(const std::function<void()>& handler);

// For the span of a nested event loop (a modal form) handlers run from that loop
// are outermost again.
class NestedLoopScope {
 public:
  NestedLoopScope();
  ~NestedLoopScope();
  NestedLoopScope(const NestedLoopScope&) = delete;
  NestedLoopScope& operator=(const NestedLoopScope&) = delete;

 private:
  int saved_depth_;
};

}  // namespace detail

}  // namespace ui
