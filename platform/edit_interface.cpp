/*
 * Exposes a QLineEdit to assistive technology as editable text. Reads come straight from the
 * widget's current text, caret and selection. Writes are routed through the widget's own insert
 * and delete, so its validator and change signals apply. Offsets are UTF-16 positions in the
 * edit's QString, and only selection index 0 is ever reported or set.
 */
#include "platform/edit_interface.h"

#include <QFontMetrics>
#include <QVariant>
#include <algorithm>

namespace ui::detail {

EditInterface::EditInterface(QLineEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

QLineEdit* EditInterface::edit() const { return static_cast<QLineEdit*>(widget()); }

// Only the two text interfaces are answered here; any other type falls back to the widget's own
// handling.
void* EditInterface::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

// Orca echoes the keys typed into an editable object only.
QAccessible::State EditInterface::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = true;
  state.readOnly = edit()->isReadOnly();
  state.selectableText = true;
  return state;
}

QString EditInterface::text(QAccessible::Text type) const {
  if (type == QAccessible::Value) return edit()->text();
  return QAccessibleWidget::text(type);
}

void EditInterface::setText(QAccessible::Text type, const QString& text) {
  if (type != QAccessible::Value) {
    QAccessibleWidget::setText(type, text);
    return;
  }
  // Setting the value replaces the whole text, from offset 0 to the current length, through the
  // same path as typing.
  replaceText(0, characterCount(), text);
}

void EditInterface::selection(int index, int* start, int* end) const {
  *start = *end = 0;
  // A line edit has a single selection; any other index, or no selected text, reports the empty
  // range 0..0.
  if (index != 0 || !edit()->hasSelectedText()) return;
  *start = edit()->selectionStart();
  *end = edit()->selectionEnd();
}

int EditInterface::selectionCount() const { return edit()->hasSelectedText() ? 1 : 0; }

void EditInterface::addSelection(int start, int end) { setSelection(0, start, end); }

void EditInterface::removeSelection(int index) {
  if (index == 0) edit()->deselect();
}

void EditInterface::setSelection(int index, int start, int end) {
  if (index != 0) return;
  // Qt takes a start and a length; an end before the start gives a negative length, which selects
  // the text before start.
  edit()->setSelection(start, end - start);
}

int EditInterface::cursorPosition() const { return edit()->cursorPosition(); }

void EditInterface::setCursorPosition(int position) { edit()->setCursorPosition(position); }

QString EditInterface::text(int start, int end) const {
  if (start > end) return {};
  return edit()->text().mid(start, end - start);
}

int EditInterface::characterCount() const { return static_cast<int>(edit()->text().size()); }

// Measured from the caret, which Qt places with the scrolling and alignment it
// draws the text with.
QRect EditInterface::characterRect(int offset) const {
  const QString all = edit()->text();
  // Any offset outside the text, including the one just past its end, gives an empty rectangle.
  if (offset < 0 || offset >= all.size()) return {};
  const QFontMetrics metrics(edit()->font());
  const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  // Example: caret centre at x=40, caret at 3, offset 5. x is 40 plus the width of the first five
  // characters minus that of the first three, that is 40 plus the width of characters 3 and 4.
  const int x = caret.center().x() + metrics.horizontalAdvance(all.left(offset)) -
                metrics.horizontalAdvance(all.left(edit()->cursorPosition()));
  const QRect local(x, caret.top(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
  // Reported in screen coordinates, the same space offsetAtPoint maps back from.
  return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
}

int EditInterface::offsetAtPoint(const QPoint& point) const {
  return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
}

void EditInterface::scrollToSubstring(int start, int end) {
  // The caret goes to the end first and then to the start, so the widget scrolls toward both and
  // leaves the caret at start.
  edit()->setCursorPosition(end);
  edit()->setCursorPosition(start);
}

// A line edit has one look for all its text: one run from the first character to
// the last, whatever the offset.
QString EditInterface::attributes(int /*offset*/, int* start, int* end) const {
  *start = 0;
  *end = characterCount();
  return {};
}

void EditInterface::deleteText(int start, int end) { replaceText(start, end, QString()); }

void EditInterface::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

// As the user would: select the range, then delete it or type over it.
void EditInterface::replaceText(int start, int end, const QString& text) {
  QLineEdit* line = edit();
  if (line->isReadOnly()) return;
  const int count = characterCount();
  // Out-of-range offsets are clamped: with 5 characters, (-2, 9) becomes (0, 5), and an end before
  // the start collapses to an empty range at the start.
  start = std::clamp(start, 0, count);
  end = std::clamp(end, start, count);
  if (start == end) {
    // Deselecting first keeps insert from replacing a selection the user already had.
    line->deselect();
    line->setCursorPosition(start);
    if (!text.isEmpty()) line->insert(text);
    return;
  }
  line->setSelection(start, end - start);
  if (text.isEmpty()) {
    // With the range selected, del() removes just that range.
    line->del();
  } else {
    line->insert(text);
  }
}

}  // namespace ui::detail
