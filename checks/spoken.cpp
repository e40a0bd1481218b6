#include "checks/spoken.h"

#include <vector>

#include "runtime/cp932.h"

namespace tavelorin {
namespace {

void append(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += cp932_constant<"、">();
  text += part;
}

// The classes marked in `which`, grouped by the verdict they show, in class
// order: "１等 ２等 ３等 はずれ、４等 あたり".
std::string grouped(const Shown& shown, const PerClass<bool>& which) {
  std::vector<std::string> verdicts;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const std::string& verdict = shown.classes[k].verdict;
    if (!which[k] || verdict.empty()) continue;
    bool known = false;
    for (const std::string& seen : verdicts) known = known || seen == verdict;
    if (!known) verdicts.push_back(verdict);
  }
  std::string text;
  for (const std::string& verdict : verdicts) {
    std::string part;
    for (int k = 1; k <= kPrizeClasses; ++k) {
      if (which[k] && shown.classes[k].verdict == verdict) part += shown.classes[k].heading + " ";
    }
    append(text, part + verdict);
  }
  return text;
}

}  // namespace

PerClass<std::string> verdicts_of(const Shown& shown) {
  PerClass<std::string> verdicts;
  for (int k = 1; k <= kPrizeClasses; ++k) verdicts[k] = shown.classes[k].verdict;
  return verdicts;
}

// "１等 おしい 13番違い、２等 はずれ 11098番違い、…、４等 あたり": a hit's
// distance is always 0 and says nothing the verdict has not said.
std::string spoken_verdicts(const Shown& shown) {
  std::string text;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const ShownClass& column = shown.classes[k];
    if (column.verdict.empty()) continue;
    std::string part = column.heading + " " + column.verdict;
    if (!column.distance.empty() && column.distance != "0") {
      part += " " + column.distance + column.distance_unit;
    }
    append(text, part);
  }
  return text;
}

// While classes are open: those this change decided ("１等 ２等 ３等 はずれ").
// Once all four are decided, at the change that decided the last one and again at
// the card's last digit: "結果" and the classes won ("結果 ４等 あたり"), or
// "結果 すべて はずれ". In between, with nothing new, nothing is said.
std::string spoken_decisions(const PerClass<std::string>& before, const Shown& now, int length) {
  bool complete = true;
  bool completed_now = false;
  PerClass<bool> decided{};
  PerClass<bool> won{};
  for (int k = 1; k <= kPrizeClasses; ++k) {
    const std::string& verdict = now.classes[k].verdict;
    complete = complete && !verdict.empty();
    completed_now = completed_now || before[k].empty();
    decided[k] = !verdict.empty() && verdict != before[k];
    won[k] = verdict != miss_text();
  }
  const int card_digits = kDigitsOfClass[1];
  if (!complete) return grouped(now, decided);
  if (!completed_now && length != card_digits) return "";
  const std::string wins = grouped(now, won);
  return cp932_constant<"結果">() + " " +
         (wins.empty() ? cp932_constant<"すべて">() + " " + miss_text() : wins);
}

// "照合 3枚", "２等 -1枚"; a reset that leaves every tally alike: "すべて 0枚".
std::string spoken_tallies(const Shown& shown, std::initializer_list<int> tallies) {
  auto reads = [&shown](int tally) -> const std::string& {
    return tally == kCardTally ? shown.cards : shown.classes[tally].wins;
  };
  const std::string& cards = cp932_constant<"枚">();
  bool alike = tallies.size() > 1;
  for (const int tally : tallies) alike = alike && reads(tally) == reads(*tallies.begin());
  if (alike) return cp932_constant<"すべて">() + " " + reads(*tallies.begin()) + cards;
  std::string text;
  for (const int tally : tallies) {
    const std::string& owner =
        tally == kCardTally ? cp932_constant<"照合">() : shown.classes[tally].heading;
    append(text, owner + " " + reads(tally) + cards);
  }
  return text;
}

}  // namespace tavelorin
