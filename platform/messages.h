#pragma once
// The plain message box and the default error report.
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

}  // namespace ui
