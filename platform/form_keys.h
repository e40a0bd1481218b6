#pragma once
// The keys a form answers itself, wherever the focus is in it.
class QEvent;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace ui::detail {

// A key press, or Qt's question before it whether a shortcut may take the key.
bool is_key_query(const QEvent& event);

// Alt with a key: when the key is the "&" letter of a visible, enabled button or
// check box of `form` (by its caption at this moment), it is clicked at once; any other
// Alt with a character key is taken and does nothing. Answers Qt's shortcut query
// too, which keeps Qt's shortcut map (an animated click ~100 ms later, by the
// letter a caption had when it was registered) and the edits' typing out. True
// when it took the event.
bool take_alt_key(const QWidget& form, QKeyEvent& event);

// Enter and Escape that reached the form (no control took them). Enter presses
// the focused push button, else `default_button`, when visible and enabled; Escape
// is taken and left to the form's own action, if it has one. True when it took
// the key.
bool take_enter_or_escape(QKeyEvent& event, QWidget* focus, QPushButton* default_button);

// A key pressed without Ctrl, Alt, Shift or Meta (the keypad's own flag aside).
bool is_plain(const QKeyEvent& event);

}  // namespace ui::detail
