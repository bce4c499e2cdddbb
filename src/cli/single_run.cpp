// SPDX-License-Identifier: MIT
#include "cli/single_run.h"

#include <memory>
#include <optional>
#include <string>

#include "cli/crs_info.h"
#include "cli/result_tables.h"
#include "cli/run_files.h"
#include "cli/run_parts.h"
#include "cli/sheet_run.h"
#include "cli/shown_texts.h"
#include "geometry/chart.h"
#include "numeric/text.h"

namespace hg::cli {

namespace {

// The plane lines compared with the true ones instead of the points.
// `failure` is the run's failure so far (the plane derivation's, or the
// sheet's place).
int runComparison(const CalcOptions& options, const grid::RunValues& values, const geodesy::Placement* place,
                  std::string failure, std::ostream& out, std::ostream& err) {
  std::optional<geodesy::TrueModelRun> run;
  if (failure.empty()) {
    warnAboutPlace(place, options, err);
    Outcome<geodesy::TrueModelRun> outcome = place->trueRun(values, options.entries, true);
    if (outcome)
      run = std::move(outcome).value();
    else
      failure = numeric::shownMessage(outcome.failure().english());
  }
  if (!failure.empty()) {
    writeComparisonFailure(failure, options.format, out);
    outputWritten(out, err);
    err << failure << '\n';
    return 1;
  }
  const std::string largest = run->comparison ? largestDifference(*run->comparison) : std::string();
  writeComparison(run->comparison ? comparisonTable(*run->comparison) : std::string(), largest, options.format, out);
  if (!outputWritten(out, err)) return 1;
  if (options.format != output::TableFormat::Json) err << largest << '\n';  // json carries it
  return 0;
}

}  // namespace

int runSingle(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  const geodesy::Module* geodesy = nullptr;
  if (const int status = loadGeodesyWhenNeeded(options, !options.crs.empty(), geodesy, err); status >= 0) {
    return status;
  }
  if (options.crsInfo) return runCrsInfo(options, out, err);
  // The sheet's place, checked against the sheet when its CRS is named.
  SheetJob job;
  const std::optional<grid::RunValues> values = derive(options.entries, job.failure);
  if (values && geodesy) {
    Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy->place(options.crs, *values, "--crs");
    const std::string error = placed ? std::string() : placed.failure().english();
    if (placed) job.place = std::move(placed).value();
    if (!job.place && !options.crs.empty()) return crsRefused(error, options.crs, err);
    if (!options.place()) {
      job.place.reset();  // checked, but nothing needs the place
    } else if (!job.place) {
      job.failure = shownIn(numeric::shownMessage(error), {options.crs});
    }
  }
  if (options.compare) {
    return runComparison(options, values.value_or(grid::RunValues{}), job.place.get(), job.failure, out, err);
  }

  // The run: a chart of the one pair.
  job.pairs.push_back({geometry::slaveName(0), geometry::pairColour(0), options.entries});
  job.crs = options.crs;
  output::PointsTable table(out, options.format, options.latLon, {}, options.laneWidth);
  SheetRun run = runSheet(std::move(job), options, nullptr, table, err);
  if (!run.failure.empty()) {
    table.fail(run.failure);
    outputWritten(out, err);
    err << run.failure << '\n';
    return 1;
  }
  table.finish(run.last->Gmin, run.last->Gmax);
  if (!outputWritten(out, err)) return 1;
  writeLineCaptions(options, *run.last, err);
  if (options.anyFile()) {
    if (const std::string error = writeFiles(std::move(run.chart), options, run.place.get(), {}, 0, run.lines.get());
        !error.empty()) {
      err << numeric::shownMessage(error) << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace hg::cli
