// SPDX-License-Identifier: MIT
#include "geodesy/place.h"

#include <cmath>
#include <iomanip>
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

// A name PROJ gives (a system's, a transformation's, an area's), as its
// database or the definition wrote it: shown whole, as a library's words are.
Quoted quotedName(const std::string& name) { return Quoted::message(name); }

// The CRS as warnings name it: its own name (as the definition gave it) and
// its identifier.
FailureArgument crsShown(const SheetCrs& crs) {
  if (crs.identifier().empty()) return quotedName(crs.givenName());
  return Failure(FailureCode::PlaceCrsNamed, {quotedName(crs.givenName()), quotedName(crs.identifier())});
}

std::string degrees(double value, char positive, char negative) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(2) << std::fabs(value) << "°" << (value < 0.0 ? negative : positive);
  return text.str();
}

// The CRS's area of use as PROJ names it, with its bounds.
Failure areaShown(const SheetCrs& crs) {
  const std::optional<AreaOfUse>& area = crs.areaOfUse();
  if (!area) return Failure(FailureCode::PlaceAreaUnknown);
  const LonLatBox& box = area->box;
  using A = FailureArgument;
  return Failure(FailureCode::PlaceArea,
                 {quotedName(area->name), A::own(degrees(box.west, 'E', 'W')), A::own(degrees(box.east, 'E', 'W')),
                  A::own(degrees(box.south, 'N', 'S')), A::own(degrees(box.north, 'N', 'S'))});
}

Failure stationEntry(bool master) {
  return Failure(master ? FailureCode::PlaceStationMaster : FailureCode::PlaceStationSlave);
}

// The zone an easting carries as its leading digits.
long long zoneOf(double easting) { return static_cast<long long>(std::floor(easting / 1e6)); }

