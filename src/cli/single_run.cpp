// SPDX-License-Identifier: MIT
#include "cli/single_run.h"

#include <memory>
#include <optional>
#include <string>

#include "cli/crs_info.h"
#include "cli/result_tables.h"
#include "cli/run_end.h"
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
                  std::optional<Failure> failure, std::ostream& out, std::ostream& err) {
  std::optional<geodesy::TrueModelRun> run;
  if (!failure) {
    warnAboutPlace(place, options, err);
    // Passing true asks the true run for the comparison of plane and true lines.
    Outcome<geodesy::TrueModelRun> outcome = place->trueRun(values, options.entries, true);
    if (outcome) {
      run = std::move(outcome).value();
    } else {
      failure = reported(numeric::shownMessage(outcome.failure().english()));
    }
  }
  // The failure is written in the table's format on `out`, then reported on `err`. A failed flush
  // does not change the exit status here.
  if (failure) {
    writeComparisonFailure(failure->english(), options.format, out);
    outputWritten(out, err);
    return ended(*failure, err);
  }
  // A run without a comparison gives an empty table and an empty largest difference.
  const std::string largest = run->comparison ? largestDifference(*run->comparison) : std::string();
  writeComparison(run->comparison ? comparisonTable(*run->comparison) : std::string(), largest, options.format, out);
  if (!outputWritten(out, err)) return 1;
  if (options.format != output::TableFormat::Json) err << largest << '\n';  // json carries it
  return 0;
}

}  // namespace

int runSingle(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  // A named CRS loads the module even when nothing else needs it, so the CRS can be checked
  // against this sheet.
  const Outcome<const geodesy::Module*> loaded = loadGeodesyWhenNeeded(options, !options.crs.empty());
  if (!loaded) return ended(loaded.failure(), err);
  const geodesy::Module* geodesy = *loaded;
  // CRS info is handled only after the module has loaded successfully.
  if (options.crsInfo) return runCrsInfo(options, out, err);
  // The sheet's place, checked against the sheet when its CRS is named.
  SheetJob job;
  const Outcome<grid::RunValues> values = derive(options.entries);
  if (!values) job.failure = values.failure();
  if (values && geodesy) {
    Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy->place(options.crs, *values, "--crs");
    const std::string error = placed ? std::string() : placed.failure().english();
    if (placed) job.place = std::move(placed).value();
    // A named CRS that cannot place this sheet is a usage error before anything runs.
    if (!job.place && !options.crs.empty()) return ended(crsRefused(error, options.crs), err);
    // The place is kept only when something needs it. A default place that failed while needed
    // becomes the job's failure, which the table then reports.
    if (!options.place()) {
      job.place.reset();  // checked, but nothing needs the place
    } else if (!job.place) {
      job.failure = reported(shownIn(numeric::shownMessage(error), {options.crs}));
    }
  }
  if (options.compare) {
    // When derivation failed, default values are passed along with the carried failure, which
    // runComparison reports before using any values.
    return runComparison(options, values ? *values : grid::RunValues{}, job.place.get(), job.failure, out, err);
  }

  // The run: a chart of the one pair.
  job.pairs.push_back({geometry::slaveName(0), geometry::pairColour(0), options.entries});
  job.crs = options.crs;
  output::PointsTable table(out, options.format, options.latLon, modelKeys(options, {}), options.laneWidth);
  table.setKeys(modelKeys(options, {}, true));
  // No module is passed, because the place was already made above and runSheet must not remake it.
  SheetRun run = runSheet(std::move(job), options, nullptr, table, err);
  if (run.failure) {
    table.fail(run.failure->english());
    outputWritten(out, err);
    return ended(*run.failure, err);
  }
  // `last` is set here, because the one pair ran without failure.
  table.finish(run.last->Gmin, run.last->Gmax);
  if (!outputWritten(out, err)) return 1;
  writeLineCaptions(options, *run.last, err);
  if (options.anyFile()) {
    const std::vector<Failure> failures = writeFiles(std::move(run.chart), options, run.place.get(), {}, 0,
                                                     run.lines.get());
    for (const std::string& line : failureLines(failures)) err << line << '\n';
    // The table has already been written, so a failed file only changes the exit status to 1.
    if (!failures.empty()) return 1;
  }
  return 0;
}

}  // namespace hg::cli
