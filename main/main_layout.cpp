// The main window's components and the code that builds them.
#include "main/main_layout.h"

#include <QFontMetrics>
#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/accessibility.h"
#include "runtime/cp932.h"

namespace main_layout {
namespace {

using ui::Alignment;
using ui::Font;
using ui::kPGothic;

constexpr Font kModeFont{kPGothic, 21, true, ui::kRed};
constexpr Font kNumberFont{kPGothic, 27, false, ui::kBlack};
constexpr Font kHintFont{kPGothic, 15, false, ui::kWindowText};
constexpr Font kHeadingFont{kPGothic, 19, false, ui::kYellow};
constexpr Font kVerdictFont{kPGothic, 21, true, ui::kBlack};

using T = TfomMain;

// One component a row reads better than one field a line.
// clang-format off
constexpr Component heading(ui::Label* T::*member, const char* name, int left,
                            std::string_view text) {
  return {.member = member, .name = name, .left = left, .top = 120, .width = 32, .height = 19,
          .text = text, .font = kHeadingFont, .background = ui::kTeal};
}

constexpr Component verdict(ui::Label* T::*member, const char* name, int left) {
  return {.member = member, .name = name, .left = left, .top = 144, .width = 80, .height = 30,
          .font = kVerdictFont, .background = ui::kWhite, .alignment = Alignment::Centre,
          .auto_size = false};
}

// A right-aligned auto-size label in the distance or tally row: it keeps its
// right edge (left + width) as its number grows.
constexpr Component right_label(ui::Label* T::*member, const char* name, int left, int top,
                                int width, std::string_view text = "") {
  return {.member = member, .name = name, .left = left, .top = top, .width = width, .height = 12,
          .text = text, .alignment = Alignment::Right};
}

constexpr Component left_label(ui::Label* T::*member, const char* name, int left, int top,
                               int width, std::string_view text) {
  return {.member = member, .name = name, .left = left, .top = top, .width = width, .height = 12,
          .text = text};
}

// A "-1" correction button: reached by mouse only.
constexpr Component minus_one(ui::Button* T::*member, const char* name, int left, int tab_order,
                              void (T::*handler)()) {
  return {.member = member, .name = name, .left = left, .top = 232, .width = 17, .height = 17,
          .text = "-1", .tab_order = tab_order, .tab_stop = false, .event = Event::kClick,
          .handler = handler};
}

constexpr std::array<Component, kComponents> kTable = {{
    {.member = &T::lblMode, .name = "lblMode", .left = 32, .top = 8, .width = 145, .height = 21,
     .text = "ファミリーモード", .font = kModeFont, .background = ui::kLime},
    {.member = &T::btnMode, .name = "btnMode", .left = 360, .top = 16, .width = 75, .height = 25,
     .text = "モード切替(&M)", .tab_order = 8, .event = Event::kClick,
     .handler = &T::btnModeClick},
    // Created before edtNum, so that edtNum lies above it.
    {.member = &T::edtNum2, .name = "edtNum2", .left = 112, .top = 48, .width = 100, .height = 35,
     .font = kNumberFont, .tab_order = 9, .tab_stop = false, .read_only = true,
     .event = Event::kEnter, .handler = &T::edtNum2Enter},
    {.member = &T::edtNum, .name = "edtNum", .left = 112, .top = 48, .width = 100, .height = 35,
     .font = kNumberFont, .tab_order = 0, .max_length = 6, .event = Event::kChange,
     .handler = &T::edtNumChange},
    {.member = &T::lblHint, .name = "lblHint", .left = 224, .top = 48, .width = 110, .height = 15,
     .text = "6桁の数字を入力", .font = kHintFont},
    {.member = &T::btnGo, .name = "btnGo", .left = 296, .top = 80, .width = 75, .height = 25,
     .text = "実行(&G)", .tab_order = 1, .event = Event::kClick, .handler = &T::btnGoClick},
    {.member = &T::btnNumber, .name = "btnNumber", .left = 360, .top = 48, .width = 75,
     .height = 25, .text = "当選番号登録", .tab_order = 10, .event = Event::kClick,
     .handler = &T::btnNumberClick},
    heading(&T::lbl1tou, "lbl1tou", 69, "１等"),
    heading(&T::lbl2tou, "lbl2tou", 161, "２等"),
    heading(&T::lbl3tou, "lbl3tou", 252, "３等"),
    heading(&T::lbl4tou, "lbl4tou", 344, "４等"),
    verdict(&T::lblGng1, "lblGng1", 64),
    verdict(&T::lblGng2, "lblGng2", 155),
    verdict(&T::lblGng3, "lblGng3", 245),
    verdict(&T::lblGng4, "lblGng4", 336),
    right_label(&T::lblSa1num, "lblSa1num", 73, 192, 39),
    left_label(&T::lblSa1, "lblSa1", 112, 192, 35, "番違い"),
    right_label(&T::lblSa2num, "lblSa2num", 171, 192, 30),
    left_label(&T::lblSa2, "lblSa2", 203, 192, 35, "番違い"),
    {.member = &T::lblSa3num, .name = "lblSa3num", .left = 273, .top = 192, .width = 15,
     .height = 12, .background = ui::kButtonFace, .alignment = Alignment::Right},
    left_label(&T::lblSa3, "lblSa3", 293, 192, 35, "番違い"),
    right_label(&T::lblSa4num, "lblSa4num", 372, 192, 12),
    left_label(&T::lblSa4, "lblSa4", 384, 192, 35, "番違い"),
    right_label(&T::lblSumCount, "lblSumCount", 43, 216, 6, "0"),
    right_label(&T::lblMai, "lblMai", 49, 216, 24, "枚中"),
    right_label(&T::lblCount1, "lblCount1", 128, 216, 6, "0"),
    right_label(&T::lblMai1, "lblMai1", 134, 216, 12, "枚"),
    right_label(&T::lblCount2, "lblCount2", 222, 216, 6, "0"),
    right_label(&T::lblMai2, "lblMai2", 228, 216, 12, "枚"),
    right_label(&T::lblCount3, "lblCount3", 312, 216, 6, "0"),
    right_label(&T::lblMai3, "lblMai3", 318, 216, 12, "枚"),
    right_label(&T::lblCount4, "lblCount4", 403, 216, 6, "0"),
    right_label(&T::lblMai4, "lblMai4", 409, 216, 12, "枚"),
    minus_one(&T::btnAll_1, "btnAll_1", 32, 2, &T::btnAll_1Click),
    minus_one(&T::btn1_1, "btn1_1", 120, 3, &T::btn1_1Click),
    minus_one(&T::btn2_1, "btn2_1", 211, 4, &T::btn2_1Click),
    minus_one(&T::btn3_1, "btn3_1", 301, 5, &T::btn3_1Click),
    minus_one(&T::btn4_1, "btn4_1", 392, 6, &T::btn4_1Click),
    {.member = &T::btnReset, .name = "btnReset", .left = 16, .top = 256, .width = 50,
     .height = 17, .text = "Reset(&R)", .tab_order = 7, .tab_stop = false,
     .event = Event::kClick, .handler = &T::btnResetClick},
}};
// clang-format on

// What each component is for, read out by screen readers after its visible text.
constexpr std::pair<std::string_view, std::string_view> kDescriptions[] = {
    {"lblMode", "いまのモード"},
    {"btnMode", "ファミリーモードとビジネスモードを切り替える"},
    {"edtNum2", "一の位から入力した番号を正しい順に表示する欄"},
    {"edtNum", "くじの番号を入力する欄"},
    {"lblHint", "入力のしかた"},
    {"btnGo", "番号を照合する、またはビジネスモードで入力を消す"},
    {"btnNumber", "当選番号を登録する"},
    {"lbl1tou", "1等の列の見出し"},
    {"lbl2tou", "2等の列の見出し"},
    {"lbl3tou", "3等の列の見出し"},
    {"lbl4tou", "4等の列の見出し"},
    {"lblGng1", "1等の判定"},
    {"lblGng2", "2等の判定"},
    {"lblGng3", "3等の判定"},
    {"lblGng4", "4等の判定"},
    {"lblSa1num", "1等の当選番号までの差"},
    {"lblSa1", "1等の差の単位"},
    {"lblSa2num", "2等の当選番号までの差"},
    {"lblSa2", "2等の差の単位"},
    {"lblSa3num", "3等の当選番号までの差"},
    {"lblSa3", "3等の差の単位"},
    {"lblSa4num", "4等の当選番号までの差"},
    {"lblSa4", "4等の差の単位"},
    {"lblSumCount", "照合したくじの枚数"},
    {"lblMai", "照合した枚数の単位"},
    {"lblCount1", "1等のあたりの枚数"},
    {"lblMai1", "1等のあたりの枚数の単位"},
    {"lblCount2", "2等のあたりの枚数"},
    {"lblMai2", "2等のあたりの枚数の単位"},
    {"lblCount3", "3等のあたりの枚数"},
    {"lblMai3", "3等のあたりの枚数の単位"},
    {"lblCount4", "4等のあたりの枚数"},
    {"lblMai4", "4等のあたりの枚数の単位"},
    {"btnAll_1", "照合した枚数を1枚減らす"},
    {"btn1_1", "1等のあたりの枚数を1枚減らす"},
    {"btn2_1", "2等のあたりの枚数を1枚減らす"},
    {"btn3_1", "3等のあたりの枚数を1枚減らす"},
    {"btn4_1", "4等のあたりの枚数を1枚減らす"},
    {"btnReset", "すべての枚数を0に戻す"},
};

// The edits show no caption; a screen reader says these names for them.
constexpr std::pair<std::string_view, std::string_view> kAccessibleNames[] = {
    {"edtNum", "くじの番号"},
    {"edtNum2", "正しい順の番号"},
};

constexpr std::size_t count_tab_ordered() {
  std::size_t count = 0;
  for (const Component& row : kTable) count += row.tab_order >= 0 ? 1 : 0;
  return count;
}
constexpr std::size_t kTabOrdered = count_tab_ordered();

}  // namespace

const std::array<Component, kComponents>& components() { return kTable; }

std::string_view description(std::string_view name) {
  for (const auto& [component, text] : kDescriptions) {
    if (component == name) return text;
  }
  return {};
}

std::string_view accessible_name(std::string_view name) {
  for (const auto& [component, text] : kAccessibleNames) {
    if (component == name) return text;
  }
  return {};
}

const Component* find(std::string_view name) {
  for (const Component& row : kTable) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Plain Qt: the layer's labels fit their text only when it changes.
int fitting_width(const QWidget& widget, const Component& row) {
  const auto* label = qobject_cast<const QLabel*>(&widget);
  if (label == nullptr) return row.width;
  return std::max(row.width, QFontMetrics(label->font()).horizontalAdvance(label->text()));
}

}  // namespace main_layout

namespace {

using main_layout::Component;
using main_layout::Event;

std::function<void()> bind(TfomMain& form, void (TfomMain::*handler)()) {
  return [&form, handler] { (form.*handler)(); };
}

QWidget* build(TfomMain& form, const Component& row, ui::Label* TfomMain::*member) {
  auto* label = new ui::Label(&form, row.name);
  form.*member = label;
  label->set_alignment(row.alignment);
  label->set_auto_size(row.auto_size);
  label->set_colour(row.background);
  label->set_text(tavelorin::cp932(row.text));
  return label;
}

QWidget* build(TfomMain& form, const Component& row, ui::Edit* TfomMain::*member) {
  auto* edit = new ui::Edit(&form, row.name);
  form.*member = edit;
  edit->set_read_only(row.read_only);
  edit->set_max_length(row.max_length);
  set_tab_stop(edit, row.tab_stop);
  edit->set_text(tavelorin::cp932(row.text));
  if (row.event == Event::kChange) edit->OnChange = bind(form, row.handler);
  if (row.event == Event::kEnter) edit->OnEnter = bind(form, row.handler);
  return edit;
}

QWidget* build(TfomMain& form, const Component& row, ui::Button* TfomMain::*member) {
  auto* button = new ui::Button(&form, row.name);
  form.*member = button;
  button->set_caption(tavelorin::cp932(row.text));
  set_tab_stop(button, row.tab_stop);
  if (row.event == Event::kClick) button->OnClick = bind(form, row.handler);
  return button;
}

}  // namespace

void TfomMain::build_layout() {
  using namespace main_layout;
  set_caption(tavelorin::cp932(kCaption));
  set_client_size(kClientWidth, kClientHeight);
  set_fixed_border();
  set_centred_at_first_show(true);
  set_window_font(kWindowFont);
  set_background(ui::kButtonFace);

  std::array<QWidget*, kTabOrdered> tab_order{};
  for (const Component& row : components()) {
    QWidget* widget =
        std::visit([&](auto member) { return build(*this, row, member); }, row.member);
    // Fonts and geometry last: the text set above must not resize a label whose
    // layout size holds until its text first changes.
    if (row.font) ui::set_font(widget, *row.font);
    ui::set_description(widget, main_layout::description(row.name));
    if (const auto name = main_layout::accessible_name(row.name); !name.empty()) {
      ui::set_accessible_name(widget, name);
    }
    const int width = row.auto_size ? main_layout::fitting_width(*widget, row) : row.width;
    const int left =
        row.alignment == ui::Alignment::Right ? row.left + row.width - width : row.left;
    ui::set_bounds(widget, left, row.top, width, row.height);
    if (row.tab_order >= 0) tab_order.at(static_cast<std::size_t>(row.tab_order)) = widget;
  }
  [&]<std::size_t... I>(std::index_sequence<I...>) { set_tab_order({tab_order[I]...}); }
  (std::make_index_sequence<kTabOrdered>{});
  set_default_button(btnGo);
  set_first_focus(edtNum);
}
