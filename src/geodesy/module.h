// The sheet's place on the Earth, as the command line loads it: a module of
// its own (PROJ and its data are large), with one entry point
// `hypergrid_geodesy` returning the one Module.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/sheet_frame.h"
#include "grid/calculation.h"
#include "geometry/georeference.h"

namespace hg::geodesy {

// A CRS the sheet could be in, as shown to let the user pick the datum of the
// map in hand.
struct CrsChoice {
  std::string identifier, name, transformation;
  std::optional<double> accuracy;  // metres; empty when unknown
  bool ballpark = false;           // or of unknown accuracy
  bool areaHoldsSheet = false;     // its area of use holds the whole sheet
  bool chosen = false;
  double offset = 0.0;  // metres from where the chosen CRS puts the sheet's centre
};

class Module {
 public:
  virtual ~Module() = default;
  // The reason a CRS text cannot serve as any sheet's CRS (unknown to PROJ,
  // not projected, not in metres, too long, naming a file PROJ may not open),
  // or an empty string.
  virtual std::string checkCrs(const std::string& text) const = 0;
  // What the user must be told about a place made by `place`: sentences for
  // lines starting "Warning: ". `wgs84`: the output shows WGS 84 positions.
  virtual std::vector<std::string> warnings(const geometry::Georeference& place, bool wgs84) const = 0;

  // The sheet's CRS (named, or the default of its zone) and the other
  // systems of its zone, with how far apart they put the sheet's centre.
  // The chosen CRS first. Nothing, with `error` set, when the sheet has no place.
  virtual std::vector<CrsChoice> crsChoices(const std::string& crsText, const grid::RunValues& sheet,
                                            const std::string& optionName, std::string& error) const = 0;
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

  // A standard sheet's frame through the named CRS, or for an empty text the
  // default of its zone: corners, enclosing edges and outline. Throws
  // std::runtime_error with a message for the user.
  virtual SheetFrame sheetFrame(const geometry::NamedSheet& sheet, const std::string& crsText) const = 0;

  // The fix in the true model: where the true line of reading `first` of one
  // pair crosses that of reading `second` of another on the sheet placed by
  // `place`, sought from each of `starts` (the plane crossings) by Newton's
  // method on the two geodesic range differences; each crossing holds both
  // to 0.1 mm, in the order of its start. A start whose search does not
  // settle gives none.
  virtual std::vector<geometry::GroundPoint> trueFix(const grid::RunValues& firstPair, double first,
                                                     const grid::RunValues& secondPair, double second,
                                                     const std::vector<geometry::GroundPoint>& starts,
                                                     const geometry::Georeference& place) const = 0;
};

}  // namespace hg::geodesy
