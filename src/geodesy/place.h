// SPDX-License-Identifier: MIT
// The sheet's place on the Earth for the files: its CRS (named, or the
// default of its zone) behind geometry::Georeference.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/crs.h"
#include "geodesy/module.h"
#include "grid/calculation.h"
#include "geometry/georeference.h"

namespace hg::geodesy {

class SheetPlace : public geometry::Georeference {
 public:
  // `notes`: what the user must be told about this place whatever the output (see
  // warnings()).
  // `doubts`: the other real transformations of the zone that place the sheet's centre
  // farther away than the chosen one's stated accuracy (SheetCrs::zoneDisagreements).
  // `doubt`: the warning that says so when WGS 84 is shown.
  explicit SheetPlace(SheetCrs crs, std::vector<Failure> notes = {}, std::vector<Disagreement> doubts = {},
                      std::optional<Failure> doubt = {})
      : crs_(std::move(crs)), notes_(std::move(notes)), doubts_(std::move(doubts)), doubt_(std::move(doubt)) {}
  geometry::Wgs84Point toWgs84(geometry::GroundPoint p) const override;
  geometry::GroundPoint fromWgs84(geometry::Wgs84Point p) const override;
  std::string name() const override { return crs_.givenName(); }
  std::string identifier() const override { return crs_.identifier(); }
  std::string esriWkt() const override { return crs_.esriWkt(); }
  std::string boundWkt() const override { return crs_.boundWkt(); }
  const SheetCrs& crs() const { return crs_; }

  // The transformation to WGS 84 as the GIS files name it: PROJ's name, and its stated
  // accuracy in metres (empty when unknown).
  std::string transformation() const override { return crs_.transformationName(); }
  std::optional<double> accuracyMetres() const override { return crs_.transformationAccuracy(); }
  // Only a ballpark, or of unknown accuracy: every WGS 84 output must say so.
  bool ballpark() const { return crs_.ballpark(); }

  // What the user must be told, each a sentence to follow "Warning: ": the sheet's centre
  // outside the CRS's area of use, entries in another zone than the sheet's, and, when the
  // output shows WGS 84 (`wgs84`), a ballpark transformation or, for the default CRS, another
  // real transformation of the zone that places the sheet elsewhere (doubts()).
  std::vector<Failure> warnings(bool wgs84) const;
  const std::vector<Disagreement>& doubts() const { return doubts_; }

 private:
  SheetCrs crs_;
  std::vector<Failure> notes_;
  std::vector<Disagreement> doubts_;
  std::optional<Failure> doubt_;
};

// Why a text cannot name a sheet's CRS whatever the sheet (unknown to PROJ, not
// projected, not in metres, too long, naming a file PROJ may not open), and with the
// sheet of a run's values also why that sheet does not lie within its projection or an
// entry lies beyond a pole; nothing when the text can serve.
std::optional<Failure> crsFailure(const std::string& text, const grid::RunValues* sheet);
// The same for a sheet given by its edges.
std::optional<Failure> crsFailure(const std::string& text, const geometry::Sheet& sheet);

// The sheet's place through the CRS named by `crsText`, or for an empty text
// through the default of the sheet's zone. The failure when there is none;
// it names `optionName` as the place to name one.
Outcome<std::unique_ptr<SheetPlace>> placeSheet(const std::string& crsText, const grid::RunValues& sheet,
                                                const std::string& optionName);

// The sheet's CRS (named, or the default) first, then the other systems of its
// zone, best first. The failure when the sheet has no place.
Outcome<std::vector<CrsChoice>> crsChoices(const std::string& crsText, const grid::RunValues& sheet,
                                           const std::string& optionName);

}  // namespace hg::geodesy
