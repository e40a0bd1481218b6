#include "platform/form.h"

#include <QAccessibleWidget>
#include <QChildEvent>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScreen>

#include "platform/accessible_factory.h"
#include "platform/controls.h"
#include "platform/form_focus.h"
#include "platform/form_keys.h"
#include "platform/guard.h"
#include "platform/palette.h"
#include "platform/settings.h"
#include "platform/text.h"
#include "platform/window_placement.h"

namespace ui {

namespace {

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

Form::Form(const char* name) : QWidget(nullptr) {
  setObjectName(QString::fromUtf8(name));
  detail::install_interface<Form, FormInterface>();
}

Form::~Form() {
  if (isVisible()) save_geometry();
}

void Form::set_caption(const std::string& caption) { setWindowTitle(detail::to_qstring(caption)); }

void Form::set_client_size(int width, int height) { setFixedSize(width, height); }

void Form::set_outer_bounds(int left, int top, int width, int height) {
  move(left, top);
  resize(width - 2 * kFrameBorder, height - 2 * kFrameBorder - kFrameCaption);
}

void Form::set_sizeable(int min_width, int min_height) {
  setMinimumSize(min_width, min_height);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void Form::anchor(QWidget* control, Anchors anchors) {
  if (anchored_.empty()) anchored_size_ = size();
  anchored_.push_back({control, anchors});
}

void Form::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (anchored_.empty()) return;
  const QSize delta = size() - anchored_size_;
  anchored_size_ = size();
  for (const Anchored& each : anchored_) {
    QRect bounds = each.control->geometry();
    if (each.anchors.right) {
      if (each.anchors.left) {
        bounds.setWidth(bounds.width() + delta.width());
      } else {
        bounds.translate(delta.width(), 0);
      }
    }
    if (each.anchors.bottom) {
      if (each.anchors.top) {
        bounds.setHeight(bounds.height() + delta.height());
      } else {
        bounds.translate(0, delta.height());
      }
    }
    each.control->setGeometry(bounds);
  }
}

void Form::set_remembered_geometry(std::string key) { geometry_key_ = std::move(key); }

bool Form::restore_geometry() {
  if (geometry_key_.empty()) return false;
  const QByteArray kept =
      open_settings()->value(QString::fromStdString(geometry_key_)).toByteArray();
  return !kept.isEmpty() && restoreGeometry(kept);
}

void Form::save_geometry() const {
  if (geometry_key_.empty()) return;
  open_settings()->setValue(QString::fromStdString(geometry_key_), saveGeometry());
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

void Form::set_default_button(QWidget* field, Button* button) {
  for (FieldDefault& known : field_defaults_) {
    if (known.field == field) {
      known.button = button;
      return;
    }
  }
  field_defaults_.push_back({field, button});
}

void Form::set_escape_action(std::function<void()> action) { escape_action_ = std::move(action); }

void Form::set_tab_order(std::initializer_list<QWidget*> controls) {
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    if (previous != nullptr) setTabOrder(previous, control);
    previous = control;
  }
}

void Form::set_first_focus(QWidget* control) { first_focus_ = control; }

void Form::focus(QWidget* control) { detail::move_focus(*this, control); }

int Form::show_modal() {
  modal_result_ = kResultNone;
  if (const ModalHandler& handler = detail::modal_handler()) {
    modal_result_ = handler(*this);
    return modal_result_;
  }
  modal_loop_.run(*this, owner_, [this] { return modal_result_ != kResultNone; });
  if (modal_result_ == kResultNone) modal_result_ = kResultCancel;
  return modal_result_;
}

void Form::set_modal_result(int result) {
  modal_result_ = result;
  if (result != kResultNone) modal_loop_.quit();
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from the task bar is no new showing.
  if (event->spontaneous() || showing_) return;
  showing_ = true;
  const unsigned showing = ++showing_count_;
  // A later showing starts in the control the last one ended in, wherever a late
  // activation of the hidden window has put Qt's focus since (see hideEvent).
  if (ended_in_ != nullptr && focusWidget() != ended_in_) ended_in_->setFocus(Qt::OtherFocusReason);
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
  detail::keep_on_screen(*this);
  if (OnShow) detail::guard_event(OnShow);
  // After the window has appeared, once per showing. Activation events are of no
  // use for this: a window manager repeats them after every message box.
  QMetaObject::invokeMethod(
      this, [this, showing] { activate_showing(showing); }, Qt::QueuedConnection);
}

void Form::later(std::function<void()> action) {
  QMetaObject::invokeMethod(
      this, [action = std::move(action)] { detail::guard_event(action); }, Qt::QueuedConnection);
}

void Form::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (event->spontaneous()) return;  // minimised
  save_geometry();
  const bool ended = showing_;
  showing_ = false;
  // A window system may deliver an activation that was asked for while the window
  // was up (the return from a message box) after it has gone: Qt then moves the
  // focus of the hidden window to its first control. The control it ended in is
  // where the next showing starts.
  if (ended) ended_in_ = focusWidget();
  modal_loop_.quit();
  if (ended && OnHide) detail::guard_event(OnHide);
}

void Form::activate_showing(unsigned showing) {
  if (showing != showing_count_ || !showing_ || !isVisible()) return;
  detail::keep_on_screen(*this);  // again with the frame the window system has drawn by now
  QWidget* target = focusWidget();
  if (target == nullptr)
    target = first_focus_ != nullptr ? first_focus_ : detail::first_tab_stop(*this);
  if (target != nullptr && !detail::is_entered_edit(target)) focus(target);
  if (OnActivate) detail::guard_event(OnActivate);
}

void Form::closeEvent(QCloseEvent* event) {
  // The title-bar close of a modal showing cancels it.
  if (modal_loop_.running() && modal_result_ == kResultNone) modal_result_ = kResultCancel;
  event->accept();
}

void Form::keyPressEvent(QKeyEvent* event) {
  // Reaches the form when the focused control did not take it.
  QWidget* focused = focusWidget();
  Button* default_button = default_button_;
  for (const FieldDefault& known : field_defaults_) {
    if (known.field == focused) default_button = known.button;
  }
  if (detail::take_enter_or_escape(*event, focused, default_button)) {
    if (event->key() == Qt::Key_Escape && escape_action_ && detail::is_plain(*event)) {
      detail::guard_event(escape_action_);
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

// Keys go to the focused control first: the form watches each of its controls
// (childEvent) and answers the Alt keys for them.
bool Form::event(QEvent* event) {
  if (detail::is_key_query(*event) &&
      detail::take_alt_key(*this, *static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QWidget::event(event);
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
  if (detail::is_key_query(*event) &&
      detail::take_alt_key(*this, *static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void Form::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
}

}  // namespace ui
