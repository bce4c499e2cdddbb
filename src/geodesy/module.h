// SPDX-License-Identifier: MIT
// The sheet's place on the Earth behind one interface: the command line loads
// it as a module of its own (PROJ and its data are large), whose one entry
// point, named with the interface's version (hypergrid_geodesy_v5), returns
// the one Module; a program that links the geodesy floor gets the same object
// from geodesy::module().
//
// Nothing is thrown across the interface: every call that can fail returns an
// Outcome, the result or the failure of the catalogue; what the place must
// tell the user travels as failures too. The module catches at its edge
// whatever PROJ or the true model throws inside.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/sheet_frame.h"
#include "geometry/georeference.h"
#include "geometry/module_entry.h"
#include "grid/calculation.h"
#include "numeric/failure.h"

// The interface's version: raised with every change to the classes below or
// to a type that crosses it (the run's values and entries, the lattice, the
// named sheet and its frame, the failures), so that a module built against
// another version cannot be loaded. The layout of what crosses is checked
// against the fingerprint recorded with the version (kGeodesyCrossingLayout).
#define HYPERGRID_GEODESY_MODULE_VERSION 5
#define HYPERGRID_GEODESY_LAYOUT_V5 0x1050a0561ee10075ull
#define HYPERGRID_GEODESY_ENTRY HYPERGRID_ENTRY_NAME(hypergrid_geodesy, HYPERGRID_GEODESY_MODULE_VERSION)

namespace hg::geodesy {

inline constexpr int kGeodesyModuleVersion = HYPERGRID_GEODESY_MODULE_VERSION;
// The entry point's name, as the loader looks it up.
inline constexpr char kGeodesyEntryPoint[] = HYPERGRID_ENTRY_TEXT(hypergrid_geodesy,
                                                                  HYPERGRID_GEODESY_MODULE_VERSION);

class Module;
// The entry point: extern "C" const Module* HYPERGRID_GEODESY_ENTRY().
using GeodesyEntry = const Module* (*)();

// A CRS the sheet could be in, as shown to let the user pick the datum of the
// map in hand.
struct CrsChoice {
  std::string identifier, name, transformation;
  std::optional<double> accuracy;  // metres; empty when unknown
  bool ballpark = false;           // or of unknown accuracy
  bool areaHoldsSheet = false;     // its area of use holds the whole sheet
  bool chosen = false;
  double offset = 0.0;  // metres from where the chosen CRS puts the sheet's centre
  // The farthest from there that one of this CRS's real transformations whose area of
  // use holds the sheet puts the centre, when farther than the chosen transformation's
  // stated accuracy (SheetCrs::zoneDisagreements); empty when none does.
  std::optional<double> disagreement;
};

// How far a drawn line of the true model lies from the plane model's line of
// the same number: on the ground (grid metres) and on the printed sheet, at
// the place on the true line.
struct LineGap {
  grid::Single G = 0;
  double metres = 0;
  double paperMm = 0;
  geometry::GroundPoint at;
};

// The true lattice compared with the plane one: every drawn line on the
// sheet, in run order, and the largest difference.
struct PlaneComparison {
  std::vector<LineGap> lines;
  LineGap largest;
};

// A run's lattice in the true model: its courses traced, without entry texts
// (the caller adds them for the files); the model of its lines for the GIS
// files; and, when asked for, its comparison with the plane model.
struct TrueModelRun {
  geometry::Lattice lattice;
  std::unique_ptr<geometry::LineModel> lines;
  std::optional<PlaneComparison> comparison;
};

// One reading set of a log for the true fix: the readings of two pairs and
// the plane crossings to start from.
struct TrueFixRequest {
  double first = 0, second = 0;
  std::vector<geometry::GroundPoint> starts;
};

// The sheet's place as the module makes it: what the files need of it and
// what only the place itself can tell or compute. Every call that can fail
// returns an Outcome; nothing is thrown across.
class PlacedSheet {
 public:
  virtual ~PlacedSheet() = default;

  // As geometry::Georeference has them, a point the projection cannot
  // convert or a WKT PROJ cannot write coming back as the failure.
  virtual Outcome<geometry::Wgs84Point> toWgs84(geometry::GroundPoint p) const = 0;
  virtual Outcome<geometry::GroundPoint> fromWgs84(geometry::Wgs84Point p) const = 0;
  virtual Outcome<std::string> esriWkt() const = 0;
  virtual std::string name() const = 0;
  virtual std::string identifier() const = 0;
  virtual std::string boundWkt() const = 0;
  virtual std::string transformation() const = 0;
  virtual std::optional<double> accuracyMetres() const = 0;

