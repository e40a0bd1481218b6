#pragma once
// Where a window that belongs to another goes when it first shows: beside it, so
// that the owner's card field and verdicts stay in sight while both are open.
#include <QPoint>
#include <QRect>
#include <QSize>

// The top-left corner, in screen coordinates, of a window of outer size `size`
// next to `owner` (its outer frame), `gap` pixels apart, within `available`: the
// first of right, left, below and above where it lies whole; where none does, the
// one that, moved just inside `available`, covers least of the owner.
QPoint place_beside(const QRect& owner, const QSize& size, const QRect& available, int gap);
