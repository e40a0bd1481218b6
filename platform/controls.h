#pragma once
// The three kinds of component the windows are made of, over Qt widgets, with the
// semantics the windows' handlers rely on. Texts are CP932 byte strings; the
// conversion to Qt's UTF-16 happens here and nowhere else.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/look.h"

namespace ui {

// Shared by the three: geometry in layout pixels, visibility, font, tab stop.
// `name` becomes the Qt object name (tests and accessibility find it by it).
void set_bounds(QWidget* control, int left, int top, int width, int height);
void set_font(QWidget* control, const Font& font);
// Without a tab stop, Tab passes the control by; a click still focuses it.
void set_tab_stop(QWidget* control, bool tab_stop);
// What the component is for, read out by screen readers after its visible text
// (which stays its accessible name). UTF-8.
void set_description(QWidget* control, std::string_view description);

// A label. Auto-size (the default) fits the label to its text whenever the text
// or its weight changes, keeping the left edge, or the right edge when
// right-aligned. The first bounds set by set_bounds are the layout's: they hold
// until the text first changes, and whenever the label shows its layout text
// again it takes the layout's size again. Give a label its initial text before its
// bounds. "&" shows as it is.
class Label : public QLabel {
  Q_OBJECT
 public:
  Label(QWidget* owner, const char* name);  // owner: the form it lies on

  std::string text() const;                // CP932
  void set_text(const std::string& text);  // no-op when equal
  void set_auto_size(bool on);
  void set_alignment(Alignment alignment);
  // Setting a colour the label already has does nothing (no palette change).
  void set_colour(Colour background);  // kNoColour: the window's background shows
  Colour colour() const;
  void set_font_colour(Colour colour);
  Colour font_colour() const;
  void set_font_bold(bool bold);  // font style: bold or plain
  bool font_bold() const;

 private:
  friend void set_bounds(QWidget* control, int left, int top, int width, int height);
  void fit_to_text();
  std::string text_;         // CP932 as last set
  bool laid_out_ = false;    // set_bounds has given the layout's bounds
  std::string layout_text_;  // the text the label had then, and its size
  QSize layout_size_;
  bool auto_size_ = true;
  Alignment alignment_ = Alignment::Left;
  Colour background_ = kNoColour;
  Colour font_colour_ = kWindowText;
  // The colours above are in the palette: setting them again changes nothing.
  bool background_applied_ = false;
  bool font_colour_applied_ = false;
};

// A single-line edit.
// - set_text() of the text it already holds does nothing (no event, selection kept);
//   any other change, by the user or the program, raises OnChange synchronously,
//   inside the call that changed it.
// - Whenever the focus comes in by keyboard or program (not by a mouse click, and
//   not when the window is merely re-activated while the edit kept the focus), the
//   whole text is selected.
// - OnEnter / OnExit: the focus moves into / out of the edit within the program.
//   Deactivating the window (a message box, another program) is no exit.
// - The length limit counts CP932 bytes; a paste that does not fit is cut to fit.
// - An entry that selects the whole text starts a new undo history: Ctrl+Z goes
//   back to the text the focus came in to and no further.
class Edit : public QLineEdit {
  Q_OBJECT
 public:
  Edit(QWidget* owner, const char* name);  // owner: the form it lies on

  std::string text() const;  // CP932 bytes as last set or typed
  void set_text(const std::string& text);
  // set_text of each text in turn, each change raising OnChange as set_text does,
  // while Qt is given only the last: the texts between are never drawn, and Qt
  // lays out a text anew for every one it is given. An OnChange raised for a text
  // between reads it through text(); an error it raises leaves that text shown.
  void set_text_steps(std::initializer_list<std::string> texts);
  void set_max_length(int cp932_bytes);  // 0: no limit
  void set_read_only(bool read_only);

  std::function<void()> OnChange;
  std::function<void()> OnEnter;
  std::function<void()> OnExit;

  // The focus protocol, for a form that moves the focus itself where Qt would
  // raise nothing (a window that is not the active one). Each step happens once:
  // entered() holds from an entry to the exit that follows it.
  bool entered() const { return entered_; }
  // The focus came in: the whole text is selected when `select_all`, then OnEnter.
  void enter(bool select_all);
  // The focus went out within the program: OnExit.
  void leave(Qt::FocusReason reason);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  friend class InputRules;
  void text_edited(const QString& text);
  void show_bytes();  // gives Qt the text of bytes_, unless it shows that already
  void forget_undo();

  std::string bytes_;  // the CP932 text, kept as set: invalid CP932 reads back unchanged
  QString shown_;      // what bytes_ shows as
  bool entered_ = false;
  bool setting_ = false;
  int max_bytes_ = 0;
};

// A push button. "&" in the caption marks the accelerator (Alt with the letter).
// Buttons never become a default button by themselves; Enter is handled by Form.
class Button : public QPushButton {
  Q_OBJECT
 public:
  Button(QWidget* owner, const char* name);  // owner: the form it lies on

  std::string caption() const;  // CP932, with its "&"
  void set_caption(const std::string& caption);
  // A mouse press that takes the focus from an edit whose exit event then reports
  // something (a failed field check) is dropped, so that no button acts on a click
  // made before the user saw the report. A button marked here acts on it all the
  // same, once the report is closed: a way out that a bad field cannot block.
  void set_acts_after_failed_exit(bool acts);
  bool acts_after_failed_exit() const { return acts_after_failed_exit_; }

  std::function<void()> OnClick;

 private:
  std::string caption_;
  bool acts_after_failed_exit_ = false;
};

}  // namespace ui
