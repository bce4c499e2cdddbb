// SPDX-License-Identifier: MIT
#include "geodesy/true_lattice.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <vector>

#include "geodesy/course_tracing.h"
#include "geodesy/edge_sampling.h"
#include "geodesy/lattice_places.h"
#include "geodesy/lattice_threads.h"
#include "geometry/sheet.h"
#include "numeric/functions.h"
#include "numeric/text.h"

namespace hg::geodesy {

using detail::Edge;
using detail::EdgeSample;
using detail::forEachIndex;
using detail::kilometres;
using detail::leastRangeFromA;
using detail::LineResult;
using detail::listPoints;
using detail::rangesAt;
using detail::Run;
using detail::sampleEdge;
using detail::screen;
using detail::station;
using detail::traceCourse;
using geometry::Sheet;
using grid::RunValues;
using grid::Single;
using numeric::divide;
using numeric::ext;
using numeric::Extended;
using numeric::store;

namespace {

// The line through a corner: range difference plus baseline, in wavelengths,
// to the nearest whole number.
Single cornerLine(const Ranges& r, double baseline, double wavelength) {
  const Extended numerator = (static_cast<Extended>(r.fromA) - r.fromB) + baseline;
  return store(static_cast<Extended>(numeric::round(divide(numerator, wavelength))));
}

// The plane calculation's refusals, with its messages.
void refuseEndlessSweep(const RunValues& v) {
  if (!(v.c > 0)) {
    throw grid::RunRefused("The scale must be greater than zero: enter a positive scale denominator");
  }
  if (!(v.Gmin < v.Gmax)) return;
  constexpr Single kExactWhole = 16777216.0f;
  if (std::abs(v.Gmin) > kExactWhole || std::abs(v.Gmax) > kExactWhole) {
    throw grid::RunRefused("Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength");
  }
  if (divide(ext(v.Diag), ext(v.c)) > grid::kMaxPrintedDiagonalCm) {
    throw grid::RunRefused("The sheet would be more than " + std::to_string(grid::kMaxPrintedDiagonalCm / 100) +
                           " m across on paper: enter a larger scale denominator");
  }
}

}  // namespace

Entries entriesFromTexts(const grid::EntryTexts& texts) {
  auto single = [&texts](grid::Entry e) { return static_cast<double>(store(numeric::strToFloat(texts[e]))); };
  Entries e;
  // In the order the plane calculation reads them, so that the first bad
  // entry is the same.
  e.Xn = single(grid::Entry::North);
  e.Xs = single(grid::Entry::South);
  e.Yw = single(grid::Entry::West);
  e.Ye = single(grid::Entry::East);
  e.Xa = single(grid::Entry::Xa);
  e.Ya = single(grid::Entry::Ya);
  e.Xb = single(grid::Entry::Xb);
  e.Yb = single(grid::Entry::Yb);
  e.wavelength = single(grid::Entry::Wavelength);
  e.scale = static_cast<double>(numeric::strToFloat(texts[grid::Entry::Scale]));
  return e;
}

namespace {

// The sheet's diagonal as the plane calculation derives it.
Single diagonal(const RunValues& v) {
  return store(divide(numeric::hypot(ext(v.Xn) - ext(v.Xs), ext(v.Ye) - ext(v.Yw)), 1000));
}

// The run from the entered values in v (sheet, stations, W, c, Diag) and the
// same entries as typed, which define the lattice.
TrueLattice trueLatticeFrom(RunValues v, const Entries& typed, const GridEllipsoid& grid, unsigned threads) {
  TrueLattice result;
  result.A = station(grid, typed.Xa, typed.Ya, "ВМ");
  result.B = station(grid, typed.Xb, typed.Yb, "ВЩ");
  const TrueFix fix(grid.a(), grid.f(), result.A, result.B);
  result.baseline = fix.baseline();
  result.wavelength = typed.wavelength * 1000;
  v.Dab = store(result.baseline / 1000);

  Sheet sheet = geometry::sheetOf(v);
  sheet.Xn = typed.Xn;
  sheet.Xs = typed.Xs;
  sheet.Yw = typed.Yw;
  sheet.Ye = typed.Ye;
  if (!(sheet.Xs <= sheet.Xn && sheet.Yw <= sheet.Ye)) sheet = geometry::sheetOf(v);
  TrueRunStats stats;
  auto corner = [&](double X, double Y) { return rangesAt(fix, grid, {X, Y}, stats.courseSolutions); };
  const Ranges sw = corner(sheet.Xs, sheet.Yw), nw = corner(sheet.Xn, sheet.Yw), ne = corner(sheet.Xn, sheet.Ye),
               se = corner(sheet.Xs, sheet.Ye);
  v.Dasw = store(sw.fromA / 1000);
  v.Danw = store(nw.fromA / 1000);
  v.Dane = store(ne.fromA / 1000);
  v.Dase = store(se.fromA / 1000);
  v.Dbsw = store(sw.fromB / 1000);
  v.Dbnw = store(nw.fromB / 1000);
  v.Dbne = store(ne.fromB / 1000);
  v.Dbse = store(se.fromB / 1000);
  const double Dmax = std::max({sw.fromA, nw.fromA, ne.fromA, se.fromA});
  const double DmaxB = std::max({sw.fromB, nw.fromB, ne.fromB, se.fromB});
  if (result.baseline + std::max(Dmax, DmaxB) > kMaxRangeSum) {
    throw StationsRefused(
        Failure(FailureCode::TrueSheetTooFar, {FailureArgument::own(kilometres(std::max(Dmax, DmaxB))),
                                               FailureArgument::own(kilometres(result.baseline))}));
  }

  v.Dmax = store(Dmax / 1000);
  v.Gsw = cornerLine(sw, result.baseline, result.wavelength);
  v.Gnw = cornerLine(nw, result.baseline, result.wavelength);
  v.Gne = cornerLine(ne, result.baseline, result.wavelength);
  v.Gse = cornerLine(se, result.baseline, result.wavelength);
  v.Gmin = std::min({v.Gsw, v.Gnw, v.Gne, v.Gse});
  v.Gmax = std::max({v.Gsw, v.Gnw, v.Gne, v.Gse});

  // About one drawn line per 5 cm of the sheet's diagonal; at least every line.
  const Extended lineCount = ((ext(v.Gmax) - ext(v.Gmin)) * ext(v.c)) * 5;
  v.dG = store(static_cast<Extended>(numeric::round(divide(lineCount, ext(v.Diag)))));
  if (v.Gmin < v.Gmax && v.dG < 1) v.dG = 1;
  refuseEndlessSweep(v);

  // The sheet's edges, sampled once for every line.
  const double fiveCm = 5 * sheet.metresPerCm();  // metres on the ground
  const double Xlow = std::min(sheet.Xs, sheet.Xn), Xhigh = std::max(sheet.Xs, sheet.Xn);
  const double Ylow = std::min(sheet.Yw, sheet.Ye), Yhigh = std::max(sheet.Yw, sheet.Ye);
  const std::array<Edge, 4> edges{Edge{true, Xlow, Ylow, Yhigh}, Edge{false, Yhigh, Xlow, Xhigh},
                                  Edge{true, Xhigh, Ylow, Yhigh}, Edge{false, Ylow, Xlow, Xhigh}};
  std::array<std::vector<EdgeSample>, 4> samples;
  std::array<std::size_t, 4> edgeSolutions{};
  forEachIndex(edges.size(), threads, grid, [&](std::size_t i, const GridEllipsoid& own) {
    samples[i] = sampleEdge(edges[i], fiveCm, fix, own, edgeSolutions[i]);
  });
  for (std::size_t n : edgeSolutions) stats.courseSolutions += n;

  // The sweep starts at the range of the sheet's point nearest A.
  const double Dmin = sheet.contains({typed.Xa, typed.Ya})
                          ? 0
                          : leastRangeFromA(edges, samples, fix, grid, stats.courseSolutions);
  v.Dmin = store(Dmin / 1000);

  // Ranges across the sheet span about its diagonal; a grid that stretches
  // the ground far beyond its paper would sweep without end.
  const double step = 5 * sheet.metresPerCm();  // 5 cm of paper, metres on the ground
  if (v.Gmin < v.Gmax && (Dmax - Dmin) / step > 4.0 * grid::kMaxPrintedDiagonalCm / 5) {
    throw GeodesyError(Failure(FailureCode::TrueRangesTooLong));
  }

  std::vector<LineResult> lines;
  for (Single G = v.Gmin; G < v.Gmax; G = store(ext(G) + ext(v.dG))) {
    LineResult line;
    line.drawn.G = G;
    line.truth.rangeDifference = double(G) * result.wavelength - result.baseline;
    lines.push_back(std::move(line));
  }
  // Courses: segments no longer than 1/32 of the diagonal keep the test of
  // their middles reliable where the line's bend changes.
  const double diagonal = std::hypot(Xhigh - Xlow, Yhigh - Ylow);
  Run run{fix, sheet, edges, samples, v, Dmin, Dmax, step};
  run.longestSegment = std::max(diagonal / 32, 0.05);
  run.metresPerCm = typed.scale > 0 ? static_cast<Extended>(typed.scale) / 100 : ext(v.c) * 1000;
  screen(samples, sheet.contains({typed.Xb, typed.Yb}), run);
  forEachIndex(lines.size(), threads, grid, [&](std::size_t i, const GridEllipsoid& own) {
    listPoints(run, own, lines[i]);
    traceCourse(run, own, lines[i]);
  });

  result.lattice.values = v;
  for (LineResult& line : lines) {
    stats.crossings += line.stats.crossings;
    stats.inverses += line.stats.inverses;
    stats.mostInversesPerCrossing = std::max(stats.mostInversesPerCrossing, line.stats.mostInversesPerCrossing);
    stats.courseSolutions += line.stats.courseSolutions;
    result.lattice.lines.push_back(std::move(line.drawn));
    result.lines.push_back(std::move(line.truth));
  }
  result.stats = stats;
  return result;
}

}  // namespace

namespace {

// The decimal a Single was most likely typed as: the shortest one that rounds
// to it (the typed text itself whenever that had at most seven significant
// digits, as every wavelength and station of a real chain has), read to the
// nearest double. 0.18 km comes back as 0.18, not 0.180000007.
double asTyped(grid::Single stored) {
  std::array<char, 64> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), stored);
  double value = stored;
  std::from_chars(text.data(), written.ptr, value);
  return value;
}

}  // namespace

