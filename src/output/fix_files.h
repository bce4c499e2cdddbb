// SPDX-License-Identifier: MIT
// The navigator's fixes as texts and files: the table hypergrid-calc --fix
// prints, and the fixes of a chart as CSV rows or GeoJSON points.
#pragma once

#include <string>
#include <vector>

#include "geometry/model.h"
#include "geometry/position_fix.h"

namespace hg::output {

// A fix: its readings as typed, the lattice read, and its crossings.
struct FixRecord {
  std::vector<std::string> readings;
  geometry::Model lattice = geometry::Model::Plane;
  std::vector<geometry::FixRow> rows;
};

// The crossings as `hypergrid-calc --fix` prints them in tsv for one sheet:
// "fix X Y north_cm east_cm [lat lon] drms2_m angle_deg", a header and a
// row a crossing numbered from 1.
std::string fixTableTsv(const std::vector<geometry::FixRow>& rows, bool withLatLon);

// Every crossing of every fix, one row each (RFC 4180):
// "fix,crossing,model,readings,X,Y,north_cm,east_cm,lat,lon,drms2_m,angle_deg";
// lat and lon empty where the sheet's place is not known.
std::string fixesCsv(const std::vector<FixRecord>& fixes);

// Every crossing with latitude and longitude as a GeoJSON point (RFC 7946,
// WGS 84), properties fix, crossing, model, readings, x, y, north_cm,
// east_cm, drms2_m and angle_deg (null when infinite).
std::string fixesGeoJson(const std::vector<FixRecord>& fixes);

}  // namespace hg::output
