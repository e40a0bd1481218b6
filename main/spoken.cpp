// What the main window tells a screen reader after a check or a tally change.
// Every verdict, distance and count is read back from the labels that show it,
// so what is heard can never disagree with what is seen.
//
// The next key typed cuts an utterance short (its echo interrupts it), so each
// one is as short as it can be and carries the news first: a class, then its
// verdict, then its distance; classes with the same verdict share one word.
#include <vector>

#include "main/main.h"
#include "runtime/cp932.h"

namespace {

struct Words {
  std::string comma = tavelorin::cp932("、");
  std::string result = tavelorin::cp932("結果");  // all four classes are decided
  std::string all = tavelorin::cp932("すべて");
  std::string checked = tavelorin::cp932("照合");
  std::string cards = tavelorin::cp932("枚");
};

const Words& words() {
  static const Words instance;
  return instance;
}

void append(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += words().comma;
  text += part;
}

}  // namespace

tavelorin::PerClass<std::string> TfomMain::shown_verdicts() const {
  tavelorin::PerClass<std::string> shown;
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) shown[k] = verdict_label(k)->text();
  return shown;
}

// "１等 おしい 13番違い、２等 はずれ 11098番違い、…、４等 あたり": a hit's
// distance is always 0 and says nothing the verdict has not said.
std::string TfomMain::spoken_verdicts() const {
  std::string text;
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    const std::string verdict = verdict_label(k)->text();
    if (verdict.empty()) continue;
    std::string part = heading(k)->text() + " " + verdict;
    const std::string distance = distance_label(k)->text();
    if (!distance.empty() && distance != "0") part += " " + distance + distance_unit(k)->text();
    append(text, part);
  }
  return text;
}

namespace {

// The classes marked in `which`, grouped by the verdict their labels show, in
// class order: "１等 ２等 ３等 はずれ、４等 あたり".
std::string grouped(const TfomMain& form, const tavelorin::PerClass<bool>& which) {
  std::vector<std::string> verdicts;
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    const std::string verdict = form.verdict_label(k)->text();
    if (!which[k] || verdict.empty()) continue;
    bool known = false;
    for (const std::string& seen : verdicts) known = known || seen == verdict;
    if (!known) verdicts.push_back(verdict);
  }
  std::string text;
  for (const std::string& verdict : verdicts) {
    std::string part;
    for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
      if (which[k] && form.verdict_label(k)->text() == verdict) {
        part += form.heading(k)->text() + " ";
      }
    }
    append(text, part + verdict);
  }
  return text;
}

}  // namespace

// While classes are open: those this change decided ("１等 ２等 ３等 はずれ").
// Once all four are decided, at the change that decided the last one and again at
// the card's last digit: "結果" and the classes won ("結果 ４等 あたり"), or
// "結果 すべて はずれ". In between, with nothing new, nothing is said.
std::string TfomMain::spoken_decisions(const tavelorin::PerClass<std::string>& before,
                                       int length) const {
  const tavelorin::PerClass<std::string> now = shown_verdicts();
  bool complete = true;
  bool completed_now = false;
  tavelorin::PerClass<bool> decided{};
  tavelorin::PerClass<bool> won{};
  for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
    complete = complete && !now[k].empty();
    completed_now = completed_now || before[k].empty();
    decided[k] = !now[k].empty() && now[k] != before[k];
    won[k] = now[k] != tavelorin::miss_text();
  }
  const int card_digits = tavelorin::kDigitsOfClass[1];
  if (!complete) return grouped(*this, decided);
  if (!completed_now && length != card_digits) return "";
  const std::string wins = grouped(*this, won);
  return words().result + " " +
         (wins.empty() ? words().all + " " + tavelorin::miss_text() : wins);
}

// "照合 3枚", "２等 -1枚"; a reset that leaves every tally alike: "すべて 0枚".
std::string TfomMain::spoken_tallies(std::initializer_list<const ui::Label*> tallies) const {
  bool alike = tallies.size() > 1;
  for (const ui::Label* tally : tallies) alike = alike && tally->text() == (*tallies.begin())->text();
  if (alike) return words().all + " " + (*tallies.begin())->text() + words().cards;
  std::string text;
  for (const ui::Label* tally : tallies) {
    std::string owner = words().checked;
    for (int k = 1; k <= tavelorin::kPrizeClasses; ++k) {
      if (tally == win_tally(k)) owner = heading(k)->text();
    }
    append(text, owner + " " + tally->text() + words().cards);
  }
  return text;
}