Entries entriesOf(const RunValues& derived) {
  Entries e;
  e.Xn = asTyped(derived.Xn);
  e.Xs = asTyped(derived.Xs);
  e.Yw = asTyped(derived.Yw);
  e.Ye = asTyped(derived.Ye);
  e.Xa = asTyped(derived.Xa);
  e.Ya = asTyped(derived.Ya);
  e.Xb = asTyped(derived.Xb);
  e.Yb = asTyped(derived.Yb);
  e.wavelength = asTyped(derived.W);
  e.scale = static_cast<double>(ext(derived.c) * 100000);
  return e;
}

std::optional<Entries> typedEntries(const grid::EntryTexts& texts) {
  Entries e;
  const std::pair<grid::Entry, double*> fields[] = {
      {grid::Entry::North, &e.Xn},   {grid::Entry::South, &e.Xs}, {grid::Entry::West, &e.Yw},
      {grid::Entry::East, &e.Ye},    {grid::Entry::Xa, &e.Xa},    {grid::Entry::Ya, &e.Ya},
      {grid::Entry::Xb, &e.Xb},      {grid::Entry::Yb, &e.Yb},    {grid::Entry::Wavelength, &e.wavelength},
      {grid::Entry::Scale, &e.scale}};
  for (const auto& [entry, value] : fields) {
    const std::optional<Extended> read = numeric::parseFloat(texts[entry]);
    if (!read || !std::isfinite(static_cast<double>(*read))) return std::nullopt;
    *value = static_cast<double>(*read);
  }
  return e;
}

