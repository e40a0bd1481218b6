/*
 * A Qt table model of a sitting's entries, with columns for 順, 時刻, 番号, 重複 and one per prize class.
 * It shows either every entry seen so far or, with wins only, just the indices collected in
 * winning_; entry_index turns a shown row into the sitting's entry index in either case. Rows are
 * counted from entries_seen_, not from the sitting, so the owner must call entries_added,
 * entries_cleared or entries_rechecked after the sitting changes. numbers_changed_at marks the
 * first shown row checked against other winning numbers than the row shown above it.
 */
#include "record_window/record_model.h"

#include <QColor>
#include <algorithm>

#include "platform/look.h"
#include "record/local_time.h"

namespace {

QString header(int column) {
  switch (column) {
    case RecordModel::kOrder:
      return QStringLiteral("順");
    case RecordModel::kTime:
      return QStringLiteral("時刻");
    case RecordModel::kNumber:
      return QStringLiteral("番号");
    case RecordModel::kDuplicate:
      return QStringLiteral("重複");
    default: {
      // Class columns map to class numbers from 1: kClass1 takes kClassNames[1].
      const std::string_view name = tavelorin::kClassNames[column - RecordModel::kClass1 + 1];
      return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
  }
}

QString word(tavelorin::Verdict verdict) {
  const std::string_view text = tavelorin::verdict_word(verdict);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The mark before the 順 of the first row checked against other winning numbers
// than the row above, and what a screen reader says in its place.
constexpr const char* kNumbersChangedMark = "※";
// The 順 follows these words, as in "当選番号変更 12".
constexpr const char* kNumbersChangedSpoken = "当選番号変更 ";
constexpr const char* kNumbersChangedTip = "この行から、上の行とは別の当選番号で照合しています";

// A verdict cell as the main window's label shows it, with the distance of a
// family-mode check after an おしい or はずれ: "おしい 13", "あたり".
QString verdict_text(const tavelorin::Entry& entry, int prize_class) {
  // Verdicts are indexed by class number; an undecided class gives an empty cell.
  const auto& verdict = entry.verdicts[prize_class];
  if (!verdict) return {};
  switch (*verdict) {
    case tavelorin::Verdict::kHit:
      return word(*verdict);
    case tavelorin::Verdict::kClose:
    case tavelorin::Verdict::kMiss:
      if (!entry.has_distances()) return word(*verdict);
      // An おしい with distance 13 gives "おしい 13".
      return word(*verdict) + QStringLiteral(" %1").arg(entry.distances[prize_class]);
  }
  // Reached only for a value outside the enum's named ones.
  return {};
}

// A verdict's look, as the main window shows it.
struct VerdictColours {
  ui::Colour background, font;
};

VerdictColours verdict_colours(tavelorin::Verdict verdict) {
  // Taken from verdict_look, so the table's colours match the main window's.
  const tavelorin::VerdictLook look = tavelorin::verdict_look(verdict);
  return {ui::Colour::from_rgb(look.background), ui::Colour::from_rgb(look.font)};
}

}  // namespace

RecordModel::RecordModel(const tavelorin::Sitting& sitting, QObject* parent)
    : QAbstractTableModel(parent), sitting_(sitting), entries_seen_(sitting.size()) {}

int RecordModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Entries added to the sitting stay hidden until entries_added raises entries_seen_.
  return static_cast<int>(wins_only_ ? winning_.size() : entries_seen_);
}

int RecordModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

std::size_t RecordModel::entry_index(int row) const {
  const auto at = static_cast<std::size_t>(row);
  return wins_only_ ? winning_[at] : at;
}

QVariant RecordModel::data(const QModelIndex& index, int role) const {
  // Rows beyond rowCount, as when the view asks after a change, give no data.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const tavelorin::Entry& entry = sitting_.entry(entry_index(index.row()));
  const int column = index.column();
  const bool verdict_column = column >= kClass1 && column <= kClass4;
  // Meaningful only in the class columns.
  const int prize_class = column - kClass1 + 1;
  switch (role) {
    case Qt::DisplayRole:
      switch (column) {
        case kOrder:
          // A changed row's 順 carries the mark in front, as in "※12".
          return numbers_changed_at(index.row())
                     ? QString::fromUtf8(kNumbersChangedMark) + QString::number(entry.order)
                     : QString::number(entry.order);
        case kTime:
          return QString::fromLatin1(tavelorin::date_time_text(entry.time));
        case kNumber:
          return QString::fromLatin1(entry.number.data(), entry.number.size());
        case kDuplicate:
          return entry.duplicate_of == 0 ? QString() : QString::number(entry.duplicate_of);
        default:
          return verdict_text(entry, prize_class);
      }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
      // Only decided verdict cells are coloured.
      if (!verdict_column || !entry.verdicts[prize_class]) return {};
      const VerdictColours colours = verdict_colours(*entry.verdicts[prize_class]);
      const ui::Colour colour = role == Qt::BackgroundRole ? colours.background : colours.font;
      return QColor(static_cast<QRgb>(colour.rgb));
    }
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
      // Only the 順 cell of a changed row has a tooltip and spoken text; the spoken text puts words
      // in place of the ※ mark.
      if (column != kOrder || !numbers_changed_at(index.row())) return {};
      return role == Qt::ToolTipRole
                 ? QString::fromUtf8(kNumbersChangedTip)
                 : QString::fromUtf8(kNumbersChangedSpoken) + QString::number(entry.order);
    case Qt::TextAlignmentRole:
      // The numeric columns are right-aligned; the rest are left-aligned.
      return column == kOrder || column == kDuplicate ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                      : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant RecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumns) {
    // Other orientations and roles go to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return header(section);
}

QStringList RecordModel::widest_texts(int column) const {
  switch (column) {
    case kOrder:
    case kDuplicate: {
      // The largest 順 so far, in digits as wide as any; in 順 with its mark.
      const QString digits(QString::number(std::max<std::size_t>(entries_seen_, 1)).size(),
                           QLatin1Char('0'));
      if (column == kDuplicate) return {digits};
      return {QString::fromUtf8(kNumbersChangedMark) + digits};
    }
    case kTime:
      return {QStringLiteral("0000-00-00 00:00:00")};
    case kNumber:
      return {QStringLiteral("000000"), QStringLiteral("******")};
    default:
      // A distance has at most six digits.
      return {word(tavelorin::Verdict::kHit), word(tavelorin::Verdict::kClose) + " 000000",
              word(tavelorin::Verdict::kMiss) + " 000000"};
  }
}

void RecordModel::set_wins_only(bool wins_only) {
  if (wins_only == wins_only_) return;
  // A reset, since switching changes which entries every row shows.
  beginResetModel();
  wins_only_ = wins_only;
  find_winning();
  endResetModel();
}

void RecordModel::entries_added() {
  const std::size_t total = sitting_.size();
  // A sitting no larger than before announces nothing.
  if (total <= entries_seen_) return;
  if (!wins_only_) {
    // All rows shown: the new entries are appended, so 10 seen and 13 in all give rows 10 to 12.
    beginInsertRows({}, static_cast<int>(entries_seen_), static_cast<int>(total - 1));
    entries_seen_ = total;
    endInsertRows();
    return;
  }
  // Wins only: just the new entries are scanned, and entries_seen_ moves past them even when none
  // won, so they are not scanned again.
  std::vector<std::uint32_t> won;
  for (std::size_t i = entries_seen_; i < total; ++i) {
    if (sitting_.won(i)) won.push_back(static_cast<std::uint32_t>(i));
  }
  entries_seen_ = total;
  if (won.empty()) return;
  const auto first = static_cast<int>(winning_.size());
  // The new wins go after the winning rows already shown.
  beginInsertRows({}, first, first + static_cast<int>(won.size()) - 1);
  winning_.insert(winning_.end(), won.begin(), won.end());
  endInsertRows();
}

void RecordModel::entries_cleared() {
  beginResetModel();
  winning_.clear();
  // Set to the sitting's size after clearing, which need not be zero.
  entries_seen_ = sitting_.size();
  endResetModel();
}

void RecordModel::entries_rechecked() {
  beginResetModel();
  // A recheck can change any verdict, so the winning list is rebuilt and the view reset.
  find_winning();
  endResetModel();
}

void RecordModel::find_winning() {
  // With all rows shown the list stays empty; shrink_to_fit frees what an earlier wins-only view
  // held.
  winning_.clear();
  if (wins_only_) {
    for (std::size_t i = 0; i < entries_seen_; ++i) {
      if (sitting_.won(i)) winning_.push_back(static_cast<std::uint32_t>(i));
    }
  }
  winning_.shrink_to_fit();
}

// Against the row above as shown: with あたりのみ, the rows between are hidden.
bool RecordModel::numbers_changed_at(int row) const {
  // Row 0 has no row above it.
  if (row <= 0 || row >= rowCount()) return false;
  // With all rows shown, row and entry index are the same, so the sitting answers directly.
  if (!wins_only_) return sitting_.numbers_changed_at(static_cast<std::size_t>(row));
  // With wins only, the drawings of the two entries shown one above the other are compared.
  return sitting_.entry(entry_index(row)).drawing != sitting_.entry(entry_index(row - 1)).drawing;
}
