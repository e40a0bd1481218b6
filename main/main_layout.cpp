// The main window's components.
#include "main/main_layout.h"

namespace main_layout {
namespace {

using ui::Alignment;
using ui::Event;
using ui::Font;
using ui::kPGothic;

// All five fonts are the PGothic family at different sizes. look_of in main.cpp reads kModeFont's
// colour back through find as family mode's lblMode font colour. kVerdictFont's colour is only the
// starting one, since show_columns sets each verdict's font colour from the desk.
constexpr Font kModeFont{kPGothic, 21, true, ui::kRed};
constexpr Font kNumberFont{kPGothic, 27, false, ui::kBlack};
constexpr Font kHintFont{kPGothic, 15, false, ui::kWindowText};
constexpr Font kHeadingFont{kPGothic, 19, false, ui::kYellow};
constexpr Font kVerdictFont{kPGothic, 21, true, ui::kBlack};

using T = TfomMain;

// One component a row reads better than one field a line.
// clang-format off
constexpr Component heading(ui::Label* T::*member, const char* name, int left,
                            std::string_view text, std::string_view description) {
  // The four column headings differ only in left edge, text and description: each sits at top 120,
  // 32 by 19, on teal. Their left edges 69, 161, 252 and 344 lie a few pixels right of the verdict
  // boxes beneath them.
  return {.member = member, .name = name, .left = left, .top = 120, .width = 32, .height = 19,
          .text = text, .font = kHeadingFont, .background = ui::kTeal,
          .description = description};
}

constexpr Component verdict(ui::Label* T::*member, const char* name, int left,
                            std::string_view description) {
  // Verdict boxes do not auto-size, so a centred verdict of any length stays in the same 80 by 30
  // box. Their white background is only the first look, because show_columns recolours them from
  // the desk on every render.
  return {.member = member, .name = name, .left = left, .top = 144, .width = 80, .height = 30,
          .font = kVerdictFont, .background = ui::kWhite, .alignment = Alignment::Centre,
          .auto_size = false, .description = description};
}

// A right-aligned auto-size label in the distance or tally row: it keeps its
// right edge (left + width) as its number grows.
constexpr Component right_label(ui::Label* T::*member, const char* name, int left, int top,
                                int width, std::string_view text, std::string_view description) {
  // Neighbours are placed edge to edge. lblSumCount at 43 with width 6 ends at 49, where lblMai
  // begins, and lblCount1 at 128 ends at 134, where lblMai1 begins, so a growing count widens
  // leftwards instead of into its unit.
  return {.member = member, .name = name, .left = left, .top = top, .width = width, .height = 12,
          .text = text, .alignment = Alignment::Right, .description = description};
}

constexpr Component left_label(ui::Label* T::*member, const char* name, int left, int top,
                               int width, std::string_view text, std::string_view description) {
  // With the default alignment a unit label keeps its left edge. lblSa1 at 112 starts where
  // lblSa1num (73 plus 39) ends, and lblSa4 at 384 starts where lblSa4num (372 plus 12) ends.
  return {.member = member, .name = name, .left = left, .top = top, .width = width, .height = 12,
          .text = text, .description = description};
}

// A "-1" correction button: reached by mouse only.
constexpr Component minus_one(ui::Button* T::*member, const char* name, int left, int tab_order,
                              void (T::*handler)(), std::string_view description) {
  // All five sit at top 232 as 17-pixel squares. Their tab orders 2 to 6 still hold their places
  // between btnGo at 1 and btnReset at 7, even with tab_stop off.
  return {.member = member, .name = name, .left = left, .top = 232, .width = 17, .height = 17,
          .text = "-1", .tab_order = tab_order, .tab_stop = false, .event = Event::kClick,
          .handler = handler, .description = description};
}

// The table has 39 rows, as kComponents says; btnRecord is not among them, because
// build_record_button adds it afterwards. edtNum2 and edtNum share the bounds 112, 48, 100 by 35.
// In business mode look_of shrinks edtNum to one pixel at that corner, so the read-only edtNum2
// shows, and its enter event hands focus back to edtNum. lblSa3num has a row of its own for its
// button-face background, which right_label leaves unset.
constexpr std::array<Component, kComponents> kTable = {{
    {.member = &T::lblMode, .name = "lblMode", .left = 32, .top = 8, .width = 145, .height = 21,
     .text = tavelorin::mode_name(tavelorin::Mode::kFamily), .font = kModeFont,
     .background = ui::kLime, .description = "いまのモード"},
    {.member = &T::btnMode, .name = "btnMode", .left = 360, .top = 16, .width = 75, .height = 25,
     .text = "モード切替(&M)", .tab_order = 8, .event = Event::kClick,
     .handler = &T::btnModeClick, .description = "ファミリーモードとビジネスモードを切り替える"},
    // Created before edtNum, so that edtNum lies above it.
    {.member = &T::edtNum2, .name = "edtNum2", .left = 112, .top = 48, .width = 100, .height = 35,
     .font = kNumberFont, .tab_order = 9, .tab_stop = false, .read_only = true,
     .event = Event::kEnter, .handler = &T::edtNum2Enter,
     .description = "一の位から入力した番号を正しい順に表示する欄",
     .accessible_name = "正しい順の番号"},
    {.member = &T::edtNum, .name = "edtNum", .left = 112, .top = 48, .width = 100, .height = 35,
     .font = kNumberFont, .tab_order = 0, .max_length = 6, .event = Event::kChange,
     .handler = &T::edtNumChange,
     .description = "くじの番号を入力する欄", .accessible_name = "くじの番号"},
    {.member = &T::lblHint, .name = "lblHint", .left = 224, .top = 48, .width = 110, .height = 15,
     .text = "6桁の数字を入力", .font = kHintFont,
     .description = "入力のしかた"},
    {.member = &T::btnGo, .name = "btnGo", .left = 296, .top = 80, .width = 75, .height = 25,
     .text = "実行(&G)", .tab_order = 1, .event = Event::kClick, .handler = &T::btnGoClick,
     .description = "番号を照合する、またはビジネスモードで入力を消す"},
    {.member = &T::btnNumber, .name = "btnNumber", .left = 360, .top = 48, .width = 75,
     .height = 25, .text = "当選番号登録", .tab_order = 10, .event = Event::kClick,
     .handler = &T::btnNumberClick,
     .description = "当選番号を登録する"},
    heading(&T::lbl1tou, "lbl1tou", 69, tavelorin::kClassHeadings[1], "1等の列の見出し"),
    heading(&T::lbl2tou, "lbl2tou", 161, tavelorin::kClassHeadings[2], "2等の列の見出し"),
    heading(&T::lbl3tou, "lbl3tou", 252, tavelorin::kClassHeadings[3], "3等の列の見出し"),
    heading(&T::lbl4tou, "lbl4tou", 344, tavelorin::kClassHeadings[4], "4等の列の見出し"),
    verdict(&T::lblGng1, "lblGng1", 64, "1等の判定"),
    verdict(&T::lblGng2, "lblGng2", 155, "2等の判定"),
    verdict(&T::lblGng3, "lblGng3", 245, "3等の判定"),
    verdict(&T::lblGng4, "lblGng4", 336, "4等の判定"),
    right_label(&T::lblSa1num, "lblSa1num", 73, 192, 39, "", "1等の当選番号までの差"),
    left_label(&T::lblSa1, "lblSa1", 112, 192, 35, tavelorin::kDistanceUnit, "1等の差の単位"),
    right_label(&T::lblSa2num, "lblSa2num", 171, 192, 30, "", "2等の当選番号までの差"),
    left_label(&T::lblSa2, "lblSa2", 203, 192, 35, tavelorin::kDistanceUnit, "2等の差の単位"),
    {.member = &T::lblSa3num, .name = "lblSa3num", .left = 273, .top = 192, .width = 15,
     .height = 12, .background = ui::kButtonFace, .alignment = Alignment::Right,
     .description = "3等の当選番号までの差"},
    left_label(&T::lblSa3, "lblSa3", 293, 192, 35, tavelorin::kDistanceUnit, "3等の差の単位"),
    right_label(&T::lblSa4num, "lblSa4num", 372, 192, 12, "", "4等の当選番号までの差"),
    left_label(&T::lblSa4, "lblSa4", 384, 192, 35, tavelorin::kDistanceUnit, "4等の差の単位"),
    right_label(&T::lblSumCount, "lblSumCount", 43, 216, 6, "0", "照合したくじの枚数"),
    right_label(&T::lblMai, "lblMai", 49, 216, 24, "枚中", "照合した枚数の単位"),
    right_label(&T::lblCount1, "lblCount1", 128, 216, 6, "0", "1等のあたりの枚数"),
    right_label(&T::lblMai1, "lblMai1", 134, 216, 12, "枚", "1等のあたりの枚数の単位"),
    right_label(&T::lblCount2, "lblCount2", 222, 216, 6, "0", "2等のあたりの枚数"),
    right_label(&T::lblMai2, "lblMai2", 228, 216, 12, "枚", "2等のあたりの枚数の単位"),
    right_label(&T::lblCount3, "lblCount3", 312, 216, 6, "0", "3等のあたりの枚数"),
    right_label(&T::lblMai3, "lblMai3", 318, 216, 12, "枚", "3等のあたりの枚数の単位"),
    right_label(&T::lblCount4, "lblCount4", 403, 216, 6, "0", "4等のあたりの枚数"),
    right_label(&T::lblMai4, "lblMai4", 409, 216, 12, "枚", "4等のあたりの枚数の単位"),
    minus_one(&T::btnAll_1, "btnAll_1", 32, 2, &T::btnAll_1Click,
              "照合した枚数を1枚減らす"),
    minus_one(&T::btn1_1, "btn1_1", 120, 3, &T::btn1_1Click,
              "1等のあたりの枚数を1枚減らす"),
    minus_one(&T::btn2_1, "btn2_1", 211, 4, &T::btn2_1Click,
              "2等のあたりの枚数を1枚減らす"),
    minus_one(&T::btn3_1, "btn3_1", 301, 5, &T::btn3_1Click,
              "3等のあたりの枚数を1枚減らす"),
    minus_one(&T::btn4_1, "btn4_1", 392, 6, &T::btn4_1Click,
              "4等のあたりの枚数を1枚減らす"),
    {.member = &T::btnReset, .name = "btnReset", .left = 16, .top = 256, .width = 50,
     .height = 17, .text = "Reset(&R)", .tab_order = 7, .tab_stop = false,
     .event = Event::kClick, .handler = &T::btnResetClick,
     .description = "すべての枚数を0に戻す"},
}};
// clang-format on

}  // namespace

// Hands ui::build_components the whole constexpr table in creation order, so every caller reads
// the same rows.
const std::array<Component, kComponents>& components() { return kTable; }

// A linear scan of the rows for the first whose name matches. look_of reads edtNum, btnGo, lblMode
// and lblHint through it when its statics are built, and show_mode_look reads edtNum on each mode
// switch.
const Component* find(std::string_view name) {
  for (const Component& row : kTable) {
    if (name == row.name) return &row;
  }
  // Both callers in main.cpp dereference the row at once, so those four names must stay in the
  // table.
  return nullptr;
}

}  // namespace main_layout
