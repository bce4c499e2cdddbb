// SPDX-License-Identifier: MIT
#include "cli/run_parts.h"

#include <cerrno>
#include <cstring>

#include "cli/modules.h"
#include "cli/shown_texts.h"
#include "cli/standard_output.h"
#include "numeric/text.h"

namespace hg::cli {

Outcome<grid::RunValues> derive(const grid::EntryTexts& entries) {
  try {
    // Any std::exception thrown by the derivation is turned into a reported failure carrying its
    // message as shown.
    return grid::deriveRunValues(entries);
  } catch (const std::exception& e) {  // numeric::Error, or memory running out
    return reported(numeric::shownMessage(e.what()));
  }
}

Failure crsRefused(const std::string& reason, const std::string& crs) {
  // The failure names the option "--crs TEXT", and the reason is shown with the CRS's text quoted.
  return usageError("--crs TEXT", reported(shownIn(reason, {crs})));
}

bool outputWritten(std::ostream& out, std::ostream& err) {
  // errno is cleared first so that a value left from earlier is not reported as this write's
  // reason.
  errno = 0;
  out.flush();
  const int error = outputError(out.rdbuf());
  // A reader that stopped early (`| head`) has all it wanted: the rest of the
  // table goes nowhere, quietly, and the run goes on to its files.
  if (error == EPIPE) return true;
  if (out) return true;
  // The reason comes from the first that is set: the buffer's recorded error, then errno, then
  // EIO.
  err << "Cannot write the output: " << std::strerror(error ? error : errno ? errno : EIO) << '\n';
  return false;
}

void warnAboutPlace(const geodesy::Placement* place, const CalcOptions& options, std::ostream& err,
                    const std::string& sheet) {
  if (!place) return;
  // The place's warnings differ when WGS 84 is shown: with --lat-lon, or with GeoJSON or KML asked
  // for.
  const bool wgs84 = options.latLon || !options.geojson.empty() || !options.kml.empty();
  for (const Failure& warning : place->warnings(wgs84)) {
    err << "Warning: " << (sheet.empty() ? std::string() : sheet + ": ")
        << shownIn(numeric::shownMessage(warning.english())) << '\n';
  }
}

Outcome<const geodesy::Module*> loadGeodesyWhenNeeded(const CalcOptions& options, bool named) {
  // Succeeds with a null module when nothing needs the place, no CRS info is asked for and no CRS
  // is named.
  if (!options.place() && !options.crsInfo && !named) return nullptr;
  return loadGeodesy();
}

void listTrueLattice(const geometry::Lattice& lattice, const CalcOptions& options, const output::Georeference* place,
                     output::PointsTable& table) {
  const grid::RunValues& v = lattice.values;
  for (const geometry::DrawnLine& line : lattice.lines) {
    table.line(line.G);
    for (std::size_t i = 0; i < line.listed.size(); ++i) {
      const grid::ListedPoint& p = line.listed[i];
      const geometry::GroundPoint at = geometry::listedPlace(v, line, i);
      // The lane width is computed only when asked for; otherwise 0 is listed.
      const double lane = options.laneWidth ? geometry::laneWidth(geometry::coveragePair(v), at) : 0;
      if (options.latLon) {
        // With latLon set, `place` is dereferenced unchecked, so the caller must pass one.
        table.point(p, place->toWgs84(at), lane);
      } else {
        table.point(p, std::nullopt, lane);
      }
    }
  }
}

}  // namespace hg::cli
