#include "platform/form.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "platform/accessible_factory.h"
#include "platform/controls.h"
#include "platform/guard.h"
#include "platform/palette.h"
#include "platform/text.h"
#include "platform/window_activation.h"

namespace ui {

namespace {

ModalHandler modal_handler;

// The classic sizeable frame the layouts' outer sizes were measured with.
constexpr int kFrameBorder = 4;
constexpr int kFrameCaption = 19;

// A key that, with Alt, would put a character into an edit.
bool types_a_character(const QKeyEvent& event) {
  const QString text = event.text();
  if (!text.isEmpty() && text.front().isPrint()) return true;
  return event.key() >= Qt::Key_Space && event.key() <= Qt::Key_ydiaeresis;
}

// A key press, or Qt's question before it whether a shortcut may take the key.
bool is_key_query(const QEvent& event) {
  return event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
}

// A form: a frame or a dialog, named by its caption. Qt would make a plain
// top-level QWidget a "filler", which Orca merely names.
class FormInterface : public QAccessibleWidget {
 public:
  explicit FormInterface(Form* form) : QAccessibleWidget(form, QAccessible::Window) {}
  QAccessible::Role role() const override {
    return static_cast<const Form*>(widget())->window_role() == WindowRole::Dialog
               ? QAccessible::Dialog
               : QAccessible::Window;
  }
};

}  // namespace

void set_modal_handler(ModalHandler handler) { modal_handler = std::move(handler); }

Form::Form(const char* name) : QWidget(nullptr) {
  setObjectName(QString::fromUtf8(name));
  detail::install_interface<Form, FormInterface>();
}

void Form::set_caption(const std::string& caption) { setWindowTitle(detail::to_qstring(caption)); }

void Form::set_client_size(int width, int height) { setFixedSize(width, height); }

void Form::set_outer_bounds(int left, int top, int width, int height) {
  move(left, top);
  resize(width - 2 * kFrameBorder, height - 2 * kFrameBorder - kFrameCaption);
}

void Form::set_fixed_border() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
}

void Form::set_centred_at_first_show(bool centred) { centred_at_first_show_ = centred; }

void Form::set_owner(Form& owner) {
  owner_ = &owner;
  // Only a dialog's window is marked transient on X; the hints keep the buttons
  // of the sizeable frame that a dialog would otherwise lose.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
}

void Form::set_window_font(const Font& font) { set_font(this, font); }

void Form::set_background(Colour colour) {
  detail::set_palette_colour(this, {QPalette::Window}, colour);
}

void Form::set_default_button(Button* button) { default_button_ = button; }

void Form::set_tab_order(std::initializer_list<QWidget*> controls) {
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
}

void Form::set_first_focus(QWidget* control) { first_focus_ = control; }

void Form::focus(QWidget* control) {
  Edit* previous = nullptr;
  for (Edit* edit : findChildren<Edit*>()) {
    if (edit->entered_) previous = edit;
  }
  // In the active window Qt sends the focus events and the edits raise their
  // events from them; elsewhere Qt only notes the focus for later, so the events
  // are raised here. Each side raises only what has not been raised yet.
  control->setFocus(Qt::OtherFocusReason);
  if (previous != nullptr && previous != control && previous->entered_) {
    previous->deselect();  // as Qt's own focus-out does: no selection shows outside the focus
    previous->leave(Qt::OtherFocusReason);
  }
  if (focusWidget() != control) return;  // the exit event put the focus elsewhere
  if (auto* edit = qobject_cast<Edit*>(control)) {
    if (edit->entered_) {
      edit->selectAll();
    } else {
      edit->arrive(true);
    }
  }
}

int Form::show_modal() {
  modal_result_ = kResultNone;
  modal_result_ = modal_handler ? modal_handler(*this) : run_modal_loop();
  return modal_result_;
}

void Form::set_modal_result(int result) {
  modal_result_ = result;
  if (modal_loop_ != nullptr && result != kResultNone) modal_loop_->quit();
}

int Form::run_modal_loop() {
  QPointer<QWidget> previous = QApplication::activeWindow();
  modal_result_ = kResultNone;
  if (!isVisible()) {
    setWindowModality(Qt::ApplicationModal);
    if (owner_ != nullptr) {
      // Both native windows must exist to be linked; the owner may not have been
      // shown yet (an incomplete file brings the dialog up first).
      owner_->winId();
      winId();
      windowHandle()->setTransientParent(owner_->windowHandle());
    }
  }
  show();
  // It takes the input now, also when it comes up before any other window of
  // the program has been mapped (a window manager may not focus it by itself).
  activateWindow();
  // Shown again right after it was hidden (an incomplete file brings the dialog
  // back at once), Qt may still hold it as the focus window while its widgets
  // have no active window; the window manager's focus-in then changes nothing
  // and the keys reach no edit. Bring the widgets' side in line.
  if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this) {
    QApplication::setActiveWindow(this);
  }
  if (modal_result_ == kResultNone && isVisible()) {
    QEventLoop loop;
    modal_loop_ = &loop;
    {
      detail::NestedLoopScope nested;
      loop.exec(QEventLoop::DialogExec);
    }
    modal_loop_ = nullptr;
  }
  hide();
  detail::reactivate(previous);
  if (modal_result_ == kResultNone) modal_result_ = kResultCancel;
  return modal_result_;
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from the task bar is no new showing.
  if (event->spontaneous() || showing_) return;
  showing_ = true;
  const unsigned showing = ++showing_count_;
  if (!shown_before_) {
    shown_before_ = true;
    // Unless the program already put the focus somewhere before showing.
    if (first_focus_ != nullptr && focusWidget() == nullptr) {
      first_focus_->setFocus(Qt::OtherFocusReason);
    }
    if (centred_at_first_show_) {
      const QRect screen_area =
          (screen() != nullptr ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
      move(screen_area.center() - QPoint(width() / 2, height() / 2));
    }
  }
  keep_on_screen();
  if (OnShow) detail::guard_event(OnShow);
  // After the window has appeared, once per showing. Activation events are of no
  // use for this: a window manager repeats them after every message box.
  QMetaObject::invokeMethod(
      this, [this, showing] { activate_showing(showing); }, Qt::QueuedConnection);
}

