#pragma once
// The plain message box, the default error report, and the guard that keeps every
// error out of Qt's event loop.
#include <functional>
#include <string>
#include <utility>

namespace ui {

// The application's title, caption of every message box.
inline constexpr const char* kApplicationTitle = "Tavelorin";

// Plain message box: the message (CP932), one OK button, no icon, the
// application's title, centred on the screen, modal. Returns when closed.
void show_message(const std::string& message);

// The default error report: the error's message followed by ".", the
// application's title, the error icon and OK. `message` is the error's message
// (CP932) without the full stop.
void show_error_report(const std::string& message);

// How many message boxes and error reports have been shown so far: lets the
// components tell whether a handler reported something.
unsigned long messages_shown();

// Test seams: replace the boxes. The functions get the text as it would be shown
// (CP932; for the report already with its "."). nullptr restores the real boxes.
using MessageHandler = std::function<void(const std::string& text)>;
void set_message_box_handler(MessageHandler handler);
void set_error_report_handler(MessageHandler handler);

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

}  // namespace ui
