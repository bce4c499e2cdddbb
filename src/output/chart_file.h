// SPDX-License-Identifier: MIT
// Charts of a chain kept as JSON files, read by hypergrid-calc --chart and
// opened and saved by the window:
//
//   {"name": "M-34-64",                                   (optional; for output names)
//    "sheet": {"north": "5600000", "south": "5530000", "west": "4300000",
//              "east": "4400000", "scale": "100000"},
//             (or a standard sheet by its nomenclature: "sheet": "M-34-37-А")
//    "crs": "EPSG:3334",                                  (optional)
//    "master": {"x": "5470000", "y": "4280000"},
//    "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18",
//                "name": "ВЩ1", "colour": "#d01c1c"}, …],  (name, colour optional)
//    "fixes": [{"readings": ["485.3", "612"], "model": "plane"}, …]}
//             (optional: the navigator's fixes, a reading per pair from the
//              first, at least two; model "plane" or "ellipsoid")
//
// with at most kMostSlaves slaves, or a list of such charts (a batch of sheets,
// read one chart at a time). Every entry is a text as typed in the window and
// is checked as the window's calculation reads it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "geometry/model.h"
#include "grid/entries.h"
#include "numeric/failure.h"

namespace hg::output {

struct SlaveInput {
  std::string x, y, wavelength;  // as typed
  std::string name, colour;      // empty for the defaults
};

// A fix kept with its chart: the readings as typed, one per pair from the
// first, and the lattice they were read on.
struct FixInput {
  std::vector<std::string> readings;
  geometry::Model lattice = geometry::Model::Plane;  // the lattice read: plane, or the true one

  bool operator==(const FixInput&) const = default;
};

// The most slaves a chart holds: a chain's master works with a few, and every
// drawing of a chart grows with its pairs.
inline constexpr std::size_t kMostSlaves = 8;
// The most fixes a chart keeps.
inline constexpr std::size_t kMostFixes = 1000;

struct ChartInput {
  std::string name;                          // empty when the file gives none
  std::array<std::string, 5> edgesAndScale;  // the sheet's north, south, west and east edges and its scale
  // The standard sheet's nomenclature when the file names the sheet so (the
  // name then defaults to it); the edges and scale are empty until it is placed.
  std::string sheetName;
  std::string crs;  // empty for the zone's default
  std::string masterX, masterY;
  std::vector<SlaveInput> slaves;
  std::vector<FixInput> fixes;

  // The entries of the pair of the master with slave n.
  grid::EntryTexts entries(std::size_t n) const;
};

// A file that cannot be read, or a field that is missing or bad; its failure
// names the file, the field and the text, each quoted as messages show them.
// The parts are kept for a face that sorts the failures by kind.
class ChartFileError : public FailureError {
 public:
  enum class Kind {
    Other,
    Folder,         // the path is a folder
    Unreadable,     // detail: the system's reason
    NotJson,        // detail: the parser's reason
    NoChart,        // a list of no chart
    NotObject,      // field: a chart that is no object
    Missing,        // field
    NotText,        // field: a number not in quotes, an object, …
    NotNumber,      // field, detail: the text
    BadName,        // field, detail: why a table cannot hold the name
    BadSheet,       // field, detail: why the nomenclature names no sheet
    NoSlave,        // field
    TooManySlaves,  // field, detail: how many
    BadColour,      // field, detail: the text
    BadFixes,       // field: not a list of fixes
    TooManyFixes,   // field, detail: how many
    BadReadings,    // field: not a reading per pair, at least two
    NotReading,     // field, detail: the text
    BadModel,       // field, detail: the text
  };

  ChartFileError(Failure failure, Kind kind, std::string file, std::string field, std::string detail)
      : FailureError(std::move(failure)),
        kind(kind),
        file(std::move(file)),
        field(std::move(field)),
        detail(std::move(detail)) {}

  Kind kind = Kind::Other;
  std::string file, field, detail;  // as messages show them
};

// The charts of a file; one for a file holding one chart. Throws ChartFileError.
std::vector<ChartInput> readCharts(const std::string& path);

// The chart as its file holds it, ready to write (UTF-8, a line break at the
// end); a file read back gives the same chart.
std::string chartText(const ChartInput& chart);

}  // namespace hg::output