void Form::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised
  showing_ = false;
  if (modal_loop_ != nullptr) modal_loop_->quit();
}

void Form::activate_showing(unsigned showing) {
  if (showing != showing_count_ || !showing_ || !isVisible()) return;
  keep_on_screen();  // again with the frame the window system has drawn by now
  QWidget* target = focusWidget();
  if (target == nullptr) target = first_focus_ != nullptr ? first_focus_ : first_tab_stop();
  if (target != nullptr) {
    auto* edit = qobject_cast<Edit*>(target);
    if (edit == nullptr || !edit->entered_) focus(target);
  }
  if (OnActivate) detail::guard_event(OnActivate);
}

void Form::keep_on_screen() {
  QScreen* where = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (where == nullptr) return;
  const QRect area = where->availableGeometry();
  QRect outer = frameGeometry();
  // Not framed yet: a classic frame stands in for the one the window manager will draw.
  if (outer == geometry()) {
    outer += QMargins(kFrameBorder, kFrameBorder + kFrameCaption, kFrameBorder, kFrameBorder);
  }
  // Into the area from the right and bottom first, so that a window larger than it
  // keeps its top-left corner (and its caption) on the screen.
  QPoint shift;
  if (outer.right() > area.right()) shift.rx() = area.right() - outer.right();
  if (outer.left() + shift.x() < area.left()) shift.rx() = area.left() - outer.left();
  if (outer.bottom() > area.bottom()) shift.ry() = area.bottom() - outer.bottom();
  if (outer.top() + shift.y() < area.top()) shift.ry() = area.top() - outer.top();
  if (!shift.isNull()) move(pos() + shift);
}

QWidget* Form::first_tab_stop() const {
  for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(this) && w->isEnabled()) return w;
  }
  return nullptr;
}

void Form::closeEvent(QCloseEvent* event) {
  // The title-bar close of a modal showing cancels it.
  if (modal_loop_ != nullptr && modal_result_ == kResultNone) modal_result_ = kResultCancel;
  event->accept();
}

void Form::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Reaches the form when the focused control did not take it: edits and our
      // buttons (never auto-default) leave Enter to the form.
      auto* focused = qobject_cast<QPushButton*>(focusWidget());
      QPushButton* target = focused != nullptr ? focused : default_button_;
      if (target != nullptr && target->isVisible() && target->isEnabled()) target->click();
      event->accept();
      return;
    }
    case Qt::Key_Escape:
      event->accept();  // a form has no cancel button
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

// Qt would click an accelerator's button some 100 ms after the key (an animated
// click, through its shortcut map, by the letter the caption had when the shortcut
// was registered), and an edit would take the character of any other Alt+key. So
// the form answers Qt's shortcut query for every Alt+key itself, which keeps the
// shortcut map out, and acts on the key press that follows.
bool Form::take_alt_key(QKeyEvent* event) {
  const auto modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (modifiers != Qt::AltModifier) return false;
  Button* button = button_with_accelerator(event->key());
  if (button == nullptr && !types_a_character(*event)) return false;
  event->accept();
  if (event->type() == QEvent::KeyPress && button != nullptr) button->click();
  return true;
}

Button* Form::button_with_accelerator(int key) const {
  for (Button* button : findChildren<Button*>(Qt::FindDirectChildrenOnly)) {
    if (!button->isVisible() || !button->isEnabled()) continue;
    const QKeySequence accelerator = QKeySequence::mnemonic(button->text());
    if (!accelerator.isEmpty() && accelerator[0].key() == key) return button;
  }
  return nullptr;
}

bool Form::event(QEvent* event) {
  if (is_key_query(*event) && take_alt_key(static_cast<QKeyEvent*>(event))) return true;
  return QWidget::event(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  if (is_key_query(*event) && take_alt_key(static_cast<QKeyEvent*>(event))) return true;
  return QWidget::eventFilter(watched, event);
}

// Keys go to the focused control first: the form watches each of its controls.
void Form::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
}

}  // namespace ui
