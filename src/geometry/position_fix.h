// SPDX-License-Identifier: MIT
// The navigator's fix: the position where one line of each of two station
// pairs crosses, from the readings of the two lattices (a line number, with a
// fractional lane, per pair). Plane model: ranges are grid distances.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/chart.h"
#include "geometry/georeference.h"
#include "geometry/lattice.h"
#include "numeric/failure.h"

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

// A reading as typed: a line number with an optional fraction of its lane,
// finite, "." whatever the locale, spaces around it allowed; nothing when the
// text is none.
std::optional<double> readingValue(std::string_view text);

// One crossing of the readings' lines, by named column.
struct FixRow {
  double x = 0, y = 0;               // grid metres (X northing, Y easting)
  double north_cm = 0, east_cm = 0;  // on the printed sheet, from its south and west edges
  std::optional<double> lat, lon;    // WGS 84 degrees, where the sheet's place is known
  std::optional<double> drms2_m;  // 2drms of the fix for the readings' error, metres (inf on a baseline's extension)
  std::optional<double> angle_deg;  // crossing angle of the first two pairs' lines, degrees
};

// The search for the true lines' crossings from the plane ones, or why it
// failed.
using TrueFixSearch = std::function<Outcome<std::vector<GroundPoint>>(
    const grid::RunValues& firstPair, double first, const grid::RunValues& secondPair, double second,
    const std::vector<GroundPoint>& planeCrossings)>;

// The positions where the chart's lines cross for `readings` (a line number
// per pair from the first, at least two): grid metres, cm on the sheet,
// latitude and longitude with `place`, and how good each fix is for readings
// `sigma` lanes off. `derived` holds each pair's values as the plane
// calculation derived them; with `trueFix` the true lines' crossings, sought
// from the plane ones. Every crossing, nearest the sheet first; a third
// reading picks among them. Throws FailureError (a numeric::Error) when the lines do not
// cross, or with the true search's failure.
std::vector<FixRow> fixRows(const Chart& chart, const std::vector<grid::RunValues>& derived,
                            const std::vector<double>& readings, double sigma, const Georeference* place,
                            const TrueFixSearch& trueFix = {});
// The same crossings, nearest the sheet's centre first, found in closed form
// when the two pairs share their master (a chain's chart): with the range r
// from the master, each reading is a straight line in the plane, and the
// master's range circle leaves a quadratic in r. Each crossing is settled by
// Newton's method to a micrometre. Pairs with different masters, or masters
// and slaves on one straight line, are searched as positionFix searches.
std::vector<GroundPoint> chainFix(const grid::RunValues& firstPair, double first, const grid::RunValues& secondPair,
                                  double second);

}  // namespace hg::geometry
