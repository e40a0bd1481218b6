// Where the record window first shows: beside the main window.
#include "record_window/placement.h"

#include <gtest/gtest.h>

namespace {

TEST(Placement, BesideTheOwnerWhereItFitsElseCoveringLeast) {
  const QSize record(608, 387);  // outer size of a 600 x 360 window with a classic frame
  struct Case {
    const char* where;
    QRect available, owner;
    QPoint expected;
  };
  const Case cases[] = {
      {"right", {0, 0, 1920, 1080}, {700, 300, 453, 311}, {1161, 300}},
      {"left: no room on the right", {0, 0, 1920, 1080}, {1400, 300, 453, 311}, {784, 300}},
      {"below: no room on either side", {0, 0, 800, 1200}, {100, 100, 453, 311}, {100, 419}},
      {"above: no room below", {0, 0, 800, 1200}, {100, 800, 453, 311}, {100, 405}},
      // 1024 x 768 with the owner centred: nowhere whole. Moved inside, right covers
      // 323 x 311 of it, left 322 x 311, below 453 x 149, above 453 x 168.
      {"below, covering least", {0, 0, 1024, 768}, {286, 219, 453, 311}, {286, 381}},
      {"a panel at the top", {0, 24, 1920, 1056}, {700, 24, 453, 311}, {1161, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(place_beside(c.owner, record, c.available, 8), c.expected);
  }
}

}  // namespace
