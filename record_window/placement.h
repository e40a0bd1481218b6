#pragma once
// Where a window that belongs to another goes when it first shows: beside it, so
// that the owner's card field, verdicts and tallies stay in sight while both are
// open.
#include <QRect>
#include <QSize>

// The outer frame, in screen coordinates, of a window that would be `preferred`
// large and may be as small as `minimum`, next to `owner` (its outer frame),
// `gap` pixels apart, within `available`:
// - the first of right, left, below and above where it lies whole at its
//   preferred size;
// - else, made smaller (never below `minimum`), on the side with the most room,
//   whole and clear of the owner;
// - else at its preferred size on the side where, moved just inside `available`,
//   it covers least of the owner.
QRect place_beside(const QRect& owner, const QSize& preferred, const QSize& minimum,
                   const QRect& available, int gap);
