// The navigator's fix: the position where one line of each of two station
// pairs crosses, from the readings of the two lattices (a line number, with a
// fractional lane, per pair). Plane model: ranges are grid distances.
#pragma once

#include <vector>

#include "geometry/lattice.h"

namespace hg::geometry {

// The value a reading stands for: range from A minus range from B, in metres
// (line G: G·W − Dab, W and Dab in km).
double readingRangeDifference(const grid::RunValues& pair, double line);

// The reading at a point: its line number with the fraction of its lane.
double readingAt(const grid::RunValues& pair, GroundPoint p);

// Every point where line `first` of the first pair crosses line `second` of
// the second pair, nearest the sheet's centre first; none when they do not
// cross. Each holds both range differences to a micrometre.
std::vector<GroundPoint> positionFix(const grid::RunValues& firstPair, double first,
                                     const grid::RunValues& secondPair, double second);

// The same crossings, nearest the sheet's centre first, found in closed form
// when the two pairs share their master (a chain's chart): with the range r
// from the master, each reading is a straight line in the plane, and the
// master's range circle leaves a quadratic in r. Each crossing is settled by
// Newton's method to a micrometre. Pairs with different masters, or masters
// and slaves on one straight line, are searched as positionFix searches.
std::vector<GroundPoint> chainFix(const grid::RunValues& firstPair, double first, const grid::RunValues& secondPair,
                                  double second);

}  // namespace hg::geometry
