#include "cli/text_format.h"

#include <charconv>
#include <string_view>

namespace tavelorin {
namespace {

// An undecided class (business mode, which this program has not) keeps its
// column as wide as a word.
std::string_view verdict_column(const std::optional<Verdict>& verdict) {
  return verdict ? verdict_word(verdict) : "      ";
}

template <typename Integer>
void append_integer(std::string& out, Integer value, std::size_t width) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length < width) out.append(width - length, ' ');
  out.append(digits, end);
}

constexpr const char* kClassNames[] = {"", "1等", "2等", "3等", "4等"};

}  // namespace

void append_text_row(std::string& out, const Entry& entry) {
  out.append(entry.number.data(), entry.number.size());
  for (int k = 1; k <= kPrizeClasses; ++k) {
    out.append("  ");
    out.append(kClassNames[k]);
    out.push_back(' ');
    out.append(verdict_column(entry.verdicts[k]));
    out.push_back(' ');
    append_integer(out, entry.distances[k], 6);
  }
  if (entry.duplicate_of != 0) {
    out.append("  重複 ");
    append_integer(out, entry.duplicate_of, 0);
  }
  out.push_back('\n');
}

void append_totals(std::string& out, const Totals& totals) {
  out.append("照合 ");
  append_integer(out, totals.cards, 0);
  out.append("枚\n");
  for (int k = 1; k <= kPrizeClasses; ++k) {
    out.append(kClassNames[k]);
    out.push_back(' ');
    append_integer(out, totals.wins[k], 0);
    out.append("枚\n");
  }
  out.append("重複 ");
  append_integer(out, totals.duplicates, 0);
  out.append("枚\n");
}

}  // namespace tavelorin
