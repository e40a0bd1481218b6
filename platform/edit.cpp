// The single-line edit: CP932 texts, the change event, selection on entry, the
// enter and exit events, and the length limit in CP932 bytes.
#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>

#include "platform/accessible_factory.h"
#include "platform/controls.h"
#include "platform/edit_interface.h"
#include "platform/guard.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "runtime/cp932.h"

namespace ui {

namespace {

// One exit event at a time: a check that shows a message box moves the focus
// around, and each move would run another check.
bool exit_running = false;

std::size_t cp932_bytes(const QString& text) { return tavelorin::cp932_length(text.toStdString()); }

// Eats the mouse press that moved the focus out of an edit whose exit event then
// reported something, and the release that belongs to it: the button under the
// mouse must not act on a click the user made before seeing the message. A button
// that acts after a failed exit is clicked on the press instead: its release may
// never come, the window system having sent it while the message was up.
class ClickSwallower : public QObject {
 public:
  void arm() {
    if (!armed_) QCoreApplication::instance()->installEventFilter(this);
    armed_ = true;
    press_pending_ = true;
    release_pending_ = false;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        if (press_pending_) {
          press_pending_ = false;
          release_pending_ = true;
          if (auto* button = qobject_cast<Button*>(watched);
              button != nullptr && button->acts_after_failed_exit() && button->isEnabled()) {
            button->click();
          }
          return true;
        }
        disarm();  // a new click: the old release went elsewhere
        break;
      case QEvent::MouseButtonRelease:
        if (release_pending_) {
          disarm();
          return true;
        }
        break;
      default:
        break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  void disarm() {
    QCoreApplication::instance()->removeEventFilter(this);
    armed_ = press_pending_ = release_pending_ = false;
  }
  bool armed_ = false;
  bool press_pending_ = false;
  bool release_pending_ = false;
};

ClickSwallower& click_swallower() {
  static auto* swallower = new ClickSwallower;  // lives as long as the application
  return *swallower;
}

}  // namespace

// Shapes what the user types or pastes as the classic single-line edit does: a
// pasted text ends at its first line break, and what would make the text longer
// than the limit in CP932 bytes is cut to what fits.
class InputRules : public QValidator {
 public:
  explicit InputRules(Edit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int& pos) const override {
    if (edit_->setting_) return Acceptable;  // the program's own texts are not cut
    // What was typed or pasted ends at the cursor and starts after the common prefix.
    const QString& before = edit_->shown_;
    int start = 0;
    while (start < pos && start < before.size() && input[start] == before[start]) ++start;
    for (int i = start; i < pos; ++i) {
      if (input[i] == QLatin1Char('\r') || input[i] == QLatin1Char('\n')) {
        input.remove(i, pos - i);
        pos = i;
        break;
      }
    }
    const int max = edit_->max_bytes_;
    if (max <= 0) return Acceptable;
    const auto limit = static_cast<std::size_t>(max);
    const std::size_t bytes = cp932_bytes(input);
    // Deleting from a text the program made too long stays possible.
    if (bytes <= limit || bytes <= cp932_bytes(before)) return Acceptable;
    // Keep as much of the insertion as fits, character by character from its start.
    const QString inserted = input.mid(start, pos - start);
    const std::size_t around = bytes - cp932_bytes(inserted);  // CP932 has no shift states
    std::size_t room = around < limit ? limit - around : 0;
    int kept = 0;
    while (kept < inserted.size()) {
      const int count = inserted[kept].isHighSurrogate() && kept + 1 < inserted.size() ? 2 : 1;
      const std::size_t size = cp932_bytes(inserted.mid(kept, count));
      if (size > room) break;
      room -= size;
      kept += count;
    }
    input.remove(start + kept, pos - start - kept);
    pos = start + kept;
    return cp932_bytes(input) <= limit ? Acceptable : Invalid;
  }

 private:
  Edit* edit_;
};

Edit::Edit(QWidget* owner, const char* name) : QLineEdit(owner) {
  setObjectName(QString::fromUtf8(name));
  connect(this, &QLineEdit::textChanged, this, &Edit::text_edited);
  setValidator(new InputRules(this));
  detail::install_interface<Edit, detail::EditInterface>();
}

std::string Edit::text() const { return bytes_; }

void Edit::set_text(const std::string& text) {
  if (text == bytes_) return;  // Qt would clear the selection and the undo history
  bytes_ = text;
  show_bytes();
  // Raised here rather than from Qt's signal, so that an error in it reaches the
  // handler that set the text without crossing Qt's frames.
  if (OnChange) guard(OnChange);
}

void Edit::set_text_steps(std::initializer_list<std::string> texts) {
  if (texts.size() == 0) return;
  const std::string* last = texts.end() - 1;
  for (const std::string* text = texts.begin(); text != last; ++text) {
    if (*text == bytes_) continue;
    bytes_ = *text;
    if (!OnChange) continue;
    try {
      guard(OnChange);
    } catch (...) {
      show_bytes();
      throw;
    }
  }
  set_text(*last);
  show_bytes();  // the last text may be the one before it: no change, but not yet shown
}

void Edit::show_bytes() {
  const QString shown = detail::to_qstring(bytes_);
  if (shown == shown_) return;
  shown_ = shown;
  setting_ = true;
  setText(shown);
  setting_ = false;
}

void Edit::text_edited(const QString& text) {
  if (setting_ || text == shown_) return;
  shown_ = text;
  std::string bytes = detail::cp932_from_qstring(text);
  // One character CP932 cannot hold replaced by another: the text stays the same.
  if (bytes == bytes_) return;
  bytes_ = std::move(bytes);
  if (OnChange) detail::guard_event(OnChange);
}

void Edit::set_max_length(int cp932_bytes) { max_bytes_ = cp932_bytes; }

void Edit::set_read_only(bool read_only) { setReadOnly(read_only); }

void Edit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // A hidden window's activation, come late, enters nothing (Form::hideEvent).
  if (!window()->isVisible()) return;
  // Still entered: the window comes back (a message box, another program closed)
  // while the edit kept the focus; or the form already raised the entry (Form::focus).
  if (entered_) return;
  const auto reason = event->reason();
  enter(reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason);
}

void Edit::focusOutEvent(QFocusEvent* event) {
  // The base clears the selection: let it run before the exit event selects again.
  QLineEdit::focusOutEvent(event);
  const auto reason = event->reason();
  // A message box, a menu or another program took the window's focus: no exit.
  if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
  leave(reason);
}

void Edit::enter(bool select_all) {
  if (entered_) return;
  entered_ = true;
  if (select_all) {
    forget_undo();
    selectAll();
  }
  if (OnEnter) detail::guard_event(OnEnter);
}

// An entry that selects the whole text starts a new edit, as the next card number
// replaces the last: Ctrl+Z goes back to the text the focus came in to and no
// further, like the classic edit's single undo. Qt would keep every keystroke of
// every card typed since the start, a few hundred bytes a card.
void Edit::forget_undo() {
  if (!isUndoAvailable() && !isRedoAvailable()) return;
  setting_ = true;
  setText(QLineEdit::text());  // QLineEdit drops its history with every setText
  setting_ = false;
}

void Edit::leave(Qt::FocusReason reason) {
  if (!entered_) return;
  entered_ = false;
  if (exit_running || !OnExit) return;
  exit_running = true;
  const auto shown_before = messages_shown();
  detail::guard_event(OnExit);
  exit_running = false;
  if (reason == Qt::MouseFocusReason && messages_shown() != shown_before) {
    click_swallower().arm();
  }
}

}  // namespace ui
