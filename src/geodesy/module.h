// The sheet's place on the Earth, as the command line loads it: a module of
// its own (PROJ and its data are large), with one entry point
// `hypergrid_geodesy` returning the one Module.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "grid/calculation.h"
#include "geometry/georeference.h"

namespace hg::geodesy {

class Module {
 public:
  virtual ~Module() = default;
  // The sheet's place: through the named CRS, or, for an empty text, through
  // the default CRS of the sheet's zone. Nothing, with `error` set, when there
  // is none or it cannot serve this sheet (a text PROJ does not know, a CRS
  // that is not projected, a sheet outside its projection); `optionName`
  // names the entry to fill.
  virtual std::unique_ptr<geometry::Georeference> place(const std::string& crsText,
                                                      const grid::RunValues& sheet,
                                                      const std::string& optionName,
                                                      std::string& error) const = 0;

  // The true lattice of a run's derived values on the sheet placed by `place`
  // (made by this module), courses traced, without entry texts; the model of
  // its lines for the GIS files; with `compare`, the comparison with the plane
  // model as a table and its largest difference. Throws numeric::Error.
  struct TrueRun {
    geometry::Lattice lattice;
    std::unique_ptr<geometry::LineModel> lines;
    std::string comparisonTable, largestDifference;
  };
  virtual TrueRun trueRun(const grid::RunValues& values, const geometry::Georeference& place,
                          bool compare) const = 0;
};

}  // namespace hg::geodesy
