// SPDX-License-Identifier: MIT
#include "cli/chart_run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "cli/chart_file.h"
#include "cli/file_patterns.h"
#include "cli/log_runs.h"
#include "cli/named_sheet.h"
#include "cli/result_tables.h"
#include "cli/run_end.h"
#include "cli/run_files.h"
#include "cli/run_parts.h"
#include "cli/sheet_run.h"
#include "cli/shown_texts.h"
#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "geometry/position_fix.h"
#include "numeric/faults.h"
#include "numeric/text.h"

namespace hg::cli {

namespace {

// The positions where the chart's lines cross, for the readings of --fix
// (see geometry::fixRows); with `trueModel` (the sheet's place) the true
// lines' crossings, sought from the plane ones.
std::vector<FixRow> fixRows(const geometry::Chart& chart, const std::vector<grid::RunValues>& derived,
                            const std::vector<double>& readings, double sigma, const output::Georeference* place,
                            const geodesy::Placement* trueModel = nullptr) {
  geometry::TrueFixSearch trueFix;
  if (trueModel) {
    trueFix = [trueModel](const grid::RunValues& first, double a, const grid::RunValues& second, double b,
                          const std::vector<geometry::GroundPoint>& crossings) {
      return trueModel->trueFix(first, a, second, b, crossings);
    };
  }
  return geometry::fixRows(chart, derived, readings, sigma, place, trueFix);
}

// The charts of the file, checked before any runs: the file read, the
// options that take one chart refused for a list of them, and the files each
// sheet writes named apart. Returns, per sheet, the refusal of its name for
// the files' names (see checkChartFiles).
Outcome<std::vector<std::optional<Failure>>> checkCharts(CalcOptions& options, std::vector<ChartInput>& inputs) {
  try {
    inputs = readCharts(options.chart);
  } catch (const ChartFileError& e) {
    return e.failure();
  }
  const bool batch = inputs.size() > 1;
  for (const std::string* file :
       {&options.pdf, &options.svg, &options.geojson, &options.kml, &options.shp, &options.gpkg}) {
    if (batch && !file->empty() && !isPattern(*file)) {
      return usageError(Failure(FailureCode::CalcBatchNeedsPatterns, {Quoted(*file)}));
    }
  }
  if (batch && options.log()) {
    return usageError(Failure(FailureCode::CalcLogTakesOneChart,
                              {FailureArgument::own(options.fixes.empty() ? "--readings" : "--fixes")}));
  }
  return checkChartFiles(options, inputs);
}

// Each sheet's place before any sheet runs: sheets named by their
// nomenclature are placed (one that cannot be fails alone, one through a CRS
// of another zone is warned about), and each named CRS is checked against its
// sheet (as its first pair derives it); the places made serve the runs. The
// jobs get the failures and places; returns the module of the sheet's place
// when the runs need it.
Outcome<const geodesy::Module*> placeCharts(const CalcOptions& options, std::vector<ChartInput>& inputs,
                                            std::vector<SheetJob>& jobs, std::ostream& err) {
  const bool batch = inputs.size() > 1;
  bool named = !options.crs.empty();
  for (const ChartInput& input : inputs) named = named || !input.crs.empty();
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    if (inputs[n].sheetName.empty()) continue;
    const bool byOption = inputs[n].crs.empty();
    Outcome<std::shared_ptr<const geometry::SheetOutline>> frame = placeNamedChart(
        inputs[n], byOption ? options.crs : inputs[n].crs);
    if (!frame) {
      jobs[n].failure = frame.failure();
      continue;
    }
    jobs[n].frame = std::move(frame).value();
    const bool crsNamed = !(byOption ? options.crs : inputs[n].crs).empty();
    if (const std::optional<Failure> warning = otherZoneWarning(*jobs[n].frame, byOption); warning && crsNamed) {
      err << "Warning: " << (batch ? numeric::shownText(chartName(inputs[n], n)) + ": " : std::string())
          << warning->english() << '\n';
    }
  }
  const Outcome<const geodesy::Module*> loaded = loadGeodesyWhenNeeded(options, named);
  if (!loaded) return loaded;
  const geodesy::Module* geodesy = *loaded;
  if (geodesy && named) {
    bool optionChecked = options.crs.empty();
    std::optional<grid::RunValues> firstSheet;
    for (std::size_t n = 0; n < inputs.size(); ++n) {
      if (inputs[n].slaves.empty()) continue;
      const Outcome<grid::RunValues> values = derive(inputs[n].entries(0));
      if (!values) continue;  // the sheet fails when it runs
      if (!firstSheet) firstSheet = *values;
      const std::string& crs = inputs[n].crs.empty() ? options.crs : inputs[n].crs;
      if (crs.empty()) continue;
      std::unique_ptr<geodesy::Placement>& place = jobs[n].place;
      Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy->place(crs, *values, "--crs");
      const std::string error = placed ? std::string() : placed.failure().english();
      if (placed) place = std::move(placed).value();
      if (!place && inputs[n].crs.empty()) return crsRefused(error, crs);
      if (!place) {  // a chart's own CRS fails that sheet alone, the others still run
        if (!jobs[n].failure) {
          jobs[n].failure = Failure(
              FailureCode::ChartFieldFailure,
              {Quoted(options.chart), FailureArgument::own(batch ? "[" + std::to_string(n) + "].crs" : "crs"),
               reported(shownIn(numeric::shownMessage(error), {crs}))});
        }
        continue;
      }
      optionChecked = optionChecked || inputs[n].crs.empty();
      if (!options.place()) place.reset();  // checked, but nothing needs the place
    }
    // A --crs that no chart takes is still checked, against the first sheet.
    if (!optionChecked && firstSheet) {
      const Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy->place(options.crs, *firstSheet, "--crs");
      if (!placed) return crsRefused(placed.failure().english(), options.crs);
    }
  }
  if (!options.place()) return nullptr;
  return geodesy;
}

// What a sheet's run leaves besides its points: the crossings of --fix, the
// log of --fixes or --readings, the files, and the failures on lines of their
// own, each naming the sheet. Returns the sheet's exit status.
int reportSheet(SheetRun run, const CalcOptions& options, const std::string& sheet, std::size_t n, bool batch,
                std::optional<FixTable>& fixes, std::ostream& out, std::ostream& err) {
  int status = 0;
  std::vector<Failure> failures;
  if (run.failure) failures.push_back(std::move(*run.failure));
  try {
    if (failures.empty() && fixes) {
      fixes->sheet(sheet, fixRows(run.chart, run.derived, options.fix, options.sigma,
                                  options.latLon ? run.place.get() : nullptr,
                                  options.trueLattice() ? run.place.get() : nullptr));
    }
  } catch (const std::exception& e) {
    failures.push_back(reported(numeric::shownMessage(e.what())));
  }
  std::vector<output::PointRow> logFixes;  // for the GeoPackage
  std::string logKey;
  if (failures.empty() && options.log()) {
    LogSheet log{sheet, {}, run.derived, run.place.get(), nullptr, {}};
    if (!options.gpkg.empty() && !options.fixes.empty()) log.fixes = &logFixes;
    for (const geometry::ChartPair& pair : run.chart.pairs) log.pairs.push_back(pair.name);
    status = runLog(options, log, out, err);
    logKey = log.keyName;
  }
  std::vector<std::string> lines;
  if (failures.empty() && options.anyFile()) {
    lines = failureLines(writeFiles(std::move(run.chart), options, run.place.get(), sheet, n + 1, run.lines.get(),
                                    options.fixes.empty() ? nullptr : &logFixes, logKey));
  } else {
    for (const Failure& failure : failures) lines.push_back(failure.english());
  }
  if (lines.empty()) return status;
  const std::string prefix = batch ? numeric::shownText(sheet) + ": " : std::string();
  for (const std::string& line : lines) err << prefix << line << '\n';
  return 1;  // the other sheets still run
}

}  // namespace

