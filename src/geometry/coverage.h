// SPDX-License-Identifier: MIT
// How good a fix is at a point of the chain's cover, in the plane model
// (ranges are grid distances). For pair i with wavelength Wi the reading in
// lanes is Li = (|P − A| − |P − Bi| + Di) / Wi; its gradient
//   gi = ((P − A)/|P − A| − (P − Bi)/|P − Bi|) / Wi   (lanes per metre)
// is across the pair's lines, and the lane is 1/|gi| wide on the ground. With
// readings in error by σ lanes (independent, equal for every pair) and H the
// matrix of the gradients of the pairs read, the position's covariance is
// σ²(HᵀH)⁻¹ and its 2drms is 2√trace. The crossing angle of two pairs is the
// angle between their lines, that is between g1 and g2, folded to 0–90°.
//
// Where the pairs cannot fix a position (a station, a baseline's extension
// where the lanes are infinitely wide, lines that run together) the 2drms and
// the lane width are infinite and the angle has no value: never NaN.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "geometry/chart.h"

namespace hg::geometry {

// One pair of the chain as the coverage sees it.
struct CoveragePair {
  GroundPoint master, slave;
  double wavelength = 0;  // metres
};

CoveragePair coveragePair(const grid::RunValues& values);

// The chart's pairs a fix uses: the first two, or all of them.
std::vector<CoveragePair> coveragePairs(const Chart& chart, bool all);

// The gradient of the pair's reading, lanes per metre; nothing at a station.
std::optional<GroundPoint> laneGradient(const CoveragePair& pair, GroundPoint p);

// The lane's width on the ground, metres: 1/|g|; infinite where |g| vanishes.
double laneWidth(const CoveragePair& pair, GroundPoint p);

// The 2drms in metres of a fix from these pairs (two, or more by least
// squares) with readings in error by `sigma` lanes; infinite where they fix
// no position.
double drms2(std::span<const CoveragePair> pairs, double sigma, GroundPoint p);

// The reciprocal of the 2drms, 0 where it is infinite: a field without
// infinities, whose contours are those of the 2drms.
double fixQuality(std::span<const CoveragePair> pairs, double sigma, GroundPoint p);

// The angle at which the lines of two pairs cross, degrees 0–90; nothing
// where either pair's lanes are infinitely wide or at a station.
std::optional<double> crossingAngle(const CoveragePair& one, const CoveragePair& two, GroundPoint p);

// The crossing angle below which the coverage hatches the sheet.
inline constexpr double kLowCrossingAngleDeg = 15;

// The tolerance of the drawn contours, and the side of the grid's cells on
// which they are found, mm of paper.
inline constexpr double kCoverageToleranceMm = 0.2;
inline constexpr double kCoverageCellMm = 2;

struct CoverageContour {
  double level = 0;                 // 2drms, metres
  std::vector<GroundPoint> points;  // closed when the last point repeats the first
};

// The coverage of a sheet: the 2drms contours of the pairs given at the
// levels given, and where the first two pairs' lines cross at less than
// kLowCrossingAngleDeg, as closed rings (outer rings anticlockwise with east
// to the right and north up, holes clockwise).
struct CoverageMap {
  std::vector<CoverageContour> contours;
  std::vector<std::vector<GroundPoint>> lowAngle;
  double sigma = 0;
  bool allPairs = false;
  std::vector<double> levels;
};

// The contours lie within kCoverageToleranceMm of paper of the true ones at
// the sheet's scale: cells of kCoverageCellMm of paper (coarser only on
// sheets of more than 2000 cells a side), every vertex on the true contour
// and every chord held to a quarter of the tolerance (see geometry/contours.h).
// A closed contour smaller than a cell may be missed; every contour runs into
// a station, where the 2drms has no limit (its value depends on the direction
// the station is approached from), and within a cell of a station the
// tolerance is not held.
CoverageMap coverageMap(const grid::RunValues& sheet, std::span<const CoveragePair> pairs, double sigma,
                        const std::vector<double>& levels, bool allPairs = false);

}  // namespace hg::geometry
