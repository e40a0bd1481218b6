#pragma once
// The main window's layout as data: one row per component, in creation order
// (a later component lies above an earlier one). The window is built from these
// rows; the layout test holds the widgets against a table of its own.
#include <array>
#include <string_view>

#include "main/main.h"
#include "platform/layout_table.h"

namespace main_layout {

using Component = ui::Component<TfomMain>;

inline constexpr int kComponents = 39;
inline constexpr int kClientWidth = 445;
inline constexpr int kClientHeight = 284;
inline constexpr std::string_view kCaption = "Tavelorin";

const std::array<Component, kComponents>& components();

// The row of a component by its name; nullptr for an unknown name.
const Component* find(std::string_view name);

}  // namespace main_layout
