// SPDX-License-Identifier: MIT
// The lattice of the chain on the ellipsoid: line G is the set of points whose
// geodesic range from ВМ (A) less the geodesic range from ВЩ (B) is
// G*W - s(A, B), with s the geodesic distance on the ellipsoid of the sheet's
// grid. The stations, the sheet and every point go between the grid and the
// ellipsoid through that grid's projection.
//
// The run draws, samples and lists as the plane calculation does: line numbers
// from the sheet's corners (with geodesic ranges), the same step between drawn
// lines, a point every 5 cm of paper of range from A along each drawn line,
// from the range of the sheet's point nearest A to its farthest corner, both
// crossings (right-hand first), only points on the sheet, listed by line, then
// by range, with the plane calculation's texts. Each drawn line's course is
// traced from edge to edge. Lines are computed in parallel, one projection
// per thread; the result is that of a serial run.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geodesy/true_fix.h"
#include "geometry/lattice.h"
#include "grid/entries.h"

namespace hg::geodesy {

// The sheet's grid: its projection between grid metres (X northing, Y
// easting) and the ellipsoid. One instance serves one thread; clone() makes
// another for the next.
class GridEllipsoid {
 public:
  virtual ~GridEllipsoid() = default;
  // Throws (any std::exception) for a point outside the projection's domain.
  virtual GeodeticPoint toGeographic(geometry::GroundPoint p) const = 0;
  // May throw for a place outside the domain, which is then off the sheet.
  virtual geometry::GroundPoint toGrid(GeodeticPoint p) const = 0;
  virtual double a() const = 0;  // semi-major axis, m
  virtual double f() const = 0;  // flattening
  virtual std::unique_ptr<GridEllipsoid> clone() const = 0;
};

// A station or a corner of the sheet outside the projection's domain.
class OutsideGrid : public GeodesyError {
 public:
  using GeodesyError::GeodesyError;
};

// The ten entries of a run as numbers: sheet edges and stations in grid
// metres, the scale denominator, the wavelength in km.
struct Entries {
  double Xn = 0, Xs = 0, Yw = 0, Ye = 0;
  double scale = 0;
  double Xa = 0, Ya = 0, Xb = 0, Yb = 0;
  double wavelength = 0;  // km
};

// The entries as the plane calculation reads the entry texts: each number
// rounded to Single, the scale as read, the first bad text failing first.
// Throws numeric::ConversionError or numeric::FloatFault. (For trials of the
// true model on entries of their own; a run starts from its derived values.)
Entries entriesFromTexts(const grid::EntryTexts& texts);

// The entries as typed, each decimal text read to the nearest double: the
// values the true lattice is defined by (the plane calculation's Single
// rounding moves a wavelength of 0.18 km by 7 micrometres and an easting
// beyond 16 777 216 m by up to 2 m). Nothing when a text is not a number.
std::optional<Entries> typedEntries(const grid::EntryTexts& texts);

// The entries a run's derived values hold, for a run whose texts are not at
// hand (the further pairs of a chain, a fix, a reading): each Single read back
// as the shortest decimal that rounds to it, which is the text as typed
// whenever that had at most seven significant digits; the scale as c * 10^5.
Entries entriesOf(const grid::RunValues& derived);

// A listed point as computed, before its offsets are rounded to Single.
struct TruePoint {
  geometry::GroundPoint at;  // grid metres
  GeodeticPoint geo;
  double Da = 0, Db = 0;    // its ranges from A and B, m
  Side side = Side::Right;  // Right where the circles touch
};

struct TrueLine {
  double rangeDifference = 0;     // G*W - s(A, B), m
  std::vector<TruePoint> listed;  // as DrawnLine::listed, one for one
};

struct TrueRunStats {
  std::size_t crossings = 0;  // crossings solved for the listing (those that
                              // cannot be on the sheet are not solved)
  std::size_t inverses = 0;   // geodesic inverse solutions they took
  int mostInversesPerCrossing = 0;
  std::size_t courseSolutions = 0;  // inverse solutions for the sheet's edges and the courses
};

// A run on the ellipsoid. lattice.values holds the run's values rounded to
// Single in the plane calculation's units (km, m): sheet, stations,
// wavelength and c as entered; Diag the sheet's diagonal in the grid (paper
// is the grid); Dab, the corner ranges, Dmin and Dmax geodesic; the line
// numbers and dG as used (the sweep itself runs on the unrounded ranges).
// Each listed point's offsets and texts are made as the plane calculation
// makes them; lines' pieces run from edge crossing to edge crossing (each on
// its edge and within 0.1 mm of its line) through the listed points, with
// vertices close enough that the straight segments stay within 5 cm on the
// ground of the line.
struct TrueLattice {
  geometry::Lattice lattice;
  std::vector<TrueLine> lines;  // one for one with lattice.lines
  GeodeticPoint A, B;           // the stations on the ellipsoid
  double baseline = 0;          // s(A, B), m
  double wavelength = 0;        // W, m
  TrueRunStats stats;
};

// One run from the values the plane calculation derived from the run's
// entries (grid::deriveRunValues): the sheet, the stations, the wavelength and
// c are taken from them, everything else is the true model's own. threads 0
// uses every core. Throws numeric::Error: the true model's refusals
// (grid::RunRefused) and faults (numeric::FloatFault) for its own line
// numbers, OutsideGrid, StationsRefused, NoConvergence, or GeodesyError for a
// broken ellipsoid.
TrueLattice trueLattice(const grid::RunValues& derived, const GridEllipsoid& grid, unsigned threads = 0);

// The same with the sheet, the stations, the wavelength and the scale as
// typed (typedEntries): the lattice's places, ranges and line numbers come
// from these; `derived` gives the drawing's choices (the step between drawn
// lines, the diagonal) and the panels' values.
TrueLattice trueLattice(const grid::RunValues& derived, const Entries& typed, const GridEllipsoid& grid,
                        unsigned threads = 0);

// The same from entries given as numbers, each rounded to Single as the plane
// calculation rounds them, c from the scale; a value that is not a number is
// an invalid operation.
TrueLattice trueLattice(const Entries& entries, const GridEllipsoid& grid, unsigned threads = 0);

// How far line G of the plane calculation (the hyperbola of grid distances,
// geometry::rangeDifference) lies from true line G, at its largest on the sheet.
struct LineDifference {
  grid::Single G = 0;
  double metres = 0;            // on the ground (grid metres)
  double paperMm = 0;           // on the printed sheet
  geometry::GroundPoint at;     // the place on the true line
  geometry::GroundPoint plane;  // the place on the plane line, whose normal leads to `at`
};

struct ModelComparison {
  std::vector<LineDifference> lines;  // every drawn line on the sheet, in run order
  LineDifference largest;
};

// Samples each plane line across the sheet (samplesPerLine places), measures
// along its normal to the true line, and refines the largest; a place counts
// where the true line is on the sheet.
ModelComparison compareWithPlane(const TrueLattice& run, const GridEllipsoid& grid, unsigned threads = 0,
                                 int samplesPerLine = 400);

}  // namespace hg::geodesy