  // What the user must be told about this place: sentences for lines
  // starting "Warning: ". `wgs84`: the output shows WGS 84 positions.
  virtual std::vector<Failure> warnings(bool wgs84) const = 0;
  // The CRS's area of use as PROJ names it, with its bounds.
  virtual std::string areaOfUse() const = 0;
  // Only a ballpark transformation to WGS 84, or one of unknown accuracy.
  virtual bool ballpark() const = 0;
  // For the default CRS, the other real transformations of the zone whose area holds
  // the sheet and that place its centre farther away than the chosen one's stated
  // accuracy, the farthest first (SheetCrs::zoneDisagreements); empty for a CRS named.
  virtual std::vector<Disagreement> doubts() const = 0;

  // The true lattice of a run's derived values on this sheet, with `compare`
  // compared with the plane one. The lattice is defined by the entries as
  // typed (`entries`; the derived values serve where a text is not a number).
  // The failure when the true model fails.
  virtual Outcome<TrueModelRun> trueRun(const grid::RunValues& values, const grid::EntryTexts& entries,
                                        bool compare) const = 0;

  // The fix in the true model: where the true line of reading `first` of one
  // pair crosses that of reading `second` of another on this sheet, sought
  // from each of `starts` (the plane crossings) by Newton's method on the two
  // geodesic range differences; each crossing holds both to 0.1 mm, in the
  // order of its start. A start whose search does not settle gives none.
  // The failure when the search cannot be made at all.
  virtual Outcome<std::vector<geometry::GroundPoint>> trueFix(
      const grid::RunValues& firstPair, double first, const grid::RunValues& secondPair, double second,
      const std::vector<geometry::GroundPoint>& starts) const = 0;

  // The fixes of many reading sets at once, as trueFix makes each, spread over
  // every core: one list of crossings per request, in the requests' order.
  virtual Outcome<std::vector<std::vector<geometry::GroundPoint>>> trueFixes(
      const grid::RunValues& firstPair, const grid::RunValues& secondPair,
      const std::vector<TrueFixRequest>& requests) const = 0;

  // What a receiver reads at each point in the true model: per point, per
  // pair, the line number with its fraction of a lane, (s(P, A) - s(P, B) +
  // s(A, B)) / W of geodesic ranges; NaN for a point the grid cannot place.
  // Point by point, the pairs of each point together, spread over every core.
  virtual Outcome<std::vector<double>> trueReadings(const std::vector<grid::RunValues>& pairs,
                                                    const std::vector<geometry::GroundPoint>& points) const = 0;

  // The same place for another thread (PROJ's objects serve one thread at a
  // time): its CRS copied as it is, the CRS's text not read again.
  virtual Outcome<std::unique_ptr<PlacedSheet>> copy() const = 0;
};

// The sheet's place on the caller's side of the interface: the module's
// PlacedSheet behind geometry::Georeference for the files. Georeference
// promises a std::runtime_error for a point it cannot convert; this adapter
// makes it here, from the failure the module returned (a FailureError, so
// that the window can word it), so that nothing is thrown across. It is made
// only by Module::place and copy(), both compiled into the caller.
class Placement final : public geometry::Georeference {
 public:
  explicit Placement(std::unique_ptr<PlacedSheet> placed) : placed_(std::move(placed)) {}

  geometry::Wgs84Point toWgs84(geometry::GroundPoint p) const override { return held(placed_->toWgs84(p)); }
  geometry::GroundPoint fromWgs84(geometry::Wgs84Point p) const override { return held(placed_->fromWgs84(p)); }
  std::string esriWkt() const override { return held(placed_->esriWkt()); }
  std::string name() const override { return placed_->name(); }
  std::string identifier() const override { return placed_->identifier(); }
  std::string boundWkt() const override { return placed_->boundWkt(); }
  std::string transformation() const override { return placed_->transformation(); }
  std::optional<double> accuracyMetres() const override { return placed_->accuracyMetres(); }

