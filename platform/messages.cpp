#include "platform/messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "platform/text.h"
#include "platform/window_activation.h"

namespace ui {

namespace {

unsigned long shown_count = 0;
MessageHandler message_box_handler;
MessageHandler error_report_handler;

// A hand-edited number.dat can put a line of a megabyte into a conversion
// message; laying out all of it would freeze the program for seconds. A longer
// text loses its middle, so the box still shows how the quoted text begins and
// ends and the message's own words with the full stop after it.
QString shortened(const QString& text) {
  constexpr qsizetype kMostCharactersShown = 2000;  // the "…" included
  if (text.size() <= kMostCharactersShown) return text;
  // CP932 holds no character outside the BMP, so no cut splits a surrogate pair.
  const qsizetype head = (kMostCharactersShown - 1) / 2;
  const qsizetype tail = kMostCharactersShown - 1 - head;
  return text.left(head) + QChar(0x2026) + text.right(tail);
}

// The form a box belongs to: the modal form when one is up (just shown, it may
// not be active yet), else the active window, else the program's shown form (a
// box at start comes before the first window is active). Popups and tool tips
// are top-level widgets too, but no form: only a window or a dialog owns a box.
QWidget* owning_form() {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = window->windowType();
    if (window->isVisible() && (type == Qt::Window || type == Qt::Dialog)) return window;
  }
  return nullptr;
}

// A message box that is transient for its form, so that it stays with that form
// and has no task-bar entry. Without a parent (which would centre the box on the
// form) X would link it to Qt's hidden group leader instead.
class OwnedBox : public QMessageBox {
 public:
  OwnedBox(Icon icon, const QString& title, const QString& text, QWidget* owner)
      : QMessageBox(icon, title, text, Ok), owner_(owner) {}

 protected:
  // Linked once Qt has placed the box on the screen and before it is mapped: a
  // transient parent known earlier would have Qt centre the box on it.
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    if (owner_ != nullptr && owner_->windowHandle() != nullptr && windowHandle() != nullptr) {
      windowHandle()->setTransientParent(owner_->windowHandle());
    }
  }

 private:
  QPointer<QWidget> owner_;
};

void show_box(QMessageBox::Icon icon, const std::string& cp932_text) {
  // A modal form just shown may not be active yet; it is the one to return to.
  QPointer<QWidget> previous = QApplication::activeWindow() != nullptr
                                   ? QApplication::activeWindow()
                                   : QApplication::activeModalWidget();
  OwnedBox box(icon, QString::fromUtf8(kApplicationTitle),
               shortened(detail::to_qstring(cp932_text)), owning_form());
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  // Asked for once the box is up: a window manager may not focus a box that
  // comes before the program's first window.
  QTimer::singleShot(0, &box, [&box] { box.activateWindow(); });
  // The handlers that the box's loop runs are outermost all the same: each
  // callback Qt raises enters the guard afresh (guard_event).
  box.exec();  // without a parent QDialog centres it on the screen
  detail::reactivate(previous);
}

}  // namespace

void show_message(const std::string& message) {
  ++shown_count;
  if (message_box_handler) {
    message_box_handler(message);
    return;
  }
  show_box(QMessageBox::NoIcon, message);
}

void show_error_report(const std::string& message) {
  ++shown_count;
  // The full stop always follows, also after a closing parenthesis.
  const std::string text = message + ".";
  if (error_report_handler) {
    error_report_handler(text);
    return;
  }
  show_box(QMessageBox::Critical, text);
}

unsigned long messages_shown() { return shown_count; }

void set_message_box_handler(MessageHandler handler) { message_box_handler = std::move(handler); }

void set_error_report_handler(MessageHandler handler) { error_report_handler = std::move(handler); }

}  // namespace ui
