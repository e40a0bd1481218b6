#include "platform/table.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/form.h"

namespace ui {

Table::Table(Form* owner, const char* name) : QTableView(owner) {
  setObjectName(QString::fromUtf8(name));
  setEditTriggers(NoEditTriggers);
  setSelectionBehavior(SelectRows);
  setSelectionMode(ExtendedSelection);
  setWordWrap(false);
  setTabKeyNavigation(false);  // Tab leaves the table for the next control
  verticalHeader()->setVisible(false);
  // Every row one line high: no row is measured, so a model of 10^5 rows shows at once.
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setHighlightSections(false);
  // Columns keep their widths: a vertical scroll bar takes its room from the
  // view, which scrolls sideways where it must, and never from the last column.
  horizontalHeader()->setStretchLastSection(false);
}

void Table::setModel(QAbstractItemModel* model) {
  QTableView::setModel(model);
  if (model == nullptr) return;
  connect(model, &QAbstractItemModel::rowsInserted, this, [this] { scrollToBottom(); });
}

void Table::fit_column(int column, const QStringList& texts) {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.features |= QStyleOptionViewItem::HasDisplay;
  int width = horizontalHeader()->sectionSizeHint(column);
  for (const QString& text : texts) {
    option.text = text;
    const QSize cell = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    width = std::max(width, cell.width() + (showGrid() ? 1 : 0));
  }
  setColumnWidth(column, width);
}

int Table::width_for_columns() const {
  return horizontalHeader()->length() + 2 * frameWidth() +
         style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

std::vector<std::pair<int, int>> Table::selected_spans() const {
  std::vector<std::pair<int, int>> spans;
  if (model() == nullptr || selectionModel() == nullptr) return spans;
  // From the selection's ranges, without an index for every selected cell or
  // row: a whole table is one range.
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    spans.emplace_back(range.top(), range.bottom());
  }
  std::sort(spans.begin(), spans.end());
  std::vector<std::pair<int, int>> merged;
  for (const auto& [top, bottom] : spans) {
    if (!merged.empty() && top <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, bottom);
    } else {
      merged.emplace_back(top, bottom);
    }
  }
  return merged;
}

qsizetype Table::selected_row_count() const {
  qsizetype rows = 0;
  for (const auto& [top, bottom] : selected_spans()) rows += bottom + 1 - top;
  return rows;
}

QString Table::selected_rows_text() const {
  const std::vector<std::pair<int, int>> spans = selected_spans();
  qsizetype rows = 0;
  for (const auto& [top, bottom] : spans) rows += bottom + 1 - top;
  rows = std::min<qsizetype>(rows, copy_row_limit_);
  const int columns = model() == nullptr ? 0 : model()->columnCount();
  QString text;
  qsizetype copied = 0;
  for (const auto& [top, bottom] : spans) {
    for (int row = top; row <= bottom && copied < rows; ++row, ++copied) {
      for (int column = 0; column < columns; ++column) {
        if (column > 0) text += QLatin1Char('\t');
        text += model()->index(row, column).data(Qt::DisplayRole).toString();
      }
      text += QLatin1Char('\n');
      // Room for every row at once, by the first one's length and a margin: the
      // text is not copied again and again as it grows.
      if (text.capacity() < rows) text.reserve(text.size() * rows * 5 / 4 + 64);
    }
  }
  return text;
}

void Table::set_copy_row_limit(int rows) { copy_row_limit_ = std::max(rows, 0); }

void Table::set_copy_cut_short(std::function<void(int, int)> cut_short) {
  cut_short_ = std::move(cut_short);
}

void Table::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(selected_rows_text());
    event->accept();
    const qsizetype selected = selected_row_count();
    if (selected > copy_row_limit_ && cut_short_) {
      cut_short_(copy_row_limit_, static_cast<int>(selected));
    }
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace ui
