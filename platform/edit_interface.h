#pragma once
// What a screen reader learns of a single-line edit and may do with it.
#include <QAccessibleWidget>
#include <QLineEdit>

namespace ui::detail {

// A line edit's accessible text, as Qt's own interface gives it, with two
// differences:
// - the text-attribute run at any offset is the whole text. Qt 6.4 reports an
//   empty run at each offset, which Orca 43 merges one character short: it spoke
//   the selection of 654321 as "65432 selected".
// - text written through the interface takes the edit's own path for typing and
//   pasting, so the edit's input rules (its validator: length limit, line
//   breaks) and its change event apply; a read-only edit takes no text.
// Qt's bridge passes the edit's own text, caret and selection events through it.
class EditInterface : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
 public:
  explicit EditInterface(QLineEdit* edit);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;
  QString text(QAccessible::Text type) const override;
  void setText(QAccessible::Text type, const QString& text) override;

  // QAccessibleTextInterface
  void selection(int index, int* start, int* end) const override;
  int selectionCount() const override;
  void addSelection(int start, int end) override;
  void removeSelection(int index) override;
  void setSelection(int index, int start, int end) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int start, int end) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start, int end) override;
  QString attributes(int offset, int* start, int* end) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int start, int end) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int start, int end, const QString& text) override;

 private:
  QLineEdit* edit() const;
};

}  // namespace ui::detail
