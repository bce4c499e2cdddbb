// SPDX-License-Identifier: MIT
// The grid calculation behind the "Рассчет" button, as three steps:
//
//   deriveRunValues  the ten entry texts -> the run's values, or its failure
//                    (a text that is no number, an arithmetic fault, a refusal);
//   sweep            the run's values -> every point of a drawn line that lies
//                    on the sheet, as offsets from the south and the west edge,
//                    into a PointSink;
//   GridCalculation  the window's button: reads the entries through WindowOps,
//                    derives, sweeps into the two lists and sets the captions.
//
// The command line derives and sweeps itself; nothing here knows of a window
// beyond WindowOps.
#pragma once

#include <string>

#include "grid/entries.h"
#include "grid/fix.h"
#include "numeric/faults.h"

namespace hg::grid {

enum class List { ListBox1, ListBox2 };
enum class Panel { Panel1, Panel2 };

// The four things the window's run needs of the window.
class WindowOps {
 public:
  virtual ~WindowOps() = default;
  // The current text of an entry, UTF-8.
  virtual std::string entryText(Entry entry) = 0;
  // Appends one line at the end of a list; throws numeric::Error when the list
  // refuses it.
  virtual void appendLine(List list, const std::string& text) = 0;
  // Services the window's pending events (repaint, input) and returns. A press
  // of the button here starts a nested run on the same calculation.
  virtual void servicePendingEvents() = 0;
  virtual void setCaption(Panel panel, const std::string& text) = 0;
};

// A run that is refused before its sweep because it would not end, would be
// absurdly long, or would list points Single precision cannot hold to a tenth
// of a wavelength of their lines; the message says which entry to change.
class RunRefused : public numeric::Error {
 public:
  using numeric::Error::Error;
};

// The values a run derives from its entries before the sweep, each a Single.
// Distances in km, coordinates in m. Line G is the set of points whose range
// from A less their range from B is G*W - Dab; line numbers are whole numbers.
struct RunValues {
  Single Xn = 0, Xs = 0;  // the sheet's north and south edges (northing X), m
  Single Yw = 0, Ye = 0;  // its west and east edges (easting Y), m
  Single Xa = 0, Ya = 0;  // station A (ВМ), m
  Single Xb = 0, Yb = 0;  // station B (ВЩ), m
  Single W = 0;           // wavelength, km
  Single c = 0;           // km on the ground per cm of the printed sheet (scale / 10^5)
  Single Diag = 0;        // the sheet's diagonal, km
  Single Dab = 0;         // the baseline: distance from A to B, km
  // Ranges from A to the sheet's south-west, north-west, north-east and
  // south-east corners, km.
  Single Dasw = 0, Danw = 0, Dane = 0, Dase = 0;
  // Ranges from B to the same corners, km.
  Single Dbsw = 0, Dbnw = 0, Dbne = 0, Dbse = 0;
  // The sweep's ranges from A: from the sheet's point nearest A (0 when A is on
  // the sheet) up to, not including, its farthest corner, km.
  Single Dmin = 0, Dmax = 0;
  // The line through each corner, (Da - Db + Dab) / W to the nearest whole.
  Single Gsw = 0, Gnw = 0, Gne = 0, Gse = 0;
  // The first line swept and the end line (not swept: Gmin <= G < Gmax), as
  // the panels show them; the step between drawn lines (at least 1 when any
  // line is swept), about one drawn line per 5 cm of the sheet's diagonal.
  Single Gmin = 0, Gmax = 0, dG = 0;
};

// One listed point: the line it lies on, its offsets from the sheet's south
// and west edges in metres on the ground, and the two texts appended to the
// lists (the same offsets in cm of the printed sheet).
struct ListedPoint {
  Single line = 0;
  Single north = 0;
  Single east = 0;
  std::string northText;
  std::string eastText;
};

// Where a sweep's points go, in sweep order: line by line from Gmin in steps
// of dG, along each line by growing range from A, the right-hand crossing
// before the left-hand one.
class PointSink {
 public:
  virtual ~PointSink() = default;
  // The sweep of line G begins (whether or not it lists a point).
  virtual void lineStarting(Single /*G*/) {}
  // A point of the line being swept lies on the sheet. Throws numeric::Error
  // to end the sweep.
  virtual void pointListed(const ListedPoint& /*point*/) {}
};

// Optional listener of the window's run for tools that need more than the
// list texts: the values of the run and, for every listed point, the line it
// lies on.
class RunObserver : public PointSink {
 public:
  // Called once the run has passed its checks, before the sweep.
  virtual void sweepStarting(const RunValues& /*values*/) {}
  // lineStarting as the sweep of line G begins; pointListed after the point's
  // two texts are appended to the lists.
};

// The largest printed sheet a run accepts, as the diagonal in cm of paper.
inline constexpr int kMaxPrintedDiagonalCm = 2000;

// The run's values from its entries. The texts are read North, South, West,
// East, Xa, Ya, Xb, Yb, Wavelength, then Scale, each rounded to Single (the
// scale is kept extended for c). Throws numeric::Error: ConversionError for the
// first text that is no number, FloatFault for an arithmetic fault, RunRefused
// for a run that would not end, be absurdly long, list points Single precision
// cannot hold, or whose stations coincide. The refusals come after every fault.
RunValues deriveRunValues(const EntryTexts& entries);

// Lists the points of a run's values into `sink`: every crossing of the range
// circles of a drawn line that lies on the sheet, with its offsets from the
// south and west edges and their texts in cm of the printed sheet. Throws
// numeric::Error (an arithmetic fault of a fix, or the sink's own failure);
// what the sink took before stays.
void sweep(const RunValues& values, PointSink& sink);

// The window's button: the entries read from the window, derived and swept
// into its lists.
class GridCalculation {
 public:
  // One run: the entries read from the window, the values derived, the points
  // appended to the two lists (the window serviced after each), the first and
  // end line shown on the panels. Throws numeric::Error (a conversion error, an
  // arithmetic fault, a refused run, or a list's refusal) and leaves what it
  // appended in place.
  void run(WindowOps& window, RunObserver* observer = nullptr);
};

}  // namespace hg::grid
