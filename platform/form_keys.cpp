/*
 * Handles the keys a form answers for itself, whatever has the focus. Alt combinations are matched
 * against the "&" letters in button and check box captions, which are read fresh at each press.
 * Enter and Escape are handled once no control has taken them. A plain-key test ignores only the
 * keypad flag.
 */
#include "platform/form_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>

#include "platform/controls.h"

namespace ui::detail {

namespace {

// A key that, with Alt, would put a character into an edit.
bool types_a_character(const QKeyEvent& event) {
  const QString text = event.text();
  if (!text.isEmpty() && text.front().isPrint()) return true;
  // Covers an Alt press that carries no text: any Latin-1 key code still counts as typing.
  return event.key() >= Qt::Key_Space && event.key() <= Qt::Key_ydiaeresis;
}

// A push button or a check box.
QAbstractButton* button_with_accelerator(const QWidget& form, int key) {
  // Only direct children of the form are searched, so buttons nested in containers never match.
  for (QAbstractButton* button : form.findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
    if (!button->isVisible() || !button->isEnabled()) continue;
    const QKeySequence accelerator = QKeySequence::mnemonic(button->text());
    if (!accelerator.isEmpty() && accelerator[0].key() == key) return button;
  }
  return nullptr;
}

}  // namespace

bool is_key_query(const QEvent& event) {
  return event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
}

bool take_alt_key(const QWidget& form, QKeyEvent& event) {
  // Shift is dropped so Alt+Shift+letter still matches; Ctrl or Meta together with Alt fails the
  // check.
  const auto modifiers = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  if (modifiers != Qt::AltModifier) return false;
  QAbstractButton* button = button_with_accelerator(form, event.key());
  if (button == nullptr && !types_a_character(event)) return false;
  event.accept();
  // The shortcut query only gets accepted, and the click waits for the KeyPress, so one keystroke
  // clicks once.
  if (event.type() == QEvent::KeyPress && button != nullptr) button->click();
  return true;
}

bool take_enter_or_escape(QKeyEvent& event, QWidget* focus, QPushButton* default_button) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Edits and the layer's buttons (never auto-default) leave Enter to the form.
      auto* focused = qobject_cast<QPushButton*>(focus);
      // A focused push button outranks the default button.
      QPushButton* target = focused != nullptr ? focused : default_button;
      if (target != nullptr && target->isVisible() && target->isEnabled()) target->click();
      event.accept();
      return true;
    }
    case Qt::Key_Escape:
      event.accept();
      return true;
    default:
      return false;
  }
}

bool is_plain(const QKeyEvent& event) {
  return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace ui::detail
