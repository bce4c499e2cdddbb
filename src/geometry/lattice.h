// SPDX-License-Identifier: MIT
// The grid of one completed run as data: the sheet, the stations, and every
// drawn line with its listed points and its course across the sheet, closed
// off exactly at the sheet's edges. For drawing and export; the listed texts
// are the run's own.
#pragma once

#include <string>
#include <vector>

#include "geometry/points.h"
#include "grid/calculation.h"

namespace hg::geometry {

using grid::ListedPoint;
using grid::RunValues;
using grid::Single;

// Where a listed point lies on the ground.
inline GroundPoint groundPoint(const RunValues& values, const ListedPoint& point) {
  return {double(values.Xs) + point.north, double(values.Yw) + point.east};
}

struct DrawnLine {
  Single G = 0;                     // line number
  std::vector<ListedPoint> listed;  // in listing order
  // The line's course on the sheet: each piece runs from the sheet's edge to
  // the edge (or ends inside only at a station), through the listed points in
  // order along the line, with points of the true line filled in where listed
  // points are more than 5 cm of paper apart.
  std::vector<std::vector<GroundPoint>> pieces;
  // The listed points' places in grid metres, one for one with `listed`,
  // where they are known more closely than the Single offsets hold them (the
  // true model keeps them in double); empty when the offsets are the places
  // (the plane calculation).
  std::vector<GroundPoint> places;
};

// Where the line's i-th listed point lies on the ground.
inline GroundPoint listedPlace(const RunValues& values, const DrawnLine& line, std::size_t i) {
  return i < line.places.size() ? line.places[i] : groundPoint(values, line.listed[i]);
}

struct Lattice {
  RunValues values;              // sheet edges, stations, scale, line numbers
  std::vector<DrawnLine> lines;  // every swept line, in sweep order
  // The entries' texts as typed, only for the files that keep them as their
  // properties (the values above are what counts); empty when the caller did
  // not give them.
  grid::EntryTexts entries;
};

// Collects a run into a Lattice. Pass it as the run's observer; after the run
// completes, take the result.
class LatticeRecorder : public grid::RunObserver {
 public:
  void sweepStarting(const RunValues& values) override;
  void lineStarting(Single G) override;
  void pointListed(const ListedPoint& point) override;

  // The run's lines with their listed points; their courses are traced by
  // traceCourses(). Meaningful only after a run that completed; a run with no
  // sweep gives no lines.
  Lattice take();

 private:
  Lattice lattice_;
};

// Fills in every line's course across the sheet.
void traceCourses(Lattice& lattice);

// The course across the sheet of line G (range from A minus range from B =
// G*W - Dab), through its listed points.
std::vector<std::vector<GroundPoint>> courseOnSheet(const RunValues& values, Single G,
                                                    const std::vector<ListedPoint>& listed);

// Line G as a curve. With M the middle of the baseline, u the unit vector from
// A to B and n the unit normal, the points whose range from A exceeds the range
// from B by 2a are M + x u + t n with x = a sqrt(1 + t^2 / b^2), b^2 = c^2 - a^2
// and c half the baseline: one branch of a hyperbola, met once by every line
// across the baseline, so t orders the points along the line. `dabKm` is the
// baseline the line numbers count from (the run's Dab in the plane model).
class PlaneBranch {
 public:
  PlaneBranch(const RunValues& v, Single G, double dabKm);

  bool valid() const { return valid_; }
  GroundPoint at(double t) const;
  // The position along the line of a point on (or next to) it.
  double parameter(GroundPoint p) const { return -(p.X - mx_) * uy_ + (p.Y - my_) * ux_; }

 private:
  bool valid_ = false;
  double a_ = 0, b2_ = 1, mx_ = 0, my_ = 0, ux_ = 1, uy_ = 0;
};

// Range from A minus range from B, in metres, at a point.
double rangeDifference(const RunValues& values, GroundPoint p);

// Distance in metres from p to line G, to first order in the range difference
// (within nanometres for points a few hundred metres from the line).
double distanceToLine(const RunValues& values, Single G, GroundPoint p);

// The point of line G next to p, found from p along the gradient of the range
// difference within twice the first-order distance; p itself when it is at a
// station or the line is not found there.
GroundPoint ontoLine(const RunValues& values, Single G, GroundPoint p);

}  // namespace hg::geometry
