#pragma once
// The main window's layout as data: one row per component, in creation order
// (a later component lies above an earlier one). The window is built from these
// rows, and the layout test reads the same facts back from the widgets.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "main/main.h"
#include "platform/look.h"

namespace main_layout {

// Which event of the component the row's handler is bound to.
enum class Event : std::uint8_t { kNone, kClick, kChange, kEnter };

using Member =
    std::variant<ui::Label * TfomMain::*, ui::Edit * TfomMain::*, ui::Button * TfomMain::*>;

struct Component {
  Member member;
  const char* name;
  int left, top, width, height;
  std::string_view text = "";         // UTF-8; the window shows it in CP932
  std::optional<ui::Font> font = {};  // none: the window's font
  ui::Colour background = ui::kNoColour;
  ui::Alignment alignment = ui::Alignment::Left;
  bool auto_size = true;  // labels only
  int tab_order = -1;     // -1: not in the tab order
  bool tab_stop = true;
  bool read_only = false;
  int max_length = 0;  // CP932 bytes, 0: no limit
  Event event = Event::kNone;
  void (TfomMain::*handler)() = nullptr;
};

inline constexpr int kComponents = 39;
inline constexpr int kClientWidth = 445;
inline constexpr int kClientHeight = 284;
inline constexpr std::string_view kCaption = "Tavelorin";
inline constexpr ui::Font kWindowFont{ui::kPGothic, 12, false, ui::kWindowText};

const std::array<Component, kComponents>& components();

// The accessible description of a component by its name; empty for an unknown name.
std::string_view description(std::string_view name);

// The name a screen reader says for a component that shows no caption of its own
// (the two edits); empty for the others, whose visible text is their name.
std::string_view accessible_name(std::string_view name);

// The row of a component by its name; nullptr for an unknown name.
const Component* find(std::string_view name);

// A label that sizes itself starts at its layout width, or wider when the
// substitute face draws its text wider than the layout's face did (the tallies'
// "0" in a 6-pixel box), growing away from its aligned edge.
int fitting_width(const QWidget& label, const Component& row);

}  // namespace main_layout
