#pragma once
// Helpers shared by the toolkit layer's sources; not for the windows.
#include <QColor>
#include <QString>
#include <functional>
#include <string>

#include "platform/look.h"

class QWidget;

namespace ui::detail {

QString to_qstring(const std::string& cp932);
std::string cp932_from_qstring(const QString& text);
QColor to_qcolor(Colour colour);

// Runs a component's callback that Qt raised (an event or a signal). Qt's frames
// lie between it and any running handler, so no error may leave it: it always
// reports, as the outermost guard does.
void guard_event(const std::function<void()>& handler);

// For the span of a nested event loop (a message box, a modal form) handlers run
// from that loop are outermost again.
class NestedLoopScope {
 public:
  NestedLoopScope();
  ~NestedLoopScope();
  NestedLoopScope(const NestedLoopScope&) = delete;
  NestedLoopScope& operator=(const NestedLoopScope&) = delete;

 private:
  int saved_depth_;
};

// Gives the input back to `window` after a modal box or form closed. Without a
// window manager (offscreen, bare X) nobody else would.
void reactivate(QWidget* window);

}  // namespace ui::detail
