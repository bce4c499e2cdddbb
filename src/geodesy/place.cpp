// SPDX-License-Identifier: MIT
#include "geodesy/place.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace hg::geodesy {

namespace {

// Metres as the warnings show them: plain decimals, locale-free.
std::string metres(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(3);
  text << std::fixed << value;
  std::string shown = text.str();
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

std::string crsShown(const SheetCrs& crs) {
  return crs.givenName() + (crs.identifier().empty() ? "" : " (" + crs.identifier() + ")");
}

// The zone an easting carries as its leading digits.
long long zoneOf(double easting) { return static_cast<long long>(std::floor(easting / 1e6)); }

// Entries whose eastings carry another zone than the sheet's. The plane calculation takes
// them as they are (its grid is one plane); in another zone's grid the same digits are
// another place.
std::vector<std::string> zoneNotes(const SheetCrs& crs, const grid::RunValues& v) {
  std::vector<std::string> notes;
  if (!crs.zone()) return notes;
  const double west = double(v.Yw), east = double(v.Ye);
  if (!std::isfinite(west) || !std::isfinite(east)) return notes;
  const long long zone = *crs.zone();
  if (zoneOf(west) != zoneOf(east)) {
    notes.push_back("the sheet's west edge (Y " + metres(west) + ") lies in zone " + std::to_string(zoneOf(west)) +
                    " but its east edge (Y " + metres(east) + ") in zone " + std::to_string(zoneOf(east)) + "; " +
                    crsShown(crs) + " is the grid of zone " + std::to_string(zone));
  }
  const struct {
    const char* entry;
    double easting;
  } stations[] = {{"station ВМ (A)", double(v.Ya)}, {"station ВЩ (B)", double(v.Yb)}};
  for (const auto& station : stations) {
    if (std::isfinite(station.easting) && zoneOf(station.easting) != zone)
      notes.push_back("the easting of " + std::string(station.entry) + ", Y " + metres(station.easting) +
                      ", carries zone " + std::to_string(zoneOf(station.easting)) + "; the sheet's grid, " +
                      crsShown(crs) + ", is that of zone " + std::to_string(zone));
  }
  return notes;
}

// Metres to one decimal, locale-free.
std::string tenths(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text.precision(1);
  text << std::fixed << value;
  return text.str();
}

// The default's transformation doubted: another real one of the zone, made for an area
// that also holds the sheet, places it farther away than the chosen one claims to be right.
std::string doubtNote(const SheetCrs& crs, const std::vector<Disagreement>& doubts, const std::string& optionName) {
  const Disagreement& doubt = doubts.front();  // the most accurate
  const std::string accuracy = metres(crs.transformationAccuracy().value_or(0.0));
  std::string note = "the default CRS " + crsShown(crs) + " takes \"" + crs.transformationName() +
                     "\" (stated accuracy " + accuracy + " m) to WGS 84, but \"" + doubt.transformation + "\" of " +
                     doubt.crsName + " (" + doubt.crs +
                     "), made for an area that also holds the sheet, places the sheet's centre " +
                     tenths(doubt.metres) + " m away";
  if (doubts.size() > 1)
    note += " (and " + std::to_string(doubts.size() - 1) + " more transformation" + (doubts.size() > 2 ? "s" : "") +
            " farther than " + accuracy + " m)";
  return note + ": the map's datum decides which is right; name its CRS in " + optionName;
}

std::vector<std::string> placeNotes(const SheetCrs& crs, const grid::RunValues& v) {
  std::vector<std::string> notes;
  if (!crs.areaHoldsCentre())
    notes.push_back("the sheet's centre (X " + metres(double(v.Xn + v.Xs) / 2) + ", Y " +
                    metres(double(v.Yw + v.Ye) / 2) + ") lies outside the area of use of " + crsShown(crs) + ", " +
                    crs.areaOfUseText() + ": check that this is the CRS of the map in hand");
  for (std::string& note : zoneNotes(crs, v)) notes.push_back(std::move(note));
  return notes;
}

}  // namespace

geometry::Wgs84Point SheetPlace::toWgs84(geometry::GroundPoint p) const {
  const Wgs84Point g = crs_.toWgs84(GroundPoint{p.X, p.Y});
  return {g.lat, g.lon};
}

geometry::GroundPoint SheetPlace::fromWgs84(geometry::Wgs84Point p) const {
  const GroundPoint g = crs_.fromWgs84(Wgs84Point{p.lat, p.lon});
  return {g.X, g.Y};
}

std::vector<std::string> SheetPlace::warnings(bool wgs84) const {
  std::vector<std::string> all = notes_;
  if (wgs84 && !doubt_.empty()) all.push_back(doubt_);
  if (wgs84 && crs_.ballpark())
    all.push_back("the WGS 84 positions of " + crsShown(crs_) + " come from \"" + crs_.transformationName() +
                  "\", a ballpark or a transformation of unknown accuracy: they may be off by "
                  "up to some hundred metres");
  else if (wgs84 && !crs_.transformationHoldsSheet())
    all.push_back("the WGS 84 positions of " + crsShown(crs_) + " come from \"" + crs_.transformationName() +
                  "\", made for an area that does not hold the whole sheet");
  return all;
}

std::string crsRefusal(const std::string& text) {
  try {
    SheetCrs::check(text);
  } catch (const CrsError& e) {
    return e.what();
  }
  return {};
}

std::string crsRefusal(const std::string& text, const geometry::Sheet& sheet) {
  try {
    SheetCrs(text, sheet);
  } catch (const CrsError& e) {
    return e.what();
  }
  return {};
}

namespace {

std::optional<SheetCrs> sheetCrsOrNone(const std::string& crsText, const grid::RunValues& sheet,
                                       const std::string& optionName, std::string& error);

// The first entry whose northing lies beyond a pole of a transverse Mercator grid, where
// the grid folds back on itself: those digits are no place the CRS can hold (the
// projection would take them for a place on the far side of the pole).
std::string beyondPole(const SheetCrs& crs, const grid::RunValues& v) {
  const std::optional<std::pair<double, double>> poles = crs.poleNorthings();
  if (!poles) return {};
  const struct {
    const char* entry;
    double X;
  } entries[] = {{"the sheet's north edge", double(v.Xn)},
                 {"the sheet's south edge", double(v.Xs)},
                 {"station ВМ (A)", double(v.Xa)},
                 {"station ВЩ (B)", double(v.Xb)}};
  for (const auto& e : entries) {
    if (e.X > poles->second || e.X < poles->first)
      return "The northing of " + std::string(e.entry) + ", X " + metres(e.X) + ", lies beyond the " +
             (e.X > poles->second ? "North Pole (X " + metres(poles->second)
                                  : "South Pole (X " + metres(poles->first)) +
             ") in " + crsShown(crs) + ": enter a northing the grid can hold";
  }
  return {};
}

std::optional<SheetCrs> sheetCrs(const std::string& crsText, const grid::RunValues& sheet,
                                 const std::string& optionName, std::string& error) {
  try {
    std::optional<SheetCrs> crs = sheetCrsOrNone(crsText, sheet, optionName, error);
    if (crs) error = beyondPole(*crs, sheet);
    if (crs && error.empty()) return crs;
  } catch (const CrsError& e) {
    error = e.what();
  }
  return std::nullopt;
}

std::optional<SheetCrs> sheetCrsOrNone(const std::string& crsText, const grid::RunValues& sheet,
                                       const std::string& optionName, std::string& error) {
  try {
    if (!crsText.empty()) return SheetCrs(crsText, geometry::sheetOf(sheet));
    if (std::optional<SheetCrs> crs = SheetCrs::defaultFor(geometry::sheetOf(sheet))) return crs;
    error =
        "The sheet's easting carries no Gauss-Kruger zone with a known coordinate reference: "
        "name the sheet's CRS in " +
        optionName;
  } catch (const CrsError& e) {
    error = e.what();
  }
  return std::nullopt;
}

}  // namespace

std::string crsRefusal(const std::string& text, const grid::RunValues* sheet) {
  if (!sheet) return crsRefusal(text);
  try {
    return beyondPole(SheetCrs(text, geometry::sheetOf(*sheet)), *sheet);
  } catch (const CrsError& e) {
    return e.what();
  }
}

std::unique_ptr<SheetPlace> placeSheet(const std::string& crsText, const grid::RunValues& sheet,
                                       const std::string& optionName, std::string& error) {
  std::optional<SheetCrs> crs = sheetCrs(crsText, sheet, optionName, error);
  if (!crs) return nullptr;
  std::vector<std::string> notes = placeNotes(*crs, sheet);
  // Only the default is doubted: a CRS named is the user's choice of datum.
  std::vector<Disagreement> doubts;
  if (crsText.empty()) {
    try {
      doubts = crs->zoneDisagreements(geometry::sheetOf(sheet));
    } catch (const CrsError&) {
      // PROJ could not weigh the others: nothing to doubt the choice with
    }
  }
  std::string doubt = doubts.empty() ? std::string() : doubtNote(*crs, doubts, optionName);
  return std::make_unique<SheetPlace>(std::move(*crs), std::move(notes), std::move(doubts), std::move(doubt));
}

std::vector<CrsChoice> crsChoices(const std::string& crsText, const grid::RunValues& sheet,
                                  const std::string& optionName, std::string& error) {
  std::optional<SheetCrs> chosen = sheetCrs(crsText, sheet, optionName, error);
  if (!chosen) return {};
  std::vector<CrsChoice> choices;
  try {
    const GroundPoint centre{double(sheet.Xn + sheet.Xs) / 2, double(sheet.Yw + sheet.Ye) / 2};
    const Wgs84Point chosenCentre = chosen->toWgs84(centre);
    const std::vector<Disagreement> doubts = chosen->zoneDisagreements(geometry::sheetOf(sheet));
    const auto farthest = [&](const SheetCrs& crs) {
      std::optional<double> found;
      for (const Disagreement& d : doubts)
        if (d.crs == crs.identifier() && (!found || d.metres > *found)) found = d.metres;
      return found;
    };
    const auto choice = [&](const SheetCrs& crs, bool isChosen) {
      return CrsChoice{crs.identifier(),
                       crs.givenName(),
                       crs.transformationName(),
                       crs.transformationAccuracy(),
                       crs.ballpark(),
                       crs.areaHoldsSheet(),
                       isChosen,
                       isChosen ? 0.0 : wgs84Distance(chosenCentre, crs.toWgs84(centre)),
                       farthest(crs)};
    };
    choices.push_back(choice(*chosen, true));
    for (const SheetCrs& other : SheetCrs::zoneCandidates(geometry::sheetOf(sheet))) {
      if (other.identifier() != chosen->identifier()) choices.push_back(choice(other, false));
    }
  } catch (const CrsError& e) {
    error = e.what();
    return {};
  }
  return choices;
}

}  // namespace hg::geodesy
