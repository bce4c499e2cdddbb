// Charts of a chain read from a JSON file, for hypergrid-calc --chart:
//
//   {"name": "M-34-64",                                   (optional; for output names)
//    "sheet": {"north": "5600000", "south": "5530000", "west": "4300000",
//              "east": "4400000", "scale": "100000"},
//             (or a standard sheet by its nomenclature: "sheet": "M-34-37-А")
//    "crs": "EPSG:3334",                                  (optional)
//    "master": {"x": "5470000", "y": "4280000"},
//    "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18",
//                "name": "ВЩ1", "colour": "#d01c1c"}, …]}  (name, colour optional)
//
// with at most kMostSlaves slaves, or a list of such charts (a batch of sheets,
// read one chart at a time). Every entry is a text as typed in the window and
// is checked as the window's calculation reads it.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "grid/entries.h"

namespace hg::cli {

struct SlaveInput {
  std::string x, y, wavelength;  // as typed
  std::string name, colour;      // empty for the defaults
};

// The most slaves a chart holds: a chain's master works with a few, and every
// drawing of a chart grows with its pairs.
inline constexpr std::size_t kMostSlaves = 8;

struct ChartInput {
  std::string name;                  // empty when the file gives none
  std::array<std::string, 5> sheet;  // north, south, west, east, scale
  // The standard sheet's nomenclature when the file names the sheet so (the
  // name then defaults to it); the edges and scale are empty until it is placed.
  std::string sheetName;
  std::string crs;  // empty for the zone's default
  std::string masterX, masterY;
  std::vector<SlaveInput> slaves;

  // The entries of the pair of the master with slave n.
  grid::EntryTexts entries(std::size_t n) const;
};

// A file that cannot be read, or a field that is missing or bad; the message
// names the file, the field and the text, each as messages show them.
class ChartFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The charts of a file; one for a file holding one chart.
std::vector<ChartInput> readCharts(const std::string& path);

}  // namespace hg::cli
