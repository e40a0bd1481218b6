#pragma once
// tavelorin-check's output for a person to read.
#include <string>

#include "record/entry.h"
#include "record/summary.h"

namespace tavelorin {

// One card, aligned in columns: the number, then each class's verdict and
// distance (right-aligned in six places), then the 順 of its first check if it
// was checked before:
//   123443  1等 おしい     13  2等 はずれ  11098  3等 はずれ    878  4等 あたり      0  重複 1
void append_text_row(std::string& out, const Entry& entry);

// The totals, one per line:
//   照合 12枚 / 1等 0枚 / 2等 1枚 / 3等 0枚 / 4等 3枚 / 重複 1枚
void append_totals(std::string& out, const Totals& totals);

}  // namespace tavelorin
