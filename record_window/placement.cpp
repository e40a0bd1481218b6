#include "record_window/placement.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/window_placement.h"

namespace {

long long area(const QRect& rect) {
  return rect.isEmpty() ? 0 : static_cast<long long>(rect.width()) * rect.height();
}

enum class Side { kRight, kLeft, kBelow, kAbove };
constexpr std::array<Side, 4> kSides = {Side::kRight, Side::kLeft, Side::kBelow, Side::kAbove};

// The window's frame at `size` on one side of the owner, aligned with its top or
// left edge.
QRect beside(const QRect& owner, const QSize& size, Side side, int gap) {
  switch (side) {
    case Side::kRight:
      return {QPoint(owner.right() + 1 + gap, owner.top()), size};
    case Side::kLeft:
      return {QPoint(owner.left() - gap - size.width(), owner.top()), size};
    case Side::kBelow:
      return {QPoint(owner.left(), owner.bottom() + 1 + gap), size};
    case Side::kAbove:
      break;
  }
  return {QPoint(owner.left(), owner.top() - gap - size.height()), size};
}

// The part of `available` on one side of the owner, `gap` pixels away from it.
QRect room(const QRect& owner, const QRect& available, Side side, int gap) {
  QRect part = available;
  switch (side) {
    case Side::kRight:
      part.setLeft(owner.right() + 1 + gap);
      break;
    case Side::kLeft:
      part.setRight(owner.left() - 1 - gap);
      break;
    case Side::kBelow:
      part.setTop(owner.bottom() + 1 + gap);
      break;
    case Side::kAbove:
      part.setBottom(owner.top() - 1 - gap);
      break;
  }
  return part;
}

}  // namespace

QRect place_beside(const QRect& owner, const QSize& preferred, const QSize& minimum,
                   const QRect& available, int gap) {
  for (const Side side : kSides) {
    const QRect frame = beside(owner, preferred, side, gap);
    if (available.contains(frame)) return frame;
  }
  // Smaller, where the room on one side takes at least the minimum: the side that
  // leaves the window largest, lined up with the owner as far as it can be.
  QRect best;
  for (const Side side : kSides) {
    const QRect part = room(owner, available, side, gap);
    const QSize size = preferred.boundedTo(part.size());
    if (size.width() < minimum.width() || size.height() < minimum.height()) continue;
    const QRect frame = ui::fit_inside(beside(owner, size, side, gap), part);
    if (area(frame) > area(best)) best = frame;
  }
  if (!best.isEmpty()) return best;
  QRect least;
  long long covered_least = std::numeric_limits<long long>::max();
  for (const Side side : kSides) {
    const QRect inside = ui::fit_inside(beside(owner, preferred, side, gap), available);
    if (const long long covered = area(inside.intersected(owner)); covered < covered_least) {
      covered_least = covered;
      least = inside;
    }
  }
  return least;
}
