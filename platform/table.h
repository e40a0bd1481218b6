#pragma once
// A read-only table over a model: whole rows are selected, nothing is edited in
// place, and Ctrl+C copies the selected rows for a spreadsheet. Screen readers
// see a table with its column headers and read a row's cells; its name is given
// as any component's (set_accessible_name in accessibility.h).
#include <QStringList>
#include <QTableView>

namespace ui {

class Form;

class Table : public QTableView {
  Q_OBJECT
 public:
  Table(Form* owner, const char* name);

  // Rows appended to the model bring the view down to the last row.
  void setModel(QAbstractItemModel* model) override;
  // Makes `column` as wide as the widest of `texts` as a cell draws it, or as its
  // header, whichever is wider. The user may still drag it wider or narrower.
  void fit_column(int column, const QStringList& texts);
  // The width the table takes to show every column whole beside a vertical
  // scroll bar.
  int width_for_columns() const;

  // What Ctrl+C copies: the selected rows in model order, their cells as the
  // table shows them, separated by tabs, each row ended by a line feed.
  QString selected_rows_text() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
