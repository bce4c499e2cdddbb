// SPDX-License-Identifier: MIT
#include "cli/named_sheet.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include "cli/modules.h"
#include "cli/run_end.h"
#include "cli/run_parts.h"
#include "cli/shown_texts.h"
#include "geometry/nomenclature.h"
#include "numeric/faults.h"
#include "output/number_text.h"
#include "output/points_table.h"

namespace hg::cli {

namespace {

// A number as JSON writes it, whatever the locale: the shortest text that
// reads back as the same double.
std::string number(double value) { return output::shortestText(value); }

// The result is one JSON object on a single line: the sheet's name, scale and zone, the CRS, the
// four corners each with lat, lon, x and y, and the four edges.
std::string sheetInfo(const geodesy::SheetFrame& frame) {
  using output::jsonString;
  std::string out = "{\"sheet\":" + jsonString(frame.sheet.name) +
                    ",\"scale\":" + std::to_string(frame.sheet.scale) +
                    ",\"zone\":" + std::to_string(frame.sheet.zone) + ",\"crs\":" + jsonString(frame.crs) +
                    ",\"corners\":{";
  // The corner names follow the order of frame.corners.
  const char* const names[] = {"nw", "ne", "sw", "se"};
  for (std::size_t i = 0; i < 4; ++i) {
    const geodesy::FrameCorner& c = frame.corners[i];
    out += std::string(i ? "," : "") + "\"" + names[i] + "\":{\"lat\":" + number(c.place.lat) +
           ",\"lon\":" + number(c.place.lon) + ",\"x\":" + number(c.grid.X) + ",\"y\":" + number(c.grid.Y) + "}";
  }
  const geometry::Sheet& e = frame.edges;
  // Xn, Xs, Yw and Ye are written as north, south, west and east.
  out += "},\"edges\":{\"north\":" + number(e.Xn) + ",\"south\":" + number(e.Xs) + ",\"west\":" + number(e.Yw) +
         ",\"east\":" + number(e.Ye) + "}}\n";
  return out;
}

// The whole metres enclosing the frame, as the window holds the edges.
void setEdges(grid::EntryTexts& entries, const geometry::Sheet& e) {
  // The entries are replaced with the frame's edges, written in JSON's shortest number text, so
  // they read back as the same doubles.
  entries[grid::Entry::North] = number(e.Xn);
  entries[grid::Entry::South] = number(e.Xs);
  entries[grid::Entry::West] = number(e.Yw);
  entries[grid::Entry::East] = number(e.Ye);
}

}  // namespace

// Slots 0 to 3 of edgesAndScale receive north, south, west and east, and slot 4 the scale; they
// are written only when placing succeeds. Any throw, including one from parsing the name, becomes
// a "sheet not placed" failure that carries the thrown text.
Outcome<std::shared_ptr<const geometry::SheetOutline>> placeNamedChart(ChartInput& input, const std::string& crs) {
  const Outcome<const geodesy::Module*> geodesy = loadGeodesy();
  if (!geodesy) return geodesy.failure();
  const auto notPlaced = [&](const FailureArgument& reason) {
    return Failure(FailureCode::CalcSheetNotPlaced, {Quoted::message(input.sheetName), reason});
  };
  try {
    Outcome<geodesy::SheetFrame> placed = geodesy.value()->sheetFrame(geometry::parseSheetName(input.sheetName),
                                                                      crs);
    if (!placed) return notPlaced(placed.failure());
    input.edgesAndScale[0] = number(placed->edges.Xn);
    input.edgesAndScale[1] = number(placed->edges.Xs);
    input.edgesAndScale[2] = number(placed->edges.Yw);
    input.edgesAndScale[3] = number(placed->edges.Ye);
    input.edgesAndScale[4] = std::to_string(placed->sheet.scale);
    return std::make_shared<const geometry::SheetOutline>(std::move(placed).value());
  } catch (const std::exception& e) {
    return notPlaced(reported(e.what()));
  }
}

std::optional<Failure> otherZoneWarning(const geodesy::SheetFrame& frame, bool byOption) {
  // The CRS's zone is the one its false easting carries, not where the sheet
  // falls in its eastings.
  const int crsZone = frame.crsZone;
  // A crsZone of 0, or a zone equal to the sheet's own, gives no warning. For example, a sheet in
  // zone 7 under a CRS of zone 8 is warned about, naming both zones and whether the CRS came from
  // the option or from the chart.
  if (crsZone == 0 || crsZone == frame.sheet.zone) return std::nullopt;
  return Failure(FailureCode::CalcSheetInOtherZone,
                 {Quoted(frame.sheet.name), frame.sheet.zone, Quoted(frame.crs), crsZone,
                  Failure(byOption ? FailureCode::CalcCrsOption : FailureCode::CalcCrsOfChart)});
}

// The steps run in this order: parse the name, load the module, check any --crs, place the sheet,
// warn, then fill the entries and the frame. Any failure returns before options are changed.
Outcome<void> placeNamedSheet(CalcOptions& options, std::ostream& err) {
  geometry::NamedSheet sheet;
  try {
    sheet = geometry::parseSheetName(options.sheet);
  } catch (const geometry::NomenclatureError& e) {  // checked as the options were read
    return usageError("--sheet NAME", e.failure());
  }
  const Outcome<const geodesy::Module*> loaded = loadGeodesy();
  if (!loaded) return loaded.failure();
  const geodesy::Module* geodesy = loaded.value();
  if (!options.crs.empty()) {
    // A CRS refused by the module is reported as a --crs usage error, with the given text shown
    // inside the message.
    if (const std::optional<Failure> refused = geodesy->checkCrs(options.crs, nullptr)) {
      return usageError("--crs TEXT", reported(shownIn(refused->english(), {options.crs})));
    }
  }
  Outcome<geodesy::SheetFrame> placed = geodesy->sheetFrame(sheet, options.crs);
  if (!placed) return Failure(FailureCode::CalcSheetNotPlaced, {Quoted::message(sheet.name), placed.failure()});
  // A named CRS of another zone holds the sheet in its own digits: the same
  // name is then another rectangle of numbers than with the sheet's own zone.
  if (!options.crs.empty()) {
    // The zone warning is checked only for a CRS given by option; it goes to err and the run
    // continues.
    if (const std::optional<Failure> warning = otherZoneWarning(*placed, true)) {
      err << "Warning: " << warning->english() << '\n';
    }
  }
  setEdges(options.entries, placed->edges);
  // The sheet's scale replaces the scale entry only when sheetScale is set.
  if (options.sheetScale) options.entries[grid::Entry::Scale] = std::to_string(sheet.scale);
  // options.frame is set only after a successful placement.
  options.frame = std::make_shared<const geometry::SheetOutline>(std::move(placed).value());
  return {};
}

int writeSheetInfo(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  // options.frame must already be set, as placeNamedSheet leaves it.
  out << sheetInfo(*options.frame);
  // The result is 1 when writing to out failed, 0 otherwise.
  return outputWritten(out, err) ? 0 : 1;
}

}  // namespace hg::cli
