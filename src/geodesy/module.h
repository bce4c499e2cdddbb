// The sheet's place on the Earth, as the command line loads it: a module of
// its own (PROJ and its data are large), with one entry point
// `hypergrid_geodesy` returning the one Module.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "geodesy/sheet_frame.h"
#include "grid/calculation.h"
#include "output/georeference.h"

namespace hg::geodesy {

class Module {
 public:
  virtual ~Module() = default;
  // The reason a CRS text cannot serve as a sheet's CRS (unknown to PROJ,
  // not projected), or an empty string.
  virtual std::string checkCrs(const std::string& text) const = 0;
  // The sheet's place: through the named CRS, or, for an empty text, through
  // the default CRS of the sheet's zone. Nothing, with `error` set, when there
  // is none or it cannot be built; `optionName` names the entry to fill.
  virtual std::unique_ptr<output::Georeference> place(const std::string& crsText,
                                                      const grid::RunValues& sheet,
                                                      const std::string& optionName,
                                                      std::string& error) const = 0;

  // The true lattice of a run's entries on the sheet placed by `place` (made
  // by this module), courses traced; the model of its lines for the GIS
  // files; with `compare`, the comparison with the plane model as a table
  // and its largest difference. Throws numeric::Error.
  struct TrueRun {
    geometry::Lattice lattice;
    std::unique_ptr<output::LineModel> lines;
    std::string comparisonTable, largestDifference;
  };
  virtual TrueRun trueRun(const std::array<std::string, 10>& entries, const output::Georeference& place,
                          bool compare) const = 0;

  // A standard sheet's frame through the named CRS, or for an empty text the
  // default of its zone: corners, enclosing edges and outline. Throws
  // std::runtime_error with a message for the user.
  virtual SheetFrame sheetFrame(const geometry::NamedSheet& sheet, const std::string& crsText) const = 0;
};

}  // namespace hg::geodesy
