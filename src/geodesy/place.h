// The sheet's place on the Earth for the files: its CRS (named, or the
// default of its zone) behind geometry::Georeference.
#pragma once

#include <memory>
#include <string>

#include "geodesy/crs.h"
#include "grid/calculation.h"
#include "geometry/georeference.h"

namespace hg::geodesy {

// The sheet's edges as a run derived them.
SheetEdges sheetEdges(const grid::RunValues& values);

class SheetPlace : public geometry::Georeference {
 public:
  explicit SheetPlace(SheetCrs crs) : crs_(std::move(crs)) {}
  geometry::LatLon toWgs84(geometry::GroundPoint p) const override;
  geometry::GroundPoint fromWgs84(geometry::LatLon p) const override;
  std::string name() const override { return crs_.name(); }
  std::string identifier() const override { return crs_.identifier(); }
  std::string esriWkt() const override { return crs_.esriWkt(); }
  const SheetCrs& crs() const { return crs_; }

 private:
  SheetCrs crs_;
};

// The reason a text cannot name the CRS of this sheet, or an empty string.
// Without a sheet (none is known yet) the text is tried on the default sheet.
std::string crsRefusal(const std::string& text, const grid::RunValues* sheet = nullptr);

// The sheet's place through the CRS named by `crsText`, or for an empty text
// through the default of the sheet's zone. Nothing, with `error` set, when
// there is none; the message names `optionName` as the place to name one.
std::unique_ptr<SheetPlace> placeSheet(const std::string& crsText, const grid::RunValues& sheet,
                                       const std::string& optionName, std::string& error);

}  // namespace hg::geodesy
