// SPDX-License-Identifier: MIT
#include "cli/named_sheet.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

#include "cli/modules.h"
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

std::string sheetInfo(const geodesy::SheetFrame& frame) {
  using output::jsonString;
  std::string out = "{\"sheet\":" + jsonString(frame.sheet.name) +
                    ",\"scale\":" + std::to_string(frame.sheet.scale) +
                    ",\"zone\":" + std::to_string(frame.sheet.zone) + ",\"crs\":" + jsonString(frame.crs) +
                    ",\"corners\":{";
  const char* const names[] = {"nw", "ne", "sw", "se"};
  for (std::size_t i = 0; i < 4; ++i) {
    const geodesy::FrameCorner& c = frame.corners[i];
    out += std::string(i ? "," : "") + "\"" + names[i] + "\":{\"lat\":" + number(c.place.lat) +
           ",\"lon\":" + number(c.place.lon) + ",\"x\":" + number(c.grid.X) + ",\"y\":" + number(c.grid.Y) + "}";
  }
  const geometry::Sheet& e = frame.edges;
  out += "},\"edges\":{\"north\":" + number(e.Xn) + ",\"south\":" + number(e.Xs) + ",\"west\":" + number(e.Yw) +
         ",\"east\":" + number(e.Ye) + "}}\n";
  return out;
}

// The whole metres enclosing the frame, as the window holds the edges.
void setEdges(grid::EntryTexts& entries, const geometry::Sheet& e) {
  entries[grid::Entry::North] = number(e.Xn);
  entries[grid::Entry::South] = number(e.Xs);
  entries[grid::Entry::West] = number(e.Yw);
  entries[grid::Entry::East] = number(e.Ye);
}

}  // namespace

std::string placeNamedChart(ChartInput& input, const std::string& crs,
                            std::shared_ptr<const geometry::SheetOutline>& frame) {
  const Outcome<const geodesy::Module*> geodesy = loadGeodesy();
  if (!geodesy) return geodesy.failure().english();
  try {
    Outcome<geodesy::SheetFrame> placed = geodesy.value()->sheetFrame(geometry::parseSheetName(input.sheetName),
                                                                      crs);
    if (!placed) return "Sheet " + input.sheetName + ": " + placed.failure().english();
    input.edgesAndScale[0] = number(placed->edges.Xn);
    input.edgesAndScale[1] = number(placed->edges.Xs);
    input.edgesAndScale[2] = number(placed->edges.Yw);
    input.edgesAndScale[3] = number(placed->edges.Ye);
    input.edgesAndScale[4] = std::to_string(placed->sheet.scale);
    frame = std::make_shared<const geometry::SheetOutline>(std::move(placed).value());
  } catch (const std::exception& e) {
    return "Sheet " + input.sheetName + ": " + e.what();
  }
  return {};
}

int placeNamedSheet(CalcOptions& options, std::ostream& out, std::ostream& err) {
  geometry::NamedSheet sheet;
  try {
    sheet = geometry::parseSheetName(options.sheet);
  } catch (const geometry::NomenclatureError& e) {  // checked as the options were read
    err << "Usage: hypergrid-calc --sheet NAME: " << e.what() << '\n';
    return 2;
  }
  const Outcome<const geodesy::Module*> loaded = loadGeodesy();
  if (!loaded) {
    err << loaded.failure().english() << '\n';
    return 1;
  }
  const geodesy::Module* geodesy = loaded.value();
  if (!options.crs.empty()) {
    if (const std::optional<Failure> refused = geodesy->checkCrs(options.crs, nullptr)) {
      err << "Usage: hypergrid-calc --crs TEXT: " << shownIn(refused->english(), {options.crs}) << '\n';
      return 2;
    }
  }
  Outcome<geodesy::SheetFrame> placed = geodesy->sheetFrame(sheet, options.crs);
  if (!placed) {
    err << "Sheet " << sheet.name << ": " << placed.failure().english() << '\n';
    return 1;
  }
  auto shared = std::make_shared<const geometry::SheetOutline>(std::move(placed).value());
  const geodesy::SheetFrame& frame = *shared;
  // A named CRS of another zone holds the sheet in its own digits: the same
  // name is then another rectangle of numbers than with the sheet's own zone.
  // The CRS's zone is the one its false easting carries, not where the sheet
  // falls in its eastings.
  const int crsZone = frame.crsZone;
  if (!options.crs.empty() && crsZone != 0 && crsZone != sheet.zone) {
    err << "Warning: sheet " << sheet.name << " lies in zone " << sheet.zone << ", but the CRS "
        << numeric::shownText(frame.crs) << " is the grid of zone " << crsZone << ": its edges are given in zone "
        << crsZone << "'s eastings; without --crs the sheet is placed in zone " << sheet.zone << "'s grid\n";
  }
  if (options.sheetInfo) {
    out << sheetInfo(frame);
    return outputWritten(out, err) ? 0 : 1;
  }
  setEdges(options.entries, frame.edges);
  if (options.sheetScale) options.entries[grid::Entry::Scale] = std::to_string(sheet.scale);
  options.frame = std::move(shared);
  return -1;
}

}  // namespace hg::cli
