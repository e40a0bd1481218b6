#include "record_window/placement.h"

#include <array>
#include <limits>

#include "platform/window_placement.h"

namespace {

long long overlap(const QRect& a, const QRect& b) {
  const QRect common = a.intersected(b);
  return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

}  // namespace

QPoint place_beside(const QRect& owner, const QSize& size, const QRect& available, int gap) {
  const std::array<QPoint, 4> candidates = {
      QPoint(owner.right() + 1 + gap, owner.top()),             // right
      QPoint(owner.left() - gap - size.width(), owner.top()),   // left
      QPoint(owner.left(), owner.bottom() + 1 + gap),           // below
      QPoint(owner.left(), owner.top() - gap - size.height()),  // above
  };
  for (const QPoint& corner : candidates) {
    if (available.contains(QRect(corner, size))) return corner;
  }
  QPoint best = candidates[0];
  long long least = std::numeric_limits<long long>::max();
  for (const QPoint& corner : candidates) {
    const QRect inside = ui::fit_inside(QRect(corner, size), available);
    if (const long long covered = overlap(inside, owner); covered < least) {
      least = covered;
      best = inside.topLeft();
    }
  }
  return best;
}
