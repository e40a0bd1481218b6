#pragma once
// What screen readers learn of the program beyond what the components show: the
// roles of the windows, the names of the edits, and spoken announcements.
#include <functional>
#include <string>
#include <string_view>

class QWidget;

namespace ui {

// Has a screen reader speak `text` (CP932) at once, without moving the focus or
// the selection. A later announcement cuts off one still being spoken, so the
// text should carry the news first and stay short. The empty text says nothing.
//
// Orca (43) drops name changes of labels that do not have the focus; what it
// speaks every time is a widget of role Notification being shown. So the text
// becomes the name of a hidden notification widget and a show event is sent for
// it; Orca says "notification" and then the text.
void announce(const std::string& text);

// Test seam: replaces every announcement. The function gets the text (CP932).
// nullptr restores the real announcements.
using AnnounceHandler = std::function<void(const std::string& text)>;
void set_announce_handler(AnnounceHandler handler);

// The name a screen reader says for a component that shows no caption of its own
// (an edit), before its description. UTF-8.
void set_accessible_name(QWidget* control, std::string_view name);

}  // namespace ui
