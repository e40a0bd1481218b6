#include "platform/window_placement.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

// An available area that does not start at the origin (a panel on the left and
// at the top): left 10, top 20, right 1009, bottom 719.
const QRect kArea(10, 20, 1000, 700);

TEST(FitInside, MovesAFrameJustEnoughToLieInsideOnEverySide) {
  struct Case {
    const char* what;
    QRect frame;
    QPoint expected;  // the frame's top-left afterwards; its size never changes
  };
  const Case cases[] = {
      {"inside", {100, 100, 400, 200}, {100, 100}},
      {"touching the right and bottom edges", {610, 520, 400, 200}, {610, 520}},
      {"touching the left and top edges", {10, 20, 400, 200}, {10, 20}},
      {"past the right", {700, 100, 400, 200}, {610, 100}},
      {"past the left", {0, 100, 400, 200}, {10, 100}},
      {"past the top", {100, 5, 400, 200}, {100, 20}},
      {"past the bottom", {100, 600, 400, 200}, {100, 520}},
      {"past the right and the bottom", {900, 650, 400, 200}, {610, 520}},
      {"past the left and the top", {-50, -30, 400, 200}, {10, 20}},
      {"wider than the area: its left edge stays inside", {50, 100, 1200, 200}, {10, 100}},
      {"taller than the area: its caption stays inside", {100, 100, 400, 900}, {100, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRect fitted = fit_inside(c.frame, kArea);
    EXPECT_EQ(fitted.topLeft(), c.expected);
    EXPECT_EQ(fitted.size(), c.frame.size());
  }
}

}  // namespace
}  // namespace ui
