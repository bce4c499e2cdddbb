// SPDX-License-Identifier: MIT
#include "cli/single_run.h"

#include <memory>
#include <optional>
#include <string>

#include "cli/crs_info.h"
#include "cli/result_tables.h"
#include "cli/run_files.h"
#include "cli/run_parts.h"
#include "cli/shown_texts.h"
#include "geometry/chart.h"
#include "numeric/text.h"

namespace hg::cli {

namespace {

// The true model from the run's values: the true lattice is listed and drawn,
// or compared with the plane one. `failure` is the run's failure so far (the
// plane derivation's, or the sheet's place).
int runTrue(const CalcOptions& options, const grid::RunValues& values, const geodesy::Placement* place,
            std::string failure, std::ostream& out, std::ostream& err) {
  // --compare writes the comparison instead of the points.
  std::ostream nowhere(nullptr);
  output::PointsTable table(options.compare ? nowhere : out, options.format, options.latLon, {}, options.laneWidth);
  std::optional<geodesy::TrueModelRun> run;
  if (failure.empty()) {
    warnAboutPlace(place, options, err);
    std::string error;
    run = place->trueRun(values, options.entries, options.compare, error);
    if (!run) failure = numeric::shownMessage(error);
  }
  if (!failure.empty()) {
    if (options.compare) {
      writeComparisonFailure(failure, options.format, out);
    } else {
      table.fail(failure);
    }
    outputWritten(out, err);
    err << failure << '\n';
    return 1;
  }
  if (options.compare) {
    const std::string largest = run->comparison ? largestDifference(*run->comparison) : std::string();
    writeComparison(run->comparison ? comparisonTable(*run->comparison) : std::string(), largest, options.format,
                    out);
    if (!outputWritten(out, err)) return 1;
    if (options.format != output::TableFormat::Json) err << largest << '\n';  // json carries it
    return 0;
  }
  run->lattice.entries = options.entries;
  const grid::RunValues& v = run->lattice.values;
  listTrueLattice(run->lattice, options, place, table);
  table.finish(v.Gmin, v.Gmax);
  if (!outputWritten(out, err)) return 1;
  if (options.format != output::TableFormat::Json) {
    err << "Начальная " << numeric::singleText(v.Gmin) << '\t' << "Конечная " << numeric::singleText(v.Gmax) << '\n';
  }
  if (options.anyFile()) {
    if (const std::string error = writeFiles(geometry::singlePair(std::move(run->lattice)), options, place, {}, 0,
                                             run->lines.get());
        !error.empty()) {
      err << numeric::shownMessage(error) << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace

int runSingle(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  const geodesy::Module* geodesy = nullptr;
  if (const int status = loadGeodesyWhenNeeded(options, !options.crs.empty(), geodesy, err); status >= 0) {
    return status;
  }
  if (options.crsInfo) return runCrsInfo(options, out, err);
  std::string failure;
  const std::optional<grid::RunValues> values = derive(options.entries, failure);
  std::unique_ptr<geodesy::Placement> place;
  if (values && geodesy) {
    std::string error;
    place = geodesy->place(options.crs, *values, "--crs", error);
    if (!place && !options.crs.empty()) return crsRefused(error, options.crs, err);
    if (!options.place()) {
      place.reset();  // checked, but nothing needs the place
    } else if (!place) {
      failure = shownIn(numeric::shownMessage(error), {options.crs});
    }
  }
  if (options.trueLattice() || options.compare) {
    return runTrue(options, values.value_or(grid::RunValues{}), place.get(), failure, out, err);
  }

  output::PointsTable table(out, options.format, options.latLon, {}, options.laneWidth);
  geometry::LatticeRecorder recorder;
  if (failure.empty()) {
    TableSink sink(table, *values, options.latLon ? place.get() : nullptr, options.anyFile() ? &recorder : nullptr);
    sink.laneWidth = options.laneWidth;
    try {
      grid::sweep(*values, sink);
    } catch (const std::exception& e) {  // numeric::Error, or memory running out
      failure = numeric::shownMessage(e.what());
    }
  }
  if (!failure.empty()) {
    table.fail(failure);
    outputWritten(out, err);
    err << failure << '\n';
    return 1;
  }
  warnAboutPlace(place.get(), options, err);
  table.finish(values->Gmin, values->Gmax);
  if (!outputWritten(out, err)) return 1;
  if (options.format != output::TableFormat::Json) {  // json carries them itself
    err << "Начальная " << numeric::singleText(values->Gmin) << '\t' << "Конечная "
        << numeric::singleText(values->Gmax) << '\n';
  }
  if (options.anyFile()) {
    geometry::Lattice lattice = recorder.take();
    lattice.entries = options.entries;
    if (const std::string error = writeFiles(geometry::singlePair(std::move(lattice)), options, place.get());
        !error.empty()) {
      err << numeric::shownMessage(error) << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace hg::cli
