// The checking desk driven step by step as the main window drives it: family and
// business cards, a mode switch in the middle of a card, the tally corrections and
// 連番 sets, with what each step shows, sounds, says and records.
#include "desk/desk.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/cp932.h"

namespace tavelorin {
namespace {

constexpr std::int64_t kTime = 1'800'000'000;
std::int64_t fixed_time() { return kTime; }

// In field order (class 1, 1, 2, 3, 3, 4, 4, 4). No number of classes 1 to 3
// ends in 7; class 4 ends in 07, 27 and 43.
WinningNumbers winning(const std::array<const char*, kWinningNumbers>& lines) {
  WinningNumbers numbers;
  for (int i = 0; i < kWinningNumbers; ++i) numbers.NumberLines[kNumberPlaces[i].line] = lines[i];
  numbers.ParseNumbers();
  return numbers;
}
const std::array<const char*, kWinningNumbers> kWinning = {"123456", "999999", "23500", "3456",
                                                           "0100",   "07",     "27",    "43"};

char code(const std::optional<Verdict>& verdict) {
  if (!verdict) return '-';
  return *verdict == Verdict::kHit ? 'o' : *verdict == Verdict::kMiss ? 'x' : 'c';
}

// The four columns: a verdict code (o hit, x miss, c narrow miss, - empty), each
// followed by its distance when one shows: "o0 c44 o0 x13".
std::string columns(const Shown& shown) {
  std::string text;
  for (int k = 1; k <= kPrizeClasses; ++k) {
    if (k > 1) text += ' ';
    text += code(shown.classes[k].verdict);
    if (shown.classes[k].distance) text += std::to_string(*shown.classes[k].distance);
  }
  return text;
}

// The card tally, then the four win tallies: "1 1 0 1 0".
std::string tallies(const Shown& shown) {
  std::string text = std::to_string(shown.cards);
  for (int k = 1; k <= kPrizeClasses; ++k) text += ' ' + std::to_string(shown.classes[k].wins);
  return text;
}

// Each entry of the record: F or B for its mode, its number, verdict codes, and
// the 順 it repeats: "B ****27 xxxo/0".
std::vector<std::string> entries(const Sitting& sitting) {
  std::vector<std::string> shown;
  for (std::size_t i = 0; i < sitting.size(); ++i) {
    const Entry& entry = sitting.entry(i);
    std::string text = entry.mode == Mode::kFamily ? "F " : "B ";
    text.append(entry.number.begin(), entry.number.end());
    text += ' ';
    for (int k = 1; k <= kPrizeClasses; ++k) text += code(entry.verdicts[k]);
    shown.push_back(text + '/' + std::to_string(entry.duplicate_of));
  }
  return shown;
}

// One action as the window forwards it: "F123456" the number written into the
// field in family mode, then 実行; "7" a key typed into the field; "<" Backspace;
// "C" the button (クリア in business mode); "M" the mode switch; "-" or "-2" the
// -1 of the card tally or of class 2; "R" Reset; "S123420+40" a 連番 set; "=9"
// the field's text replaced by 9.
DeskUpdate act(Desk& desk, std::string_view action) {
  const std::string rest(action.substr(1));
  switch (action[0]) {
    case 'F':
      // Writing the text the field holds is no change: the window forwards none.
      if (rest != desk.typed()) desk.edit(rest);
      return desk.go();
    case '=':
      return desk.edit(rest);
    case '<':
      return desk.edit(desk.typed().substr(0, desk.typed().size() - 1));
    case 'C':
      return desk.go();
    case 'M':
      return desk.switch_mode();
    case '-':
      return desk.correct_tally(rest.empty() ? kCardTally : std::stoi(rest));
    case 'R':
      return desk.reset_tallies();
    case 'S': {
      const std::size_t plus = rest.find('+');
      return desk.check_set(std::stoi(rest.substr(0, plus)), std::stoi(rest.substr(plus + 1)));
    }
    default:
      return desk.edit(desk.typed() + std::string(action));
  }
}

struct Step {
  const char* action;
  const char* columns;
  const char* tallies;
  std::vector<std::string_view> sounds = {};
  const char* said = "";     // UTF-8
  const char* display = "";  // business mode's number in normal order
  // UTF-8: a message box, or "error: " and the refused conversion's message.
  const char* note = "";
};

using Entries = std::vector<std::string>;

struct Script {
  const char* name;
  std::vector<Step> steps;
  // The record afterwards; not compared when absent.
  std::optional<Entries> record;
};

TEST(Desk, StepScripts) {
  const Script scripts[] = {
      {"family: a card, an edit, a near card, refusals",
       {
           // Class 1 and 3 hit; class 2 (23500) lies 44 away; class 4's nearest is 43.
           {"F123456",
            "o0 c44 o0 x13",
            "1 1 0 1 0",
            {"win2", "win1"},
            "１等 あたり、２等 おしい 44番違い、３等 あたり、４等 はずれ 13番違い"},
           // Typed over the selected number.
           {"=9", "- - - -", "1 1 0 1 0"},
           // 9 lies 10 past 999999, 91 below 100 and 2 above 07.
           {"C",
            "c10 x23491 c91 c2",
            "2 1 0 1 0",
            {},
            "１等 おしい 10番違い、２等 はずれ 23491番違い、３等 おしい 91番違い、４等 おしい "
            "2番違い"},
           {"F0",
            "- - - -",
            "2 1 0 1 0",
            {},
            "6ケタの数字を入力してください",
            "",
            "6ケタの数字を入力してください"},
           {"F$F4240",
            "- - - -",
            "2 1 0 1 0",
            {},
            "6ケタの数字を入力してください",
            "",
            "6ケタの数字を入力してください"},
           {"F12a", "- - - -", "2 1 0 1 0", {}, "", "", "error: '12a' は整数ではありません"},
           {"F", "- - - -", "2 1 0 1 0", {}, "", "", "error: '' は整数ではありません"},
           // The same number checked again counts again, and is a duplicate.
           {"F123456",
            "o0 c44 o0 x13",
            "3 2 0 2 0",
            {"win2", "win1"},
            "１等 あたり、２等 おしい 44番違い、３等 あたり、４等 はずれ 13番違い"},
       },
       Entries{"F 123456 ocox/0", "F 000009 cxcc/0", "F 123456 ocox/1"}},
      {"business: Backspace and a letter",
       {
           {"M", "- - - -", "0 0 0 0 0", {}, "ビジネスモード"},
           {"7", "x x x -", "1 0 0 0 0", {}, "１等 ２等 ３等 はずれ", "7"},
           {"2", "x x x o", "1 0 0 0 1", {"win1"}, "結果 ４等 あたり", "27"},
           {"<", "x x x -", "1 0 0 0 1", {}, "", "7"},
           {"3", "x x x x", "1 0 0 0 1", {"loss"}, "結果 すべて はずれ", "37"},
           {"a", "x x x x", "1 0 0 0 1", {}, "", "a37", "error: 'a37' は整数ではありません"},
           {"<", "x x x x", "1 0 0 0 1", {"loss"}, "", "37"},
           {"<", "x x x -", "1 0 0 0 1", {}, "", "7"},
           {"<", "- - - -", "1 0 0 0 1"},
           // Deleted by hand, the card stays counted: the next one is not.
           {"2", "x x x x", "1 0 0 0 1", {"loss"}, "結果 すべて はずれ", "2"},
           {"C", "- - - -", "1 0 0 0 1"},
           // After クリア the next first digit counts; the class-4 hit at its
           // deciding length counts again each time it is reached.
           {"7", "x x x -", "2 0 0 0 1", {}, "１等 ２等 ３等 はずれ", "7"},
           {"2", "x x x o", "2 0 0 0 2", {"win1"}, "結果 ４等 あたり", "27"},
           {"0", "x x x o", "2 0 0 0 2", {"win1"}, "", "027"},
           {"<", "x x x o", "2 0 0 0 3", {"win1"}, "", "27"},
           {"C", "- - - -", "2 0 0 0 3"},
           {"C", "- - - -", "2 0 0 0 3"},
       },
       Entries{"B *****2 xxxx/0", "B ****27 xxxo/0"}},
      {"a mode switch in the middle of a card",
       {
           {"M", "- - - -", "0 0 0 0 0", {}, "ビジネスモード"},
           {"7", "x x x -", "1 0 0 0 0", {}, "１等 ２等 ３等 はずれ", "7"},
           {"2", "x x x o", "1 0 0 0 1", {"win1"}, "結果 ４等 あたり", "27"},
           {"M", "- - - -", "1 0 0 0 1", {}, "ファミリーモード"},
           // 27 lies 28 past 999999 and 73 below 0100.
           {"F27",
            "c28 x23473 c73 o0",
            "2 0 0 0 2",
            {"win1"},
            "１等 おしい 28番違い、２等 はずれ 23473番違い、３等 おしい 73番違い、４等 あたり"},
           {"M", "- - - -", "2 0 0 0 2", {}, "ビジネスモード"},
           // 6 may still end 123456 and 3456.
           {"6", "- x - x", "3 0 0 0 2", {}, "２等 ４等 はずれ", "6"},
           {"M", "- - - -", "3 0 0 0 2", {}, "ファミリーモード"},
       },
       Entries{"B ****27 xxxo/0", "F 000027 cxco/0", "B *****6 -x-x/0"}},
      {"-1 and Reset change the tallies only",
       {
           {"F123456",
            "o0 c44 o0 x13",
            "1 1 0 1 0",
            {"win2", "win1"},
            "１等 あたり、２等 おしい 44番違い、３等 あたり、４等 はずれ 13番違い"},
           {"-", "o0 c44 o0 x13", "0 1 0 1 0", {}, "照合 0枚"},
           {"-", "o0 c44 o0 x13", "-1 1 0 1 0", {}, "照合 -1枚"},
           {"-2", "o0 c44 o0 x13", "-1 1 -1 1 0", {}, "２等 -1枚"},
           {"R", "o0 c44 o0 x13", "0 0 0 0 0", {}, "すべて 0枚"},
           {"-4", "o0 c44 o0 x13", "0 0 0 0 -1", {}, "４等 -1枚"},
           {"F123443",
            "c13 c57 c13 o0",
            "1 0 0 0 0",
            {"win1"},
            "１等 おしい 13番違い、２等 おしい 57番違い、３等 おしい 13番違い、４等 あたり"},
       },
       Entries{"F 123456 ocox/0", "F 123443 ccco/0"}},
      {"a 連番 set counts in the tallies and leaves the verdicts alone",
       {
           {"F123443",
            "c13 c57 c13 o0",
            "1 0 0 0 1",
            {"win1"},
            "１等 おしい 13番違い、２等 おしい 57番違い、３等 おしい 13番違い、４等 あたり"},
           // 123456 hits classes 1 and 3; 123427 and 123443 class 4.
           {"S123420+40",
            "c13 c57 c13 o0",
            "41 1 0 1 3",
            {"win2"},
            "連番 40枚、１等 123456、３等 123456、４等 123427 123443"},
           {"S999995+10", "c13 c57 c13 o0", "41 1 0 1 3", {}, "", "", "連番が999999を超えます"},
           {"S1+1001", "c13 c57 c13 o0", "41 1 0 1 3", {}, "", "", "枚数は1から1000までです"},
           {"S9+1", "c13 c57 c13 o0", "42 1 0 1 3", {}, "連番 1枚、あたり なし"},
       },
       std::nullopt},
      // Ours: a first digit typed over the whole card (its text selected when the
      // focus came back to the field: after -1, or from the record window) records
      // the card it replaces; the new card is not counted, as without クリア.
      {"business: a card replaced by the first digit of the next",
       {
           {"M", "- - - -", "0 0 0 0 0", {}, "ビジネスモード"},
           {"7", "x x x -", "1 0 0 0 0", {}, "１等 ２等 ３等 はずれ", "7"},
           {"2", "x x x o", "1 0 0 0 1", {"win1"}, "結果 ４等 あたり", "27"},
           {"-", "x x x o", "0 0 0 0 1", {}, "照合 0枚", "27"},
           // Said is what changed: every class was decided before.
           {"=5", "x x x x", "0 0 0 0 1", {"loss"}, "", "5"},
           // 6 may still end 123456 and 3456.
           {"=6", "- x - x", "0 0 0 0 1", {}, "", "6"},
           // Deleted by hand: the next digit is no replacement, and 6 not recorded.
           {"<", "- - - -", "0 0 0 0 1"},
           {"7", "x x x -", "0 0 0 0 1", {}, "１等 ２等 ３等 はずれ", "7"},
           {"2", "x x x o", "0 0 0 0 2", {"win1"}, "結果 ４等 あたり", "27"},
           // One digit left by deleting the other is the same card.
           {"<", "x x x -", "0 0 0 0 2", {}, "", "7"},
           {"C", "- - - -", "0 0 0 0 2"},
       },
       Entries{"B ****27 xxxo/0", "B *****5 xxxx/0", "B *****7 xxx-/0"}},
      // "a7" records the 7 typed before the letter.
      {"business: no card without a digit; a letter leaves the digits typed",
       {
           {"M", "- - - -", "0 0 0 0 0", {}, "ビジネスモード"},
           {"C", "- - - -", "0 0 0 0 0"},
           {"7", "x x x -", "1 0 0 0 0", {}, "１等 ２等 ３等 はずれ", "7"},
           {"a", "x x x -", "1 0 0 0 0", {}, "", "a7", "error: 'a7' は整数ではありません"},
           {"C", "- - - -", "1 0 0 0 0"},
           {"5", "x x x x", "2 0 0 0 0", {"loss"}, "結果 すべて はずれ", "5"},
           {"<", "- - - -", "2 0 0 0 0"},
           {"C", "- - - -", "2 0 0 0 0"},
       },
       Entries{"B *****7 xxx-/0"}},
  };
  const WinningNumbers numbers = winning(kWinning);
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    Desk desk(numbers, {}, fixed_time);
    std::size_t recorded = 0;
    for (const Step& step : script.steps) {
      SCOPED_TRACE(step.action);
      const DeskUpdate update = act(desk, step.action);
      EXPECT_EQ(columns(desk.shown()), step.columns);
      EXPECT_EQ(tallies(desk.shown()), step.tallies);
      EXPECT_EQ(update.sounds, step.sounds);
      EXPECT_EQ(update.spoken, cp932(step.said));
      EXPECT_EQ(desk.display(), step.display);
      const std::string_view note = step.note;
      if (note.starts_with("error: ")) {
        ASSERT_TRUE(update.failure.has_value());
        EXPECT_EQ(update.failure->message(), cp932(note.substr(7)));
        EXPECT_TRUE(update.message.empty());
      } else {
        EXPECT_FALSE(update.failure.has_value());
        EXPECT_EQ(update.message, cp932(note));
      }
      recorded += update.recorded;
    }
    if (script.record) {
      EXPECT_EQ(entries(desk.sitting()), *script.record);
    }
    EXPECT_EQ(recorded, desk.sitting().size());
  }
}

// Ours: numbers registered again mid-sitting. The cards checked from then on are
// filed under the new numbers, with the verdicts the desk showed, and a card
// checked under both is no duplicate.
TEST(Desk, RecordFollowsTheNumbersLoaded) {
  WinningNumbers numbers = winning(kWinning);
  Desk desk(numbers, {}, fixed_time);
  act(desk, "F123456");
  std::array<const char*, kWinningNumbers> corrected = kWinning;
  corrected[0] = "123457";
  numbers = winning(corrected);
  desk.numbers_loaded();
  act(desk, "F123456");
  EXPECT_EQ(columns(desk.shown()), "c1 c44 o0 x13");
  EXPECT_EQ(entries(desk.sitting()),
            (std::vector<std::string>{"F 123456 ocox/0", "F 123456 ccox/0"}));
  const Sitting& sitting = desk.sitting();
  EXPECT_EQ(sitting.drawing(sitting.entry(0).drawing).text,
            "123456 999999 23500 3456 0100 07 27 43");
  EXPECT_EQ(sitting.drawing(sitting.entry(1).drawing).text,
            "123457 999999 23500 3456 0100 07 27 43");
}

// A label's colours are those of the last words written to it: a narrow miss keeps
// the background, a class reopened keeps both colours, a clear whitens the
// background and keeps the font colour.
TEST(Desk, VerdictColoursAreThoseOfTheWordsWritten) {
  WinningNumbers numbers = winning(kWinning);
  Desk desk(numbers, {}, fixed_time);
  auto colours = [&desk](int k) {
    const ShownClass& column = desk.shown().classes[k];
    return std::pair(column.background, column.font);
  };
  using V = Verdict;
  act(desk, "F123456");
  EXPECT_EQ(colours(1), std::pair(V::kHit, V::kHit));
  EXPECT_EQ(colours(2), std::pair(V::kMiss, V::kClose));
  EXPECT_EQ(colours(4), std::pair(V::kMiss, V::kMiss));

  // New numbers, the field not edited: class 3 now lies 44 away.
  numbers = winning({"123456", "999999", "23500", "3500", "0100", "07", "27", "43"});
  act(desk, "C");
  EXPECT_EQ(code(desk.shown().classes[3].verdict), 'c');
  EXPECT_EQ(colours(3), std::pair(V::kHit, V::kClose));
  act(desk, "=1");
  EXPECT_EQ(colours(3), std::pair(V::kMiss, V::kClose));

  act(desk, "M");
  act(desk, "7");
  act(desk, "2");
  EXPECT_EQ(colours(4), std::pair(V::kHit, V::kHit));
  act(desk, "<");  // reopened: empty on yellow
  EXPECT_EQ(code(desk.shown().classes[4].verdict), '-');
  EXPECT_EQ(colours(4), std::pair(V::kHit, V::kHit));
  act(desk, "3");
  act(desk, "<");  // a miss reopened: empty on white
  EXPECT_EQ(colours(4), std::pair(V::kMiss, V::kMiss));
}

}  // namespace
}  // namespace tavelorin