// Entries whose eastings carry another zone than the sheet's. The plane calculation takes
// them as they are (its grid is one plane); in another zone's grid the same digits are
// another place.
std::vector<Failure> zoneNotes(const SheetCrs& crs, const grid::RunValues& v) {
  using A = FailureArgument;
  std::vector<Failure> notes;
  if (!crs.zone()) return notes;
  const double west = double(v.Yw), east = double(v.Ye);
  if (!std::isfinite(west) || !std::isfinite(east)) return notes;
  const long long zone = *crs.zone();
  // An edge more than 500 km from the central meridian carries the next
  // zone's leading digits, yet it is this grid's, extended: a sheet of 76° to
  // 88° joins four of 6° (T-57,58,59,60 spans zones 27 to 30), and in the grid
  // of its west zone its east edge reads 28. Read in zone 28's grid those
  // digits are a place far west of the sheet.
  const double meridian = static_cast<double>(zone) * 1e6 + 5e5;
  const auto kmFromMeridian = [&](double easting) {
    return A::own(std::to_string(std::llround(std::fabs(easting - meridian) / 1000)));
  };
  if (zoneOf(west) != zoneOf(east) && zoneOf(west) == zone) {
    notes.push_back(Failure(FailureCode::PlaceEastEdgeBeyondZone,
                            {A::own(metres(east)), kmFromMeridian(east), zone, crsShown(crs), zoneOf(east)}));
  } else if (zoneOf(west) != zoneOf(east) && zoneOf(east) == zone) {
    notes.push_back(Failure(FailureCode::PlaceWestEdgeBeyondZone,
                            {A::own(metres(west)), kmFromMeridian(west), zone, crsShown(crs), zoneOf(west)}));
  } else if (zoneOf(west) != zoneOf(east)) {
    notes.push_back(
        Failure(FailureCode::PlaceEdgesInTwoZones,
                {A::own(metres(west)), zoneOf(west), A::own(metres(east)), zoneOf(east), crsShown(crs), zone}));
  }
  const struct {
    bool master;
    double easting;
  } stations[] = {{true, double(v.Ya)}, {false, double(v.Yb)}};
  for (const auto& station : stations) {
    if (std::isfinite(station.easting) && zoneOf(station.easting) != zone)
      notes.push_back(Failure(FailureCode::PlaceStationInOtherZone,
                              {stationEntry(station.master), A::own(metres(station.easting)),
                               zoneOf(station.easting), crsShown(crs), zone}));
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
Failure doubtNote(const SheetCrs& crs, const std::vector<Disagreement>& doubts, const std::string& optionName) {
  using A = FailureArgument;
  const Disagreement& doubt = doubts.front();  // the most accurate
  const std::string accuracy = metres(crs.transformationAccuracy().value_or(0.0));
  const FailureArgument more = doubts.size() == 1 ? A::own("")
                               : doubts.size() == 2
                                   ? A(Failure(FailureCode::PlaceOneMoreDoubt, {A::own(accuracy)}))
                                   : A(Failure(FailureCode::PlaceMoreDoubts,
                                               {static_cast<long long>(doubts.size() - 1), A::own(accuracy)}));
  return Failure(
      FailureCode::PlaceDefaultDoubted,
      {crsShown(crs), quotedName(crs.transformationName()), A::own(accuracy), quotedName(doubt.transformation),
       quotedName(doubt.crsName), quotedName(doubt.crs), A::own(tenths(doubt.metres)), more, A::own(optionName)});
}

std::vector<Failure> placeNotes(const SheetCrs& crs, const grid::RunValues& v) {
  using A = FailureArgument;
  std::vector<Failure> notes;
  if (!crs.areaHoldsCentre())
    notes.push_back(Failure(FailureCode::PlaceCentreOutsideArea,
                            {A::own(metres(double(v.Xn + v.Xs) / 2)), A::own(metres(double(v.Yw + v.Ye) / 2)),
                             crsShown(crs), areaShown(crs)}));
  for (Failure& note : zoneNotes(crs, v)) notes.push_back(std::move(note));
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

std::vector<Failure> SheetPlace::warnings(bool wgs84) const {
  std::vector<Failure> all = notes_;
  if (wgs84 && doubt_) all.push_back(*doubt_);
  if (wgs84 && crs_.ballpark())
    all.push_back(Failure(FailureCode::PlaceBallpark, {crsShown(crs_), quotedName(crs_.transformationName())}));
  else if (wgs84 && !crs_.transformationHoldsSheet())
    all.push_back(
        Failure(FailureCode::PlacePartialTransformation, {crsShown(crs_), quotedName(crs_.transformationName())}));
  return all;
}

std::optional<Failure> crsFailure(const std::string& text, const geometry::Sheet& sheet) {
  try {
    SheetCrs(text, sheet);
  } catch (const CrsError& e) {
    return e.failure();
  }
  return std::nullopt;
}

namespace {

// The first entry whose northing lies beyond a pole of a transverse Mercator grid, where
// the grid folds back on itself: those digits are no place the CRS can hold (the
// projection would take them for a place on the far side of the pole).
std::optional<Failure> beyondPole(const SheetCrs& crs, const grid::RunValues& v) {
  const std::optional<std::pair<double, double>> poles = crs.poleNorthings();
  if (!poles) return std::nullopt;
  const struct {
    FailureCode entry;
    double X;
  } entries[] = {{FailureCode::PlaceNorthEdge, double(v.Xn)},
                 {FailureCode::PlaceSouthEdge, double(v.Xs)},
                 {FailureCode::PlaceStationMaster, double(v.Xa)},
                 {FailureCode::PlaceStationSlave, double(v.Xb)}};
  using A = FailureArgument;
  for (const auto& e : entries) {
    if (e.X > poles->second)
      return Failure(FailureCode::PlaceBeyondNorthPole,
                     {Failure(e.entry), A::own(metres(e.X)), A::own(metres(poles->second)), crsShown(crs)});
    if (e.X < poles->first)
      return Failure(FailureCode::PlaceBeyondSouthPole,
                     {Failure(e.entry), A::own(metres(e.X)), A::own(metres(poles->first)), crsShown(crs)});
  }
  return std::nullopt;
}

// The sheet's CRS: the one named, or the default of its zone. Throws CrsError.
Outcome<SheetCrs> sheetCrs(const std::string& crsText, const grid::RunValues& sheet, const std::string& optionName) {
  try {
    std::optional<SheetCrs> crs;
    if (!crsText.empty())
      crs.emplace(crsText, geometry::sheetOf(sheet));
    else
      crs = SheetCrs::defaultFor(geometry::sheetOf(sheet));
    if (!crs) return Failure(FailureCode::PlaceNoZone, {FailureArgument::own(optionName)});
    if (std::optional<Failure> beyond = beyondPole(*crs, sheet)) return *beyond;
    return std::move(*crs);
  } catch (const CrsError& e) {
    return e.failure();
  }
}

}  // namespace

std::optional<Failure> crsFailure(const std::string& text, const grid::RunValues* sheet) {
  try {
    if (!sheet) {
      SheetCrs::check(text);
      return std::nullopt;
    }
    return beyondPole(SheetCrs(text, geometry::sheetOf(*sheet)), *sheet);
  } catch (const CrsError& e) {
    return e.failure();
  }
}

Outcome<std::unique_ptr<SheetPlace>> placeSheet(const std::string& crsText, const grid::RunValues& sheet,
                                                const std::string& optionName) {
  Outcome<SheetCrs> crs = sheetCrs(crsText, sheet, optionName);
  if (!crs) return crs.failure();
  std::vector<Failure> notes = placeNotes(*crs, sheet);
  // Only the default is doubted: a CRS named is the user's choice of datum.
  std::vector<Disagreement> doubts;
  if (crsText.empty()) {
    try {
      doubts = crs->zoneDisagreements(geometry::sheetOf(sheet));
    } catch (const CrsError&) {
      // PROJ could not weigh the others: nothing to doubt the choice with
    }
  }
  std::optional<Failure> doubt;
  if (!doubts.empty()) doubt = doubtNote(*crs, doubts, optionName);
  return std::make_unique<SheetPlace>(std::move(crs).value(), std::move(notes), std::move(doubts), std::move(doubt));
}

Outcome<std::vector<CrsChoice>> crsChoices(const std::string& crsText, const grid::RunValues& sheet,
                                           const std::string& optionName) {
  const Outcome<SheetCrs> chosen = sheetCrs(crsText, sheet, optionName);
  if (!chosen) return chosen.failure();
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
    return e.failure();
  }
  return choices;
}

}  // namespace hg::geodesy
