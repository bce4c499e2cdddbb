// The grid calculation behind the "Рассчет" button.
//
// It reads the ten entries, walks the lines of constant range difference that
// cross the sheet, and appends every point of a drawn line that lies on the
// sheet to the two lists as offsets in centimetres of the printed sheet from
// the south and the west edge. It reaches the window only through WindowOps.
#pragma once

#include <string>

#include "grid/fix.h"
#include "numeric/faults.h"

namespace hg::grid {

enum class Entry { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10 };
enum class List { ListBox1, ListBox2 };
enum class Panel { Panel1, Panel2 };

// The text an entry shows when the program starts: the default sheet
// (5600000, 5530000, 4300000, 4400000), scale 1:100000, stations A
// (5470000, 4280000) and B (5390000, 4410000), wavelength 0.18 km.
const char* defaultEntryText(Entry entry);

// The four things the calculation needs of the window.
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

// The values a run derives from its entries before the sweep. Distances in
// km, coordinates in m, line numbers are whole numbers held as Single.
struct RunValues {
  Single Xn = 0, Xs = 0, Yw = 0, Ye = 0;  // sheet edges
  Single Xa = 0, Ya = 0, Xb = 0, Yb = 0;  // stations A and B
  Single W = 0;                           // wavelength
  Single c = 0;                           // ground km per cm of the printed sheet
  Single Diag = 0, Dab = 0;
  Single Dasw = 0, Danw = 0, Dane = 0, Dase = 0;
  Single Dbsw = 0, Dbnw = 0, Dbne = 0, Dbse = 0;
  Single Dmin = 0, Dmax = 0;
  Single Gsw = 0, Gnw = 0, Gne = 0, Gse = 0;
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

// Optional listener for tools that need more than the list texts: the values
// of the run and, for every listed point, the line it lies on.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Called once the run has passed its checks, before the sweep.
  virtual void sweepStarting(const RunValues& /*values*/) {}
  // Called as the sweep of line G begins.
  virtual void lineStarting(Single /*G*/) {}
  // Called after the point's two texts are appended.
  virtual void pointListed(const ListedPoint& /*point*/) {}
};

// The largest printed sheet a run accepts, as the diagonal in cm of paper.
inline constexpr int kMaxPrintedDiagonalCm = 2000;

// The calculation with the result of the last fix. One instance lives as long
// as the window; a nested run shares it, as the window's runs share the window.
class GridCalculation {
 public:
  // One run. Throws numeric::Error (a conversion error, an arithmetic fault, a
  // refused run, or a list's refusal) and leaves what it appended in place.
  void run(WindowOps& window, RunObserver* observer = nullptr);

  // The last point examined by a run, as offsets in metres from the sheet's
  // south-west corner (or the crossing itself when a fault struck between).
  Single x() const { return x_; }
  Single y() const { return y_; }

 private:
  Single x_ = 0;
  Single y_ = 0;
};

}  // namespace hg::grid