  std::vector<Failure> warnings(bool wgs84) const { return placed_->warnings(wgs84); }
  std::string areaOfUse() const { return placed_->areaOfUse(); }
  bool ballpark() const { return placed_->ballpark(); }
  std::vector<Disagreement> doubts() const { return placed_->doubts(); }
  Outcome<TrueModelRun> trueRun(const grid::RunValues& values, const grid::EntryTexts& entries, bool compare) const {
    return placed_->trueRun(values, entries, compare);
  }
  Outcome<std::vector<geometry::GroundPoint>> trueFix(const grid::RunValues& firstPair, double first,
                                                      const grid::RunValues& secondPair, double second,
                                                      const std::vector<geometry::GroundPoint>& starts) const {
    return placed_->trueFix(firstPair, first, secondPair, second, starts);
  }
  Outcome<std::vector<std::vector<geometry::GroundPoint>>> trueFixes(
      const grid::RunValues& firstPair, const grid::RunValues& secondPair,
      const std::vector<TrueFixRequest>& requests) const {
    return placed_->trueFixes(firstPair, secondPair, requests);
  }
  Outcome<std::vector<double>> trueReadings(const std::vector<grid::RunValues>& pairs,
                                            const std::vector<geometry::GroundPoint>& points) const {
    return placed_->trueReadings(pairs, points);
  }
  // The same place for another thread, without PROJ reading the CRS's text again.
  Outcome<std::unique_ptr<Placement>> copy() const {
    Outcome<std::unique_ptr<PlacedSheet>> copied = placed_->copy();
    if (!copied) return copied.failure();
    return std::make_unique<Placement>(std::move(copied).value());
  }

 private:
  template <class T>
  static T held(Outcome<T> outcome) {
    if (!outcome) throw FailureError(outcome.failure());
    return std::move(outcome).value();
  }

  std::unique_ptr<PlacedSheet> placed_;
};

class Module {
 public:
  virtual ~Module() = default;
  // The reason a CRS text cannot serve as any sheet's CRS (unknown to PROJ,
  // not projected, not in metres, too long, naming a file PROJ may not open),
  // and with a `sheet` also the reason that sheet does not lie within its
  // projection; nothing when the text can serve.
  virtual std::optional<Failure> checkCrs(const std::string& text, const grid::RunValues* sheet) const = 0;

  // The sheet's CRS (named, or the default of its zone) and the other
  // systems of its zone, with how far apart they put the sheet's centre.
  // The chosen CRS first. The failure when the sheet has no place.
  virtual Outcome<std::vector<CrsChoice>> crsChoices(const std::string& crsText, const grid::RunValues& sheet,
                                                     const std::string& optionName) const = 0;

  // The sheet's place: through the named CRS, or, for an empty text, through
  // the default CRS of the sheet's zone. The failure when there is none or it
  // cannot serve this sheet (a text PROJ does not know, a CRS that is not
  // projected, a sheet outside its projection); `optionName` names the entry
  // to fill. PROJ reads the text once here; copy() serves another thread.
  Outcome<std::unique_ptr<Placement>> place(const std::string& crsText, const grid::RunValues& sheet,
                                            const std::string& optionName) const {
    Outcome<std::unique_ptr<PlacedSheet>> placed = placeSheet(crsText, sheet, optionName);
    if (!placed) return placed.failure();
    return std::make_unique<Placement>(std::move(placed).value());
  }

  // A standard sheet's frame through the named CRS, or for an empty text the
  // default of its zone: corners, enclosing edges and outline. The failure
  // when there is no such CRS or PROJ cannot place the frame.
  virtual Outcome<SheetFrame> sheetFrame(const geometry::NamedSheet& sheet, const std::string& crsText) const = 0;

 protected:
  // What place() wraps for the caller.
  virtual Outcome<std::unique_ptr<PlacedSheet>> placeSheet(const std::string& crsText, const grid::RunValues& sheet,
                                                           const std::string& optionName) const = 0;
};

// The one Module, for a program that links the geodesy floor: the object the
// module's entry point returns.
const Module& module();

// The layout of every type that crosses the interface.
inline constexpr std::uint64_t kGeodesyCrossingLayout = geometry::layoutFingerprint<
    grid::RunValues, grid::EntryTexts, geometry::Lattice, geometry::LineModel, geometry::NamedSheet,
    geometry::GroundPoint, SheetFrame, CrsChoice, LineGap, PlaneComparison, TrueModelRun, TrueFixRequest, Failure,
    FailureArgument, Outcome<void>, Outcome<std::string>, Outcome<geometry::Wgs84Point>,
    Outcome<geometry::GroundPoint>, Outcome<TrueModelRun>, Outcome<std::vector<geometry::GroundPoint>>,
    Outcome<std::vector<CrsChoice>>, Outcome<SheetFrame>, Outcome<std::unique_ptr<PlacedSheet>>>();
#if HYPERGRID_CHECK_MODULE_LAYOUT
// A type that crosses has changed: raise HYPERGRID_GEODESY_MODULE_VERSION and
// record the new fingerprint here with it.
static_assert(kGeodesyModuleVersion == 5 && kGeodesyCrossingLayout == HYPERGRID_GEODESY_LAYOUT_V5,
              "a type crossing the geodesy interface has changed: raise its version");
#endif

}  // namespace hg::geodesy
