// SPDX-License-Identifier: MIT
#include "output/fix_files.h"

#include <cmath>
#include <optional>

#include "output/number_text.h"
#include "output/points_table.h"

namespace hg::output {

namespace {

// An absent value gives an empty cell. A present one, finite or not, goes through
// fixedOrNonFiniteText.
std::string optionalText(const std::optional<double>& v, int decimals) {
  return v ? fixedOrNonFiniteText(*v, decimals) : std::string();
}

// A JSON value: the number, or null when it is not finite or absent.
std::string jsonNumber(const std::optional<double>& v, int decimals) {
  // JSON has no literal for NaN or infinity, so those become null as well.
  return v && std::isfinite(*v) ? fixedOrNonFiniteText(*v, decimals) : "null";
}

// Readings are joined with commas: 485.3 and 612 give "485.3,612". The callers quote this as one
// CSV field or one JSON string.
std::string readingsText(const std::vector<std::string>& readings) {
  std::string text;
  for (const std::string& r : readings) text += (text.empty() ? "" : ",") + r;
  return text;
}

}  // namespace

// The lat and lon columns appear only with withLatLon, in the header and the rows alike. Fixes are
// numbered from 1. X and Y take 3 decimals, north_cm and east_cm 4, lat and lon 7, and drms2_m and
// angle_deg 2. Absent optional values leave empty cells.
std::string fixTableTsv(const std::vector<geometry::FixRow>& rows, bool withLatLon) {
  std::string text = withLatLon ? "fix\tX\tY\tnorth_cm\teast_cm\tlat\tlon\tdrms2_m\tangle_deg\n"
                                : "fix\tX\tY\tnorth_cm\teast_cm\tdrms2_m\tangle_deg\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const geometry::FixRow& r = rows[i];
    text += std::to_string(i + 1) + '\t' + fixedOrNonFiniteText(r.x, 3) + '\t' + fixedOrNonFiniteText(r.y, 3) +
            '\t' + fixedOrNonFiniteText(r.north_cm, 4) + '\t' + fixedOrNonFiniteText(r.east_cm, 4) + '\t';
    if (withLatLon) text += optionalText(r.lat, 7) + '\t' + optionalText(r.lon, 7) + '\t';
    text += optionalText(r.drms2_m, 2) + '\t' + optionalText(r.angle_deg, 2) + '\n';
  }
  return text;
}

// One row per crossing of each fix, with the fix's model and readings repeated on each row. A fix
// with no crossings writes no row. fix and crossing count from 1, and the lat and lon columns are
// always present, empty when unknown.
std::string fixesCsv(const std::vector<FixRecord>& fixes) {
  std::string text = "fix,crossing,model,readings,X,Y,north_cm,east_cm,lat,lon,drms2_m,angle_deg\n";
  for (std::size_t f = 0; f < fixes.size(); ++f) {
    for (std::size_t i = 0; i < fixes[f].rows.size(); ++i) {
      const geometry::FixRow& r = fixes[f].rows[i];
      text += std::to_string(f + 1) + ',' + std::to_string(i + 1) + ',' +
              std::string(geometry::modelName(fixes[f].lattice)) + ',' + csvField(readingsText(fixes[f].readings)) +
              ',' + fixedOrNonFiniteText(r.x, 3) + ',' + fixedOrNonFiniteText(r.y, 3) + ',' +
              fixedOrNonFiniteText(r.north_cm, 4) + ',' + fixedOrNonFiniteText(r.east_cm, 4) + ',' +
              optionalText(r.lat, 7) + ',' + optionalText(r.lon, 7) + ',' + optionalText(r.drms2_m, 2) + ',' +
              optionalText(r.angle_deg, 2) + '\n';
    }
  }
  return text;
}

// A point per crossing with finite lat and lon. Other crossings are left out, since a GeoJSON
// point needs coordinates, which it takes as longitude then latitude. With no such crossing, the
// collection is written with an empty features list.
std::string fixesGeoJson(const std::vector<FixRecord>& fixes) {
  std::string text = "{\"type\":\"FeatureCollection\",\"features\":[";
  bool first = true;
  for (std::size_t f = 0; f < fixes.size(); ++f) {
    for (std::size_t i = 0; i < fixes[f].rows.size(); ++i) {
      const geometry::FixRow& r = fixes[f].rows[i];
      if (!r.lat || !r.lon || !std::isfinite(*r.lat) || !std::isfinite(*r.lon)) continue;
      // A newline goes before the first feature, and a comma and newline before each later one.
      text += first ? "\n" : ",\n";
      first = false;
      text += "{\"type\":\"Feature\",\"geometry\":{\"type\":\"Point\",\"coordinates\":[" +
              fixedOrNonFiniteText(*r.lon, 7) + ',' + fixedOrNonFiniteText(*r.lat, 7) +
              "]},\"properties\":{\"fix\":" + std::to_string(f + 1) + ",\"crossing\":" + std::to_string(i + 1) +
              ",\"model\":\"" + std::string(geometry::modelName(fixes[f].lattice)) +
              "\",\"readings\":" + jsonString(readingsText(fixes[f].readings)) +
              ",\"x\":" + fixedOrNonFiniteText(r.x, 3) + ",\"y\":" + fixedOrNonFiniteText(r.y, 3) +
              ",\"north_cm\":" + fixedOrNonFiniteText(r.north_cm, 4) +
              ",\"east_cm\":" + fixedOrNonFiniteText(r.east_cm, 4) + ",\"drms2_m\":" + jsonNumber(r.drms2_m, 2) +
              ",\"angle_deg\":" + jsonNumber(r.angle_deg, 2) + "}}";
    }
  }
  return text + "\n]}\n";
}

}  // namespace hg::output
