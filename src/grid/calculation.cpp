#include "grid/calculation.h"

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

// The line through a corner: range difference plus baseline, in wavelengths,
// to the nearest whole number.
Single cornerLine(Single Da, Single Db, Single Dab, Single W) {
  const Extended numerator = (ext(Da) - ext(Db)) + ext(Dab);
  return store(static_cast<Extended>(numeric::round(divide(numerator, ext(W)))));
}

// The Single neighbour of v towards zero, for v > 0.
Single below(Single v) { return std::nextafter(v, 0.0f); }

// Refuses, before the first fix, a sweep that would not end or would list an
// absurd number of points. The refusals come after every fault of the steps
// before them.
void refuseEndlessSweep(const RunValues& v) {
  if (!(v.c > 0)) {
    throw RunRefused("The scale must be greater than zero: enter a positive scale denominator");
  }
  if (!(v.Gmin < v.Gmax)) return;  // no line is swept

  // Whole numbers up to 2^24 are exact in Single, so every step of the line
  // number moves it by exactly dG (dG >= 1).
  constexpr Single kExactWhole = 16777216.0f;
  if (std::abs(v.Gmin) > kExactWhole || std::abs(v.Gmax) > kExactWhole) {
    throw RunRefused(
        "Line numbers beyond 16777216 cannot be stepped exactly: enter a larger wavelength");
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

}  // namespace

const char* defaultEntryText(Entry entry) {
  static const char* const texts[] = {"5600000", "5530000", "4300000", "4400000", "100000",
                                      "5470000", "4280000", "5390000", "4410000", "0.18"};
  return texts[static_cast<int>(entry)];
}

void GridCalculation::run(WindowOps& window, RunObserver* observer) {
  auto read = [&window](Entry e) { return numeric::strToFloat(window.entryText(e)); };

  RunValues v;
  v.Xn = store(read(Entry::Edit1));
  v.Xs = store(read(Entry::Edit2));
  v.Yw = store(read(Entry::Edit3));
  v.Ye = store(read(Entry::Edit4));
  v.Xa = store(read(Entry::Edit6));
  v.Ya = store(read(Entry::Edit7));
  v.Xb = store(read(Entry::Edit8));
  v.Yb = store(read(Entry::Edit9));
  v.W = store(read(Entry::Edit10));

  v.Diag = store(divide(numeric::hypot(ext(v.Xn) - ext(v.Xs), ext(v.Ye) - ext(v.Yw)), 1000));
  v.c = store(divide(divide(read(Entry::Edit5), 100), 1000));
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
  const Extended lines = ((ext(v.Gmax) - ext(v.Gmin)) * ext(v.c)) * 5;
  v.dG = store(static_cast<Extended>(numeric::round(divide(lines, ext(v.Diag)))));
  if (v.Gmin < v.Gmax && v.dG < 1) v.dG = 1;

  refuseEndlessSweep(v);
  if (observer) observer->sweepStarting(v);

  const Extended sheetNorth = ext(v.Xn) - ext(v.Xs);
  const Extended sheetEast = ext(v.Ye) - ext(v.Yw);
  const Extended cmOnGround = ext(v.c) * 1000;  // metres per cm of paper
  const Extended rangeStep = ext(v.c) * 5;
  bool fixing = false;
  Baseline baseline;  // made at the first fix, where its faults belong

  for (Single G = v.Gmin; G < v.Gmax; G = store(ext(G) + ext(v.dG))) {
    if (observer) observer->lineStarting(G);
    Single R1 = v.Dmin;
    Single R2 = store((ext(R1) + ext(v.Dab)) - ext(G) * ext(v.W));
    for (; R1 < v.Dmax; R1 = store(rangeStep + ext(R1)), R2 = store(rangeStep + ext(R2))) {
      const Single Da = store(ext(R1) * 1000);
      const Single Db = store(ext(R2) * 1000);
      if (!fixing) {
        baseline = makeBaseline(v.Xa, v.Ya, v.Xb, v.Yb);
        fixing = true;
      }
      const Crossings crossings = fix(baseline, Da, Db);
      for (int i = 0; i < crossings.count; ++i) {
        x_ = crossings.point[i].x;
        y_ = crossings.point[i].y;
        x_ = store(ext(x_) - ext(v.Xs));
        y_ = store(ext(y_) - ext(v.Yw));
        if (x_ >= 0 && ext(x_) <= sheetNorth && y_ >= 0 && ext(y_) <= sheetEast) {
          ListedPoint point{G, x_, y_, numeric::floatToStr(divide(ext(x_), cmOnGround)),
                            numeric::floatToStr(divide(ext(y_), cmOnGround))};
          window.appendLine(List::ListBox1, point.northText);
          window.appendLine(List::ListBox2, point.eastText);
          if (observer) observer->pointListed(point);
          window.servicePendingEvents();
        }
      }
    }
  }

  window.setCaption(Panel::Panel1, "Начальная " + numeric::floatToStr(ext(v.Gmin)));
  window.setCaption(Panel::Panel2, "Конечная " + numeric::floatToStr(ext(v.Gmax)));
}

}  // namespace hg::grid
