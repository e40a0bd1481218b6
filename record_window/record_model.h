#pragma once
// The record of the sitting as a table model: one row per entry, oldest first,
// or only the entries that won something. The model reads the sitting and keeps
// no copy of it; the window tells it when the sitting has grown or been cleared.
#include <QAbstractTableModel>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "record/sitting.h"

class RecordModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The columns: 順, 時刻, 番号, 1等 .. 4等, 重複.
  enum Column : int {
    kOrder,
    kTime,
    kNumber,
    kClass1,
    kClass4 = kClass1 + 3,
    kDuplicate,
    kColumns
  };

  explicit RecordModel(const tavelorin::Sitting& sitting, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // Texts as wide as the widest the column holds now: the column fits them.
  QStringList widest_texts(int column) const;

  // Only the entries with at least one あたり, or all of them.
  void set_wins_only(bool wins_only);
  bool wins_only() const { return wins_only_; }
  // The sitting has new entries at its end: their rows are inserted.
  void entries_added();
  // The sitting was cleared.
  void entries_cleared();
  // Every entry was checked again: each row may read otherwise.
  void entries_rechecked();

  // Whether the row's entry was checked against other winning numbers than the
  // row above it: the 順 cell carries a mark there.
  bool numbers_changed_at(int row) const;

 private:
  std::size_t entry_index(int row) const;
  // While wins_only_: the winning entries among those seen, into winning_.
  void find_winning();

  const tavelorin::Sitting& sitting_;
  bool wins_only_ = false;
  std::vector<std::uint32_t> winning_;  // while wins_only_: the indices of winning entries
  std::size_t entries_seen_ = 0;        // the sitting's size when last told
};
