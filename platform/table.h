#pragma once
// A read-only table over a model: whole rows are selected, nothing is edited in
// place, and Ctrl+C copies the selected rows for a spreadsheet. Screen readers
// see a table with its column headers and read a row's cells; its name is given
// as any component's (set_accessible_name in accessibility.h).
#include <QStringList>
#include <QTableView>
#include <functional>
#include <utility>
#include <vector>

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
  // table shows them, separated by tabs, each row ended by a line feed; the
  // first copy_row_limit() of them at most.
  QString selected_rows_text() const;

  // Ctrl+C copies at most `rows` rows (a spreadsheet takes 1048576; a lower
  // bound keeps the window from stalling over a text too long to paste
  // anywhere). When the selection holds more, `cut_short` is told how many rows
  // were copied and how many were selected, so that the user hears of it.
  void set_copy_row_limit(int rows);
  int copy_row_limit() const { return copy_row_limit_; }
  void set_copy_cut_short(std::function<void(int copied, int selected)> cut_short);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The selected rows as spans of rows (first, last), in model order, apart.
  std::vector<std::pair<int, int>> selected_spans() const;
  qsizetype selected_row_count() const;

  int copy_row_limit_ = 1048576;
  std::function<void(int, int)> cut_short_;
};

}  // namespace ui
