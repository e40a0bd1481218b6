#include "checks/spoken.h"

#include <array>
#include <vector>

#include "runtime/conversion.h"
#include "runtime/cp932.h"

namespace tavelorin {
namespace {

const std::string& heading(int prize_class) {
  static const PerClass<std::string> headings = [] {
    PerClass<std::string> texts;
    for (int k = 1; k <= kPrizeClasses; ++k) texts[k] = cp932(kClassHeadings[k]);
    return texts;
  }();
  return headings[prize_class];
}

void append(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += cp932_constant<"、">();
  text += part;
}

// The classes marked in `which`, grouped by the verdict they show, in class
// order: "１等 ２等 ３等 はずれ、４等 あたり".
std::string grouped(const Shown& shown, const PerClass<bool>& which) {
  std::vector<Verdict> verdicts;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const std::optional<Verdict>& verdict = shown.classes[k].verdict;
    if (!which[k] || !verdict) continue;
    bool known = false;
    for (const Verdict seen : verdicts) known = known || seen == *verdict;
    if (!known) verdicts.push_back(*verdict);
  }
  std::string text;
  for (const Verdict verdict : verdicts) {
    std::string part;
    for (int k = 1; k <= kPrizeClasses; ++k) {
      if (which[k] && shown.classes[k].verdict == verdict) part += heading(k) + " ";
    }
    append(text, part + verdict_text(verdict));
  }
  return text;
}

}  // namespace

PerClass<std::optional<Verdict>> Shown::verdicts() const {
  PerClass<std::optional<Verdict>> result;
  for (int k = 1; k <= kPrizeClasses; ++k) result[k] = classes[k].verdict;
  return result;
}

// "１等 おしい 13番違い、２等 はずれ 11098番違い、…、４等 あたり": a hit's
// distance is always 0 and says nothing the verdict has not said.
std::string spoken_verdicts(const Shown& shown) {
  static const std::string unit = cp932(kDistanceUnit);
  std::string text;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const ShownClass& column = shown.classes[k];
    if (!column.verdict) continue;
    std::string part = heading(k) + " " + verdict_text(column.verdict);
    if (column.distance && *column.distance != 0) {
      part += " " + int_to_str(*column.distance) + unit;
    }
    append(text, part);
  }
  return text;
}

// While classes are open: those this change decided ("１等 ２等 ３等 はずれ").
// Once all four are decided, at the change that decided the last one and again at
// the card's last digit: "結果" and the classes won ("結果 ４等 あたり"), or
// "結果 すべて はずれ". In between, with nothing new, nothing is said.
std::string spoken_decisions(const PerClass<std::optional<Verdict>>& before, const Shown& now,
                             int length) {
  bool complete = true;
  bool completed_now = false;
  PerClass<bool> decided{};
  PerClass<bool> won{};
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const std::optional<Verdict>& verdict = now.classes[k].verdict;
    complete = complete && verdict.has_value();
    completed_now = completed_now || !before[k];
    decided[k] = verdict && verdict != before[k];
    won[k] = verdict != Verdict::kMiss;
  }
  const int card_digits = kDigitsOfClass[1];
  if (!complete) return grouped(now, decided);
  if (!completed_now && length != card_digits) return "";
  const std::string wins = grouped(now, won);
  return cp932_constant<"結果">() + " " +
         (wins.empty() ? cp932_constant<"すべて">() + " " + verdict_text(Verdict::kMiss) : wins);
}

// "照合 3枚", "２等 -1枚"; a reset that leaves every tally alike: "すべて 0枚".
std::string spoken_tallies(const Shown& shown, std::initializer_list<int> tallies) {
  auto reads = [&shown](int tally) {
    return tally == kCardTally ? shown.cards : shown.classes[tally].wins;
  };
  const std::string& cards = cp932_constant<"枚">();
  bool alike = tallies.size() > 1;
  for (const int tally : tallies) alike = alike && reads(tally) == reads(*tallies.begin());
  if (alike) return cp932_constant<"すべて">() + " " + int_to_str(reads(*tallies.begin())) + cards;
  std::string text;
  for (const int tally : tallies) {
    const std::string& owner = tally == kCardTally ? cp932_constant<"照合">() : heading(tally);
    append(text, owner + " " + int_to_str(reads(tally)) + cards);
  }
  return text;
}

}  // namespace tavelorin
