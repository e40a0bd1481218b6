// Where the record window first shows: beside the main window.
#include "record_window/placement.h"

#include <gtest/gtest.h>

namespace {

TEST(Placement, BesideTheOwnerWhereItFitsElseSmallerElseCoveringLeast) {
  const QSize record(608, 387);    // outer size of a 600 x 360 window with a classic frame
  const QSize smallest(408, 227);  // of 400 x 200
  struct Case {
    const char* where;
    QRect available, owner;
    QRect expected;
  };
  // The main window (445 x 284, outer 453 x 307) centred on the screen, as it
  // first shows, puts its outer frame at (456, 218) on 1366 x 768 and (285, 218)
  // on 1024 x 768.
  const Case cases[] = {
      {"right", {0, 0, 1920, 1080}, {700, 300, 453, 311}, {1161, 300, 608, 387}},
      {"left: no room on the right",
       {0, 0, 1920, 1080},
       {1400, 300, 453, 311},
       {784, 300, 608, 387}},
      {"below: no room on either side",
       {0, 0, 800, 1200},
       {100, 100, 453, 311},
       {100, 419, 608, 387}},
      {"above: no room below", {0, 0, 800, 1200}, {100, 800, 453, 311}, {100, 405, 608, 387}},
      {"a panel at the top", {0, 24, 1920, 1056}, {700, 24, 453, 311}, {1161, 24, 608, 387}},
      // Right of it 1366 - 917 = 449 pixels, left 456 - 8 = 448: narrower, on the right.
      {"1366 x 768: narrower on the right",
       {0, 0, 1366, 768},
       {456, 218, 453, 307},
       {917, 218, 449, 387}},
      // No side 408 wide; below 768 - 533 = 235 high, above 218 - 8 = 210.
      {"1024 x 768: lower, below", {0, 0, 1024, 768}, {285, 218, 453, 307}, {285, 533, 608, 235}},
      // Nowhere the smallest fits: moved inside, right covers 431 x 311 of the
      // owner, left 438 x 311, below 453 x 248, above 453 x 237.
      {"800 x 600: above, covering least",
       {0, 0, 800, 600},
       {170, 150, 453, 311},
       {170, 0, 608, 387}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(place_beside(c.owner, record, smallest, c.available, 8), c.expected);
  }
}

}  // namespace
