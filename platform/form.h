#pragma once
// A window of the program: the main window or the modal dialog.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/form_modal.h"
#include "platform/look.h"

namespace ui {

class Button;

// What a screen reader calls a form.
enum class WindowRole { Frame, Dialog };

class Form : public QWidget {
  Q_OBJECT
 public:
  explicit Form(const char* name);
  ~Form() override;

  // Window events. Every handler runs inside the error guard (guard.h).
  // OnShow: once per showing, before the window appears on the screen.
  // OnActivate: once per showing, after the window has appeared and a control in
  // it has the focus. Never again on a return from a message box, a modal dialog
  // or another program, whatever the window manager sends.
  std::function<void()> OnShow;
  std::function<void()> OnActivate;
  // OnHide: once per showing, after the window went from the screen, however it was
  // closed: by the program, the title bar's close button or the window manager's
  // key (Alt+F4). Not when it is minimised.
  std::function<void()> OnHide;

  void set_caption(const std::string& caption);  // CP932
  void set_client_size(int width, int height);
  // Screen coordinates; the size is the outer size of a classic frame (4-pixel
  // border, 19-pixel caption), whatever frame the window manager then draws.
  void set_outer_bounds(int left, int top, int width, int height);
  // Sizeable by the user, down to `min_width` x `min_height` (client size); the
  // size set by set_client_size stays the first one.
  void set_sizeable(int min_width, int min_height);
  // Keeps `control` at its distances to the edges named in `anchors` as the
  // window is resized (look.h).
  void anchor(QWidget* control, Anchors anchors);
  // Where the window lies and how large it is, kept in the program's settings
  // (settings.h) under `key` whenever it hides and when it ends while shown.
  void set_remembered_geometry(std::string key);
  // The kept place and size taken again, moved onto the screen where the screen
  // has changed since. False when none was kept (nothing changes then).
  bool restore_geometry();

  // Fixed single border: not resizable; system menu, minimise and close; no maximise.
  void set_fixed_border();
  void set_centred_at_first_show(bool centred);
  // Keeping on screen: whatever its position or centring, a window that would reach
  // past the available area of its screen (a large display scale, a small screen)
  // is moved at each showing just enough to lie inside it, frame included
  // (fit_inside in window_placement.h).

  // The window this one belongs to, as a dialog belongs to its main window: the
  // desktop keeps it above the owner and gives it no task-bar entry of its own
  // (transient for the owner on X, the owner's child toplevel on Wayland). The
  // frame, its title-bar buttons and the window's bounds stay as they are.
  void set_owner(Form& owner);
  void set_window_font(const Font& font);  // the base font its components inherit
  void set_background(Colour colour);
  // A frame (the default) or a dialog; screen readers name either by its caption.
  void set_window_role(WindowRole role) { window_role_ = role; }
  WindowRole window_role() const { return window_role_; }

  // Enter pressed while the focus is not on another push button presses this button.
  void set_default_button(Button* button);
  // Enter pressed in `field` presses `button` instead of the form's default button
  // (none: Enter in the field does nothing).
  void set_default_button(QWidget* field, Button* button);
  // Escape (without Ctrl, Alt or Shift) that no control took runs `action`, inside
  // the error guard. Without an action Escape does nothing: it never closes a form
  // by itself.
  void set_escape_action(std::function<void()> action);
  // Alt with a key, wherever the focus is in the form: when the key is the "&" letter
  // of a visible, enabled button's (or check box's) caption as it is at that moment,
  // it is clicked at once, before the next key is handled, and the focus stays where
  // it is; any other Alt with a character key does nothing at all (an edit takes no
  // character from it and raises no change event).
  // Tab and Shift+Tab follow this order (controls without a tab stop are skipped).
  void set_tab_order(std::initializer_list<QWidget*> controls);
  // The control that gets the focus when the form is first shown.
  void set_first_focus(QWidget* control);

  // Puts the input focus on `control`, synchronously: the OnExit of the control
  // losing it and the OnEnter of the one gaining it run inside this call, also
  // while the window is not the active one; an edit's whole text is selected.
  void focus(QWidget* control);

  // Runs `action` once the event in hand is done, on the GUI thread and inside
  // the error guard: for what a handler learns in the middle of its work and
  // may not answer there, as with a message box.
  void later(std::function<void()> action);

  // Shows the form modally and returns its result (kResultOk / kResultCancel);
  // the other windows take no input meanwhile. Goes through the modal seam.
  int show_modal();
  // Ends a modal showing with `result`.
  void set_modal_result(int result);
  int modal_result() const { return modal_result_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void childEvent(QChildEvent* event) override;

 private:
  void activate_showing(unsigned showing);

  WindowRole window_role_ = WindowRole::Frame;
  Form* owner_ = nullptr;
  Button* default_button_ = nullptr;
  struct FieldDefault {
    QWidget* field;
    Button* button;
  };
  std::vector<FieldDefault> field_defaults_;
  std::function<void()> escape_action_;
  struct Anchored {
    QWidget* control;
    Anchors anchors;
  };
  std::vector<Anchored> anchored_;
  QSize anchored_size_;  // the client size the anchored controls were last laid out for
  std::string geometry_key_;
  void save_geometry() const;
  QWidget* first_focus_ = nullptr;
  QPointer<QWidget> ended_in_;  // the focused control when the last showing ended
  int modal_result_ = kResultNone;
  bool centred_at_first_show_ = false;
  bool shown_before_ = false;
  bool showing_ = false;  // between the show and the hide of one showing
  unsigned showing_count_ = 0;
  detail::ModalLoop modal_loop_;
};

}  // namespace ui