int runCharts(CalcOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<ChartInput> inputs;
  const Outcome<std::vector<std::optional<Failure>>> refusals = checkCharts(options, inputs);
  if (!refusals) return ended(refusals.failure(), err);
  std::vector<SheetJob> jobs(inputs.size());
  const Outcome<const geodesy::Module*> geodesy = placeCharts(options, inputs, jobs, err);
  if (!geodesy) return ended(geodesy.failure(), err);

  const bool batch = inputs.size() > 1;
  std::vector<std::string> keys = {"pair"};
  if (batch) keys.insert(keys.begin(), "sheet");
  // With --fix the crossings are the output, not the points.
  std::ostream nowhere(nullptr);
  output::PointsTable table(options.fix.empty() && !options.log() ? out : nowhere, options.format, options.latLon,
                            modelKeys(options, keys), options.laneWidth);
  std::optional<FixTable> fixes;
  if (!options.fix.empty()) fixes.emplace(out, options.format, options.latLon, batch);
  int status = 0;
  grid::RunValues last;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const ChartInput& input = inputs[n];
    const std::string sheet = chartName(input, n);
    if (const std::optional<Failure>& refused = (*refusals)[n]) {
      err << Failure(FailureCode::CalcNamedFailure, {Quoted(sheet), *refused}).english() << '\n';
      status = 1;  // the other sheets still run
      continue;
    }
    SheetJob& job = jobs[n];
    job.ofChart = true;
    job.keyName = batch ? sheet : std::string();
    job.crs = input.crs.empty() ? options.crs : input.crs;
    for (std::size_t s = 0; s < input.slaves.size(); ++s) {
      const SlaveInput& slave = input.slaves[s];
      job.pairs.push_back({slave.name.empty() ? geometry::slaveName(s) : slave.name,
                           slave.colour.empty() ? geometry::pairColour(s) : slave.colour, input.entries(s)});
    }
    SheetRun run = runSheet(std::move(job), options, *geodesy, table, err);
    if (run.last) last = *run.last;
    status = std::max(status, reportSheet(std::move(run), options, sheet, n, batch, fixes, out, err));
  }
  table.finish(last.Gmin, last.Gmax);
  if (fixes) fixes->finish();
  if (!outputWritten(out, err)) return 1;
  return status;
}

}  // namespace hg::cli
