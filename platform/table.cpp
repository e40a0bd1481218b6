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

QString Table::selected_rows_text() const {
  if (model() == nullptr || selectionModel() == nullptr) return {};
  // The selected rows from the selection's ranges, in model order, without an
  // index for every selected cell or row: a whole table is one range.
  std::vector<std::pair<int, int>> spans;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    spans.emplace_back(range.top(), range.bottom());
  }
  std::sort(spans.begin(), spans.end());
  qsizetype rows = 0;
  for (int next = 0; const auto& [top, bottom] : spans) {
    rows += std::max(0, bottom + 1 - std::max(top, next));
    next = std::max(next, bottom + 1);
  }
  const int columns = model()->columnCount();
  QString text;
  for (int next = 0; const auto& [top, bottom] : spans) {
    for (int row = std::max(top, next); row <= bottom; ++row) {
      for (int column = 0; column < columns; ++column) {
        if (column > 0) text += QLatin1Char('\t');
        text += model()->index(row, column).data(Qt::DisplayRole).toString();
      }
      text += QLatin1Char('\n');
      // Room for every row at once, by the first one's length and a margin: the
      // text is not copied again and again as it grows.
      if (text.capacity() < rows) text.reserve(text.size() * rows * 5 / 4 + 64);
    }
    next = std::max(next, bottom + 1);
  }
  return text;
}

void Table::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QApplication::clipboard()->setText(selected_rows_text());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace ui
