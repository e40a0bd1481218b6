#include "platform/guard.h"

#include <exception>
#include <string>

#include "platform/messages.h"
#include "runtime/cp932.h"
#include "runtime/errors.h"

namespace ui {

namespace {

// How many guards are running on the stack right now, counted from the nearest
// point where Qt's event delivery called in.
int guard_depth = 0;

struct DepthStep {
  DepthStep() { ++guard_depth; }
  ~DepthStep() { --guard_depth; }
  DepthStep(const DepthStep&) = delete;
  DepthStep& operator=(const DepthStep&) = delete;
};

}  // namespace

void guard(const std::function<void()>& handler) {
  if (guard_depth > 0) {
    // Inside a running handler: the error ends that handler too, so it passes on.
    DepthStep step;
    handler();
    return;
  }
  std::string report;
  {
    DepthStep step;
    try {
      handler();
      return;
    } catch (const tavelorin::Error& error) {
      report = error.message();
    } catch (const std::exception& error) {
      report = error.what();
    } catch (...) {
      report = tavelorin::cp932("不明なｴﾗｰ");
    }
  }
  // Reported once the guard has ended, so that the box's own loop runs outermost.
  show_error_report(report);
}

namespace detail {

void guard_event(const std::function<void()>& handler) {
  NestedLoopScope outermost;
  guard(handler);
}

NestedLoopScope::NestedLoopScope() : saved_depth_(guard_depth) { guard_depth = 0; }
NestedLoopScope::~NestedLoopScope() { guard_depth = saved_depth_; }

}  // namespace detail

}  // namespace ui