namespace {

// The values a run is entered with, the sheet's edges, the stations and the
// wavelength, each as `single` makes it a Single: from a run's derived values
// or from entries given as numbers (whose wavelength is named otherwise).
template <class Entered, class Value, class ToSingle>
RunValues enteredValues(const Entered& e, Value wavelength, ToSingle single) {
  RunValues v;
  v.Xn = single(e.Xn);
  v.Xs = single(e.Xs);
  v.Yw = single(e.Yw);
  v.Ye = single(e.Ye);
  v.Xa = single(e.Xa);
  v.Ya = single(e.Ya);
  v.Xb = single(e.Xb);
  v.Yb = single(e.Yb);
  v.W = single(wavelength);
  return v;
}

}  // namespace

TrueLattice trueLattice(const RunValues& derived, const GridEllipsoid& grid, unsigned threads) {
  return trueLattice(derived, entriesOf(derived), grid, threads);
}

TrueLattice trueLattice(const RunValues& derived, const Entries& typed, const GridEllipsoid& grid,
                        unsigned threads) {
  RunValues v = enteredValues(derived, derived.W, [](Single value) { return value; });
  v.c = derived.c;
  v.Diag = derived.Diag;
  return trueLatticeFrom(v, typed, grid, threads);
}

TrueLattice trueLattice(const Entries& e, const GridEllipsoid& grid, unsigned threads) {
  for (double value : {e.Xn, e.Xs, e.Yw, e.Ye, e.Xa, e.Ya, e.Xb, e.Yb, e.wavelength, e.scale}) {
    if (std::isnan(value)) throw numeric::FloatFault(numeric::Fault::InvalidOperation);
  }
  RunValues v = enteredValues(e, e.wavelength, [](double value) { return store(value); });
  v.Diag = diagonal(v);
  v.c = store(divide(divide(static_cast<Extended>(e.scale), 100), 1000));
  Entries typed = entriesOf(v);
  typed.scale = e.scale;
  return trueLatticeFrom(v, typed, grid, threads);
}

}  // namespace hg::geodesy
