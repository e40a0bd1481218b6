#pragma once
// A window's layout as data: one row per component, in creation order (a later
// component lies above an earlier one), naming the window's member that holds it
// and the handler its event runs. build_components makes the components from the
// rows. Each window writes its table once; its layout test holds the widgets
// against a table of its own, typed from docs/window-layouts.md.
#include <QFontMetrics>
#include <QLabel>
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/accessibility.h"
#include "platform/check_box.h"
#include "platform/controls.h"
#include "platform/look.h"
#include "platform/table.h"
#include "runtime/cp932.h"

namespace ui {

// The base font of the windows, which their components inherit unless their row
// gives one.
inline constexpr Font kWindowFont{kPGothic, 12, false, kWindowText};

// Which event of the component the row's handler is bound to.
enum class Event : std::uint8_t { kNone, kClick, kChange, kEnter, kExit };

template <typename Window>
struct Component {
  using Member = std::variant<Label * Window::*, Edit * Window::*, Button * Window::*,
                              CheckBox * Window::*, Table * Window::*>;
  Member member;
  const char* name;
  int left, top, width, height;
  std::string_view text = "";     // UTF-8; the window shows it in CP932
  std::optional<Font> font = {};  // none: the window's font
  Colour background = kNoColour;
  Alignment alignment = Alignment::Left;
  bool auto_size = true;  // labels only
  int tab_order = -1;     // -1: not in the tab order
  bool tab_stop = true;
  bool read_only = false;
  int max_length = 0;  // CP932 bytes, 0: no limit
  Event event = Event::kNone;
  void (Window::*handler)() = nullptr;
  // What the component is for, read out by screen readers after its visible text.
  std::string_view description = "";
  // The name a screen reader says for a component that shows no caption of its
  // own (an edit, a table); empty for the others, whose visible text is their name.
  std::string_view accessible_name = "";
  // The button Enter presses while this component has the focus, in place of the
  // window's default button (edits only).
  Button* Window::*default_button = nullptr;
  // The window's edges it keeps its distance to in a sizeable window.
  Anchors anchors = {};
};

namespace layout_detail {

template <typename Window>
std::function<void()> bind(Window& window, void (Window::*handler)()) {
  return [&window, handler] { (window.*handler)(); };
}

template <typename Window>
QWidget* make(Window& window, const Component<Window>& row, Label* Window::*member) {
  auto* label = new Label(&window, row.name);
  window.*member = label;
  label->set_alignment(row.alignment);
  label->set_auto_size(row.auto_size);
  label->set_colour(row.background);
  label->set_text(tavelorin::cp932(row.text));
  return label;
}

template <typename Window>
QWidget* make(Window& window, const Component<Window>& row, Edit* Window::*member) {
  auto* edit = new Edit(&window, row.name);
  window.*member = edit;
  edit->set_read_only(row.read_only);
  edit->set_max_length(row.max_length);
  set_tab_stop(edit, row.tab_stop);
  edit->set_text(tavelorin::cp932(row.text));
  if (row.event == Event::kChange) edit->OnChange = bind(window, row.handler);
  if (row.event == Event::kEnter) edit->OnEnter = bind(window, row.handler);
  if (row.event == Event::kExit) edit->OnExit = bind(window, row.handler);
  return edit;
}

template <typename Window>
QWidget* make(Window& window, const Component<Window>& row, Button* Window::*member) {
  auto* button = new Button(&window, row.name);
  window.*member = button;
  button->set_caption(tavelorin::cp932(row.text));
  set_tab_stop(button, row.tab_stop);
  if (row.event == Event::kClick) button->OnClick = bind(window, row.handler);
  return button;
}

template <typename Window>
QWidget* make(Window& window, const Component<Window>& row, CheckBox* Window::*member) {
  auto* box = new CheckBox(&window, row.name);
  window.*member = box;
  box->set_caption(tavelorin::cp932(row.text));
  set_tab_stop(box, row.tab_stop);
  if (row.event == Event::kClick) box->OnClick = bind(window, row.handler);
  return box;
}

// The window gives the table its model.
template <typename Window>
QWidget* make(Window& window, const Component<Window>& row, Table* Window::*member) {
  auto* table = new Table(&window, row.name);
  window.*member = table;
  set_tab_stop(table, row.tab_stop);
  return table;
}

// A label that sizes itself starts at its layout width, or wider when the
// substitute face draws its text wider than the layout's face did (the tallies'
// "0" in a 6-pixel box), growing away from its aligned edge.
inline int fitting_width(const QWidget& widget, int layout_width) {
  const auto* label = qobject_cast<const QLabel*>(&widget);
  if (label == nullptr) return layout_width;
  return std::max(layout_width, QFontMetrics(label->font()).horizontalAdvance(label->text()));
}

}  // namespace layout_detail

// Makes the table's components in `window`, binds their handlers, gives Tab the
// table's order, and gives the edits that have one their default button.
template <typename Window, std::size_t Size>
void build_components(Window& window, const std::array<Component<Window>, Size>& table) {
  std::vector<QWidget*> tab_order;
  for (const Component<Window>& row : table) {
    QWidget* widget = std::visit(
        [&](auto member) { return layout_detail::make(window, row, member); }, row.member);
    // Fonts and geometry last: the text set above must not resize a label whose
    // layout size holds until its text first changes.
    if (row.font) set_font(widget, *row.font);
    set_description(widget, row.description);
    if (!row.accessible_name.empty()) set_accessible_name(widget, row.accessible_name);
    const int width = row.auto_size ? layout_detail::fitting_width(*widget, row.width) : row.width;
    const int left = row.alignment == Alignment::Right ? row.left + row.width - width : row.left;
    set_bounds(widget, left, row.top, width, row.height);
    if (row.anchors != Anchors{}) window.anchor(widget, row.anchors);
    if (row.tab_order >= 0) {
      const auto place = static_cast<std::size_t>(row.tab_order);
      tab_order.resize(std::max(tab_order.size(), place + 1));
      tab_order[place] = widget;
    }
  }
  for (const Component<Window>& row : table) {
    if (row.default_button == nullptr) continue;
    QWidget* field = window.template findChild<QWidget*>(QString::fromUtf8(row.name));
    window.set_default_button(field, window.*row.default_button);
  }
  // As Form::set_tab_order does with a list known when it is written.
  for (std::size_t i = 1; i < tab_order.size(); ++i) {
    QWidget::setTabOrder(tab_order[i - 1], tab_order[i]);
  }
}

}  // namespace ui
