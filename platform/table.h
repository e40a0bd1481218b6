#pragma once
// A read-only table over a model: whole rows are selected, nothing is edited in
// place, and Ctrl+C copies the selected rows for a spreadsheet. Screen readers
// see a table with its column headers and read a row's cells; its name is given
// as any component's (set_accessible_name in accessibility.h).
#include <QTableView>

namespace ui {

class Form;

class Table : public QTableView {
  Q_OBJECT
 public:
  Table(Form* owner, const char* name);

  // Rows appended to the model bring the view down to the last row.
  void setModel(QAbstractItemModel* model) override;
  // The column widths, in layout pixels, left to right.
  void set_column_widths(std::initializer_list<int> widths);

  // What Ctrl+C copies: the selected rows in model order, their cells as the
  // table shows them, separated by tabs, each row ended by a line feed.
  QString selected_rows_text() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
