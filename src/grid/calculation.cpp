// SPDX-License-Identifier: MIT
#include "grid/calculation.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "numeric/functions.h"
#include "numeric/text.h"

namespace hg::grid {

using numeric::divide;
using numeric::ext;
using numeric::Extended;
using numeric::store;

namespace {

Extended larger(Extended a, Extended b) { return a > b ? a : b; }

// Distance in km between a corner and a station given in metres.
Single cornerDistance(Single cornerX, Single cornerY, Single stationX, Single stationY) {
  return store(divide(numeric::hypot(ext(cornerX) - ext(stationX), ext(cornerY) - ext(stationY)), 1000));
}

// Line numbers held as Singles are whole numbers up to 2^24; beyond it a step
// of one line is lost.
constexpr Single kExactWhole = 16777216.0f;

const char* const kLinesBeyondExactWhole =
    "Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength";

// The nearest whole number to q as a Single. Where q lies beyond the 64-bit
// range the rounding works in, the run is refused with `message` instead of
// failing as an invalid operation.
Single wholeOrRefuse(Extended q, const char* message) {
  std::int64_t whole;
  try {
    whole = numeric::round(q);
  } catch (const numeric::FloatFault&) {
    throw RunRefused(message);
  }
  return store(static_cast<Extended>(whole));
}

// The line through a corner: range difference plus baseline, in wavelengths,
// to the nearest whole number. A line beyond 2^63 is far beyond 2^24.
Single cornerLine(Single Da, Single Db, Single Dab, Single W) {
  const Extended numerator = (ext(Da) - ext(Db)) + ext(Dab);
  return wholeOrRefuse(divide(numerator, ext(W)), kLinesBeyondExactWhole);
}

// The Single neighbour of v towards zero, for v > 0.
Single below(Single v) { return std::nextafter(v, 0.0f); }

// Refuses stations less than a millimetre apart: every line would be line 0
// and no point would be listed.
void refuseCoincidingStations(const RunValues& v) {
  if (numeric::hypot(ext(v.Xb) - ext(v.Xa), ext(v.Yb) - ext(v.Ya)) < Extended{0.001L}) {
    throw RunRefused("Stations ВМ and ВЩ coincide: enter two different stations");
  }
}

// Refuses, before the first fix, a sweep that would not end or would list an
// absurd number of points. The refusals come after every fault of the steps
// before them. `positiveScale` tells a scale denominator so small that c
// rounds to zero from one that is zero or negative.
void refuseEndlessSweep(const RunValues& v, bool positiveScale) {
  if (!(v.c > 0)) {
    if (positiveScale) {
      throw RunRefused("The scale denominator is too small: enter a larger scale denominator");
    }
    throw RunRefused("The scale must be greater than zero: enter a positive scale denominator");
  }
  if (!(v.Gmin < v.Gmax)) return;  // no line is swept

  // Whole numbers up to 2^24 are exact in Single, so every step of the line
  // number moves it by exactly dG (dG >= 1).
  if (std::abs(v.Gmin) > kExactWhole || std::abs(v.Gmax) > kExactWhole) {
    throw RunRefused(kLinesBeyondExactWhole);
  }
  // The sweep lists points every 5 cm of paper along each drawn line, about
  // one drawn line per 5 cm of the sheet's diagonal.
  if (divide(ext(v.Diag), ext(v.c)) > kMaxPrintedDiagonalCm) {
    throw RunRefused("The sheet would be more than " + std::to_string(kMaxPrintedDiagonalCm / 100) +
                     " m across on paper: enter a larger scale denominator");
  }
  // The range step must move every range below Dmax: ranges grow, so it is
  // enough that it moves the largest Single below Dmax.
  if (v.Dmin < v.Dmax) {
    const Single last = below(v.Dmax);
    const Extended halfUnit = (ext(v.Dmax) - ext(last)) / 2;
    if (!(ext(v.c) * 5 > halfUnit)) {
      throw RunRefused(
          "The range step of 5 cm on paper is too small for ranges this long: enter a larger "
          "scale denominator");
    }
  }
}

// Half the spacing of the Singles in the binade holding the magnitude m (the
// subnormal spacing below the smallest normal Single): the most a store to
// Single changes a value of that size.
Extended halfUnit(Extended m) {
  if (!(m >= 0x1p-126L)) return 0x1p-150L;
  return std::ldexp(Extended{1}, std::ilogb(m) - 24);
}

// The ranges of a drawn line, in km, as the sweep steps them: R1 from A from
// Dmin on, R2 from B kept R1 + Dab - G W by stepping both alike.
struct Ranges {
  Single R1 = 0;
  Single R2 = 0;
};

Ranges firstRanges(const RunValues& v, Single G) {
  Ranges r;
  r.R1 = v.Dmin;
  r.R2 = store((ext(r.R1) + ext(v.Dab)) - ext(G) * ext(v.W));
  return r;
}

Ranges nextRanges(const Ranges& r, Extended rangeStep) {
  Ranges n;
  n.R1 = store(rangeStep + ext(r.R1));
  n.R2 = store(rangeStep + ext(r.R2));
  return n;
}

Single nextLine(const RunValues& v, Single G) { return store(ext(G) + ext(v.dG)); }

Single metres(Single km) { return store(ext(km) * 1000); }

// Refuses, before the first fix, a run whose points Single precision cannot
// hold to a tenth of a wavelength of their lines. It walks the sweep's ranges
// as the sweep will (without the fixes) and takes, for every range pair a fix
// will be made with, how far a crossing can lie off its line, in metres:
// - exactly, how far Da - Db is from the line's G W - Dab: what rounding R2 at
//   the start of the line, R1 and R2 at every step and Da and Db to Single
//   metres has added up to;
// - the direction from B as the fix rounds it (directionErrorBound), which
//   moves the crossing along its circle about B by up to Db times that, and
//   the distance between the stations rounded to Single;
// - the crossing's coordinates and their offsets from the sheet's edges
//   rounded to Single, which move the point, and its range difference by up
//   to twice as far.
// Ranges beyond the Single range (a fault the sweep would meet) are refused
// alike. The message names the station whose ranges are the longer where the
// ranges weigh most, the wavelength where the sheet's coordinates do.
void refuseImpreciseSweep(const RunValues& v) {
  if (!(v.Gmin < v.Gmax) || !(v.Dmin < v.Dmax)) return;  // no fix is made
  // A sheet whose north edge lies south of its south edge (or east of west)
  // lists no point.
  if (!(v.Xn >= v.Xs && v.Ye >= v.Yw)) return;
  auto magnitude = [](Extended x) { return x < 0 ? -x : x; };

  const Extended directionError = directionErrorBound(v.Xa, v.Ya, v.Xb, v.Yb);
  const Extended baseline = halfUnit(numeric::hypot(ext(v.Xb) - ext(v.Xa), ext(v.Yb) - ext(v.Ya)));
  const Extended north = halfUnit(larger(magnitude(ext(v.Xn)), magnitude(ext(v.Xs)))) +
                         halfUnit(magnitude(ext(v.Xn) - ext(v.Xs)));
  const Extended east = halfUnit(larger(magnitude(ext(v.Yw)), magnitude(ext(v.Ye)))) +
                        halfUnit(magnitude(ext(v.Ye) - ext(v.Yw)));
  const Extended onSheet = 2 * numeric::hypot(north, east);
  const Extended allowed = magnitude(ext(v.W)) * 100;  // a tenth of W, in metres
  const Extended rangeStep = ext(v.c) * 5;

  Extended worst = 0;  // of the ranges' part
  bool fromB = false;
  Ranges r;
  try {
    for (Single G = v.Gmin; G < v.Gmax; G = nextLine(v, G)) {
      const Extended line = (ext(G) * ext(v.W) - ext(v.Dab)) * 1000;
      for (r = firstRanges(v, G); r.R1 < v.Dmax; r = nextRanges(r, rangeStep)) {
        const Single Da = metres(r.R1);
        const Single Db = metres(r.R2);
        if (!(Db > 0)) continue;  // no crossing
        const Extended off = magnitude((ext(Da) - ext(Db)) - line) + ext(Db) * directionError + baseline;
        if (off > worst) {
          worst = off;
          fromB = Db >= Da;
        }
      }
    }
  } catch (const numeric::FloatFault&) {
    worst = std::numeric_limits<Extended>::infinity();
    fromB = magnitude(ext(r.R2)) >= magnitude(ext(r.R1));
  }

  if (!(worst + onSheet > allowed)) return;
  if (onSheet >= worst) {
    throw RunRefused(
        "The sheet's coordinates are too large to hold points to a tenth of a wavelength: enter a "
        "larger wavelength");
  }
  const std::string station = fromB ? "ВЩ" : "ВМ";
  throw RunRefused("Ranges from station " + station +
                   " are too long to hold points to a tenth of a wavelength: enter station " + station +
                   " nearer to the sheet or a larger wavelength");
}

}  // namespace

const char* defaultEntryText(Entry entry) {
  static const char* const texts[] = {"5600000", "5530000", "4300000", "4400000", "100000",
                                      "5470000", "4280000", "5390000", "4410000", "0.18"};
  return texts[static_cast<int>(entry)];
}

EntryTexts EntryTexts::defaults() {
  EntryTexts texts;
  for (Entry e : kEntries) texts[e] = defaultEntryText(e);
  return texts;
}

RunValues deriveRunValues(const EntryTexts& entries) {
  auto read = [&entries](Entry e) { return numeric::strToFloat(entries[e]); };

  RunValues v;
  v.Xn = store(read(Entry::North));
  v.Xs = store(read(Entry::South));
  v.Yw = store(read(Entry::West));
  v.Ye = store(read(Entry::East));
  v.Xa = store(read(Entry::Xa));
  v.Ya = store(read(Entry::Ya));
  v.Xb = store(read(Entry::Xb));
  v.Yb = store(read(Entry::Yb));
  v.W = store(read(Entry::Wavelength));

  v.Diag = store(divide(numeric::hypot(ext(v.Xn) - ext(v.Xs), ext(v.Ye) - ext(v.Yw)), 1000));
  const Extended scale = read(Entry::Scale);
  v.c = store(divide(divide(scale, 100), 1000));
  v.Dab = store(divide(numeric::hypot(ext(v.Xb) - ext(v.Xa), ext(v.Yb) - ext(v.Ya)), 1000));

  v.Dasw = cornerDistance(v.Xs, v.Yw, v.Xa, v.Ya);
  v.Danw = cornerDistance(v.Xn, v.Yw, v.Xa, v.Ya);
  v.Dane = cornerDistance(v.Xn, v.Ye, v.Xa, v.Ya);
  v.Dase = cornerDistance(v.Xs, v.Ye, v.Xa, v.Ya);
  v.Dbsw = cornerDistance(v.Xs, v.Yw, v.Xb, v.Yb);
  v.Dbnw = cornerDistance(v.Xn, v.Yw, v.Xb, v.Yb);
  v.Dbne = cornerDistance(v.Xn, v.Ye, v.Xb, v.Yb);
  v.Dbse = cornerDistance(v.Xs, v.Ye, v.Xb, v.Yb);

  // The sweep starts at the range of the sheet's point nearest to A (zero when
  // A lies on the sheet) and ends at its farthest corner.
  const Extended northOffset = larger(larger(ext(v.Xs) - ext(v.Xa), 0), ext(v.Xa) - ext(v.Xn));
  const Extended eastOffset = larger(larger(ext(v.Yw) - ext(v.Ya), 0), ext(v.Ya) - ext(v.Ye));
  v.Dmin = store(divide(numeric::hypot(northOffset, eastOffset), 1000));
  v.Dmax = v.Dasw;
  for (Single d : {v.Danw, v.Dane, v.Dase}) {
    if (d > v.Dmax) v.Dmax = d;
  }

  v.Gsw = cornerLine(v.Dasw, v.Dbsw, v.Dab, v.W);
  v.Gnw = cornerLine(v.Danw, v.Dbnw, v.Dab, v.W);
  v.Gne = cornerLine(v.Dane, v.Dbne, v.Dab, v.W);
  v.Gse = cornerLine(v.Dase, v.Dbse, v.Dab, v.W);
  v.Gmin = v.Gsw;
  v.Gmax = v.Gsw;
  for (Single g : {v.Gnw, v.Gne, v.Gse}) {
    if (g < v.Gmin) v.Gmin = g;
    if (g > v.Gmax) v.Gmax = g;
  }

  // About one drawn line per 5 cm of the sheet's diagonal; at least every line.
  // More than 2^63 lines to 5 cm are either line numbers beyond 2^24 or, with
  // fewer lines, a sheet less than 2^-38 * 5 cm across on paper.
  const Extended lines = ((ext(v.Gmax) - ext(v.Gmin)) * ext(v.c)) * 5;
  const bool exactLines = std::abs(v.Gmin) <= kExactWhole && std::abs(v.Gmax) <= kExactWhole;
  v.dG = wholeOrRefuse(divide(lines, ext(v.Diag)), exactLines
                                                       ? "The sheet would be too small on paper to draw its lines: "
                                                         "enter a smaller scale denominator"
                                                       : kLinesBeyondExactWhole);
  if (v.Gmin < v.Gmax && v.dG < 1) v.dG = 1;

  refuseCoincidingStations(v);
  refuseEndlessSweep(v, scale > 0);
  refuseImpreciseSweep(v);
  return v;
}

void sweep(const RunValues& v, PointSink& sink) {
  const Extended sheetNorth = ext(v.Xn) - ext(v.Xs);
  const Extended sheetEast = ext(v.Ye) - ext(v.Yw);
  const Extended cmOnGround = ext(v.c) * 1000;  // metres per cm of paper
  const Extended rangeStep = ext(v.c) * 5;
  bool fixing = false;
  Baseline baseline;  // made at the first fix, where its faults belong

  for (Single G = v.Gmin; G < v.Gmax; G = nextLine(v, G)) {
    sink.lineStarting(G);
    for (Ranges r = firstRanges(v, G); r.R1 < v.Dmax; r = nextRanges(r, rangeStep)) {
      const Single Da = metres(r.R1);
      const Single Db = metres(r.R2);
      if (!fixing) {
        baseline = makeBaseline(v.Xa, v.Ya, v.Xb, v.Yb);
        fixing = true;
      }
      const Crossings crossings = fix(baseline, Da, Db);
      for (int i = 0; i < crossings.count; ++i) {
        Point p = crossings.point[i];
        p.x = store(ext(p.x) - ext(v.Xs));
        p.y = store(ext(p.y) - ext(v.Yw));
        if (p.x >= 0 && ext(p.x) <= sheetNorth && p.y >= 0 && ext(p.y) <= sheetEast) {
          sink.pointListed(ListedPoint{G, p.x, p.y, numeric::floatToStr(divide(ext(p.x), cmOnGround)),
                                       numeric::floatToStr(divide(ext(p.y), cmOnGround))});
        }
      }
    }
  }
}

namespace {

// The window's lists as a sweep's sink: each point's texts appended to the
// two lists, the observer told, the window serviced.
class WindowLists : public PointSink {
 public:
  WindowLists(WindowOps& window, RunObserver* observer) : window_(window), observer_(observer) {}

  void lineStarting(Single G) override {
    if (observer_) observer_->lineStarting(G);
  }
  void pointListed(const ListedPoint& point) override {
    window_.appendLine(List::ListBox1, point.northText);
    window_.appendLine(List::ListBox2, point.eastText);
    if (observer_) observer_->pointListed(point);
    window_.servicePendingEvents();
  }

 private:
  WindowOps& window_;
  RunObserver* observer_;
};

}  // namespace

void GridCalculation::run(WindowOps& window, RunObserver* observer) {
  EntryTexts entries;
  for (Entry e : kEntries) entries[e] = window.entryText(e);
  const RunValues v = deriveRunValues(entries);
  if (observer) observer->sweepStarting(v);
  WindowLists lists(window, observer);
  sweep(v, lists);
  window.setCaption(Panel::Panel1, "Начальная " + numeric::floatToStr(ext(v.Gmin)));
  window.setCaption(Panel::Panel2, "Конечная " + numeric::floatToStr(ext(v.Gmax)));
}

}  // namespace hg::grid
