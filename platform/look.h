#pragma once
// Colours and fonts as the window layouts give them.
#include <cstdint>
#include <string_view>

namespace ui {

// A colour of a layout: an RGB value, one of the two system colours the layouts
// use, or none (a label without a background of its own shows its window's).
struct Colour {
  enum class Kind : std::uint8_t { Rgb, ButtonFace, WindowText, None };
  Kind kind = Kind::None;
  std::uint32_t rgb = 0;  // 0xRRGGBB, for Kind::Rgb

  static constexpr Colour from_rgb(std::uint32_t value) { return {Kind::Rgb, value}; }
  friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

inline constexpr Colour kNoColour{};
inline constexpr Colour kButtonFace{Colour::Kind::ButtonFace, 0};
inline constexpr Colour kWindowText{Colour::Kind::WindowText, 0};
inline constexpr Colour kBlack = Colour::from_rgb(0x000000);
inline constexpr Colour kWhite = Colour::from_rgb(0xFFFFFF);
inline constexpr Colour kRed = Colour::from_rgb(0xFF0000);
inline constexpr Colour kLime = Colour::from_rgb(0x00FF00);
inline constexpr Colour kYellow = Colour::from_rgb(0xFFFF00);
inline constexpr Colour kTeal = Colour::from_rgb(0x008080);
inline constexpr Colour kPurple = Colour::from_rgb(0x800080);
inline constexpr Colour kGrey = Colour::from_rgb(0x808080);

// The Windows face names the layouts use, and the Japanese Gothic faces Debian
// ships in their roles (fonts-ipafont-gothic). The layer hands Qt the installed
// face: asked for a family it does not have, Qt has fontconfig work out a whole
// fallback list before it tries a substitute.
inline constexpr std::string_view kPGothic = "ＭＳ Ｐゴシック";  // proportional
inline constexpr std::string_view kGothic = "ＭＳ ゴシック";     // monospaced
inline constexpr std::string_view kPGothicInstalled = "IPAPGothic";
inline constexpr std::string_view kGothicInstalled = "IPAGothic";

// The installed face that stands for a layout's face; any other face as it is.
constexpr std::string_view installed_face(std::string_view face) {
  if (face == kPGothic) return kPGothicInstalled;
  if (face == kGothic) return kGothicInstalled;
  return face;
}

struct Font {
  std::string_view face = kPGothic;  // UTF-8
  int pixel_height = 12;
  bool bold = false;
  Colour colour = kWindowText;
};

enum class Alignment : std::uint8_t { Left, Right, Centre };

// The edges of its window that a component keeps its distance to as the window is
// resized: anchored left and right it grows with the window's width, anchored
// right alone it moves with the right edge; likewise top and bottom.
struct Anchors {
  bool left = true, top = true, right = false, bottom = false;
  friend constexpr bool operator==(const Anchors&, const Anchors&) = default;
};

}  // namespace ui
