// SPDX-License-Identifier: MIT
#include "cli/chart_run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/chart_file.h"
#include "cli/file_patterns.h"
#include "cli/log_runs.h"
#include "cli/named_sheet.h"
#include "cli/result_tables.h"
#include "cli/run_files.h"
#include "cli/run_parts.h"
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
                          const std::vector<geometry::GroundPoint>& crossings,
                          std::string& error) { return trueModel->trueFix(first, a, second, b, crossings, error); };
  }
  return geometry::fixRows(chart, derived, readings, sigma, place, trueFix);
}

}  // namespace

int runCharts(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<ChartInput> inputs;
  try {
    inputs = readCharts(options.chart);
  } catch (const ChartFileError& e) {
    err << e.what() << '\n';
    return 1;
  }
  const bool batch = inputs.size() > 1;
  for (const std::string* file :
       {&options.pdf, &options.svg, &options.geojson, &options.kml, &options.shp, &options.gpkg}) {
    if (batch && !file->empty() && !isPattern(*file)) {
      err << "Usage: hypergrid-calc: with a list of charts, name each file with {name} or {n}: "
          << numeric::shownText(*file) << '\n';
      return 2;
    }
  }
  if (batch && options.log()) {
    err << "Usage: hypergrid-calc: " << (options.fixes.empty() ? "--readings" : "--fixes")
        << " takes a chart of one sheet, not a list of charts\n";
    return 2;
  }
  std::vector<std::string> refusals;
  if (const int status = checkChartFiles(options, inputs, refusals, err); status >= 0) return status;
  // Each sheet's named CRS is checked against the sheet (as its first pair
  // derives it) before any sheet runs; the places made for it serve the runs.
  bool named = !options.crs.empty();
  for (const ChartInput& input : inputs) named = named || !input.crs.empty();
  const geodesy::Module* geodesy = nullptr;
  // Sheets named by their nomenclature are placed first; one that cannot be fails alone.
  std::vector<std::shared_ptr<const geometry::SheetOutline>> frames(inputs.size());
  std::vector<std::string> sheetFailures(inputs.size());
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    if (inputs[n].sheetName.empty()) continue;
    sheetFailures[n] = placeNamedChart(inputs[n], inputs[n].crs.empty() ? options.crs : inputs[n].crs, frames[n]);
  }
  if (const int status = loadGeodesyWhenNeeded(options, named, geodesy, err); status >= 0) return status;
  std::vector<std::unique_ptr<geodesy::Placement>> places(inputs.size());
  if (geodesy && named) {
    bool optionChecked = options.crs.empty();
    std::optional<grid::RunValues> firstSheet;
    for (std::size_t n = 0; n < inputs.size(); ++n) {
      if (inputs[n].slaves.empty()) continue;
      std::string ignored, error;
      const std::optional<grid::RunValues> values = derive(inputs[n].entries(0), ignored);
      if (!values) continue;  // the sheet fails when it runs
      if (!firstSheet) firstSheet = values;
      const std::string& crs = inputs[n].crs.empty() ? options.crs : inputs[n].crs;
      if (crs.empty()) continue;
      places[n] = geodesy->place(crs, *values, "--crs", error);
      if (!places[n] && inputs[n].crs.empty()) return crsRefused(error, crs, err);
      if (!places[n]) {  // a chart's own CRS fails that sheet alone, the others still run
        if (sheetFailures[n].empty()) {
          sheetFailures[n] = numeric::shownText(options.chart) + ": " +
                             (batch ? "[" + std::to_string(n) + "]." : "") +
                             "crs: " + shownIn(numeric::shownMessage(error), {crs});
        }
        continue;
      }
      optionChecked = optionChecked || inputs[n].crs.empty();
      if (!options.place()) places[n].reset();  // checked, but nothing needs the place
    }
    // A --crs that no chart takes is still checked, against the first sheet.
    if (!optionChecked && firstSheet) {
      std::string error;
      if (!geodesy->place(options.crs, *firstSheet, "--crs", error)) return crsRefused(error, options.crs, err);
    }
  }
  if (!options.place()) geodesy = nullptr;

  std::vector<std::string> keys = {"pair"};
  if (batch) keys.insert(keys.begin(), "sheet");
  // With --fix the crossings are the output, not the points.
  std::ostream nowhere(nullptr);
  output::PointsTable table(options.fix.empty() && !options.log() ? out : nowhere, options.format, options.latLon,
                            keys, options.laneWidth);
  const bool record = options.anyFile() || !options.fix.empty();
  std::optional<FixTable> fixes;
  if (!options.fix.empty()) fixes.emplace(out, options.format, options.latLon, batch);
  int status = 0;
  grid::RunValues last;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const ChartInput& input = inputs[n];
    const std::string sheet = chartName(input, n);
    if (!refusals[n].empty()) {
      err << numeric::shownText(sheet) << ": " << refusals[n] << '\n';
      status = 1;  // the other sheets still run
      continue;
    }
    const std::string& crs = input.crs.empty() ? options.crs : input.crs;
    geometry::Chart chart;
    chart.namedPairs = true;
    chart.frame = frames[n];
    std::unique_ptr<geodesy::Placement> place = std::move(places[n]);
    std::unique_ptr<output::LineModel> lines;  // the true model's, with --lattice ellipsoid
    std::vector<grid::RunValues> derived;      // each pair's, as the plane calculation derived them
    std::string failure = sheetFailures[n];
    for (std::size_t s = 0; s < input.slaves.size() && failure.empty(); ++s) {
      const std::string pair = input.slaves[s].name.empty() ? geometry::slaveName(s) : input.slaves[s].name;
      table.setKeys(batch ? std::vector<std::string>{sheet, pair} : std::vector<std::string>{pair});
      const grid::EntryTexts entries = input.entries(s);
      const std::optional<grid::RunValues> values = derive(entries, failure);
      if (values && s == 0 && geodesy && !place) {  // the zone's default: named ones are made
        std::string error;
        place = geodesy->place(crs, *values, "--crs", error);
        if (!place) failure = shownIn(numeric::shownMessage(error), {crs});
      }
      if (!failure.empty()) {
        failure = numeric::shownText(pair) + ": " + failure;
        break;
      }
      derived.push_back(*values);
      geometry::Lattice lattice;
      if (options.trueLattice()) {
        // The pair's true lattice on the sheet's place: listed as the single
        // run lists it; the first pair's line model serves every pair of the
        // sheet (it reads each pair's stations from the pair's values).
        if (s == 0) warnAboutPlace(place.get(), options, err, batch ? numeric::shownText(sheet) : std::string());
        std::string error;
        std::optional<geodesy::TrueModelRun> run = place->trueRun(*values, entries, false, error);
        if (!run) {
          failure = numeric::shownText(pair) + ": " + numeric::shownMessage(error);
          break;
        }
        try {
          listTrueLattice(run->lattice, options, place.get(), table);
          if (!lines) lines = std::move(run->lines);
          lattice = std::move(run->lattice);
        } catch (const std::exception& e) {
          failure = numeric::shownText(pair) + ": " + numeric::shownMessage(e.what());
          break;
        }
        last = lattice.values;
      } else {
        geometry::LatticeRecorder recorder;
        TableSink sink(table, *values, options.latLon ? place.get() : nullptr, record ? &recorder : nullptr);
        sink.laneWidth = options.laneWidth;
        try {
          grid::sweep(*values, sink);
        } catch (const std::exception& e) {
          failure = numeric::shownText(pair) + ": " + numeric::shownMessage(e.what());
          break;
        }
        if (s == 0) warnAboutPlace(place.get(), options, err, batch ? numeric::shownText(sheet) : std::string());
        last = *values;
        lattice = recorder.take();
      }
      lattice.entries = entries;
      chart.pairs.push_back({pair, input.slaves[s].colour.empty() ? geometry::pairColour(s) : input.slaves[s].colour,
                             std::move(lattice)});
    }
    try {
      if (failure.empty() && fixes) {
        fixes->sheet(sheet,
                     fixRows(chart, derived, options.fix, options.sigma, options.latLon ? place.get() : nullptr,
                             options.trueLattice() ? place.get() : nullptr));
      }
    } catch (const std::exception& e) {
      failure = numeric::shownMessage(e.what());
    }
    std::vector<output::PointRow> logFixes;  // for the GeoPackage
    std::string logKey;
    if (failure.empty() && options.log()) {
      LogSheet log{sheet, {}, derived, place.get(), nullptr, {}};
      if (!options.gpkg.empty() && !options.fixes.empty()) log.fixes = &logFixes;
      for (const geometry::ChartPair& pair : chart.pairs) log.pairs.push_back(pair.name);
      status = std::max(status, runLog(options, log, out, err));
      logKey = log.keyName;
    }
    if (failure.empty() && options.anyFile()) {
      failure = numeric::shownMessage(writeFiles(std::move(chart), options, place.get(), sheet, n + 1, lines.get(),
                                                 options.fixes.empty() ? nullptr : &logFixes, logKey));
    }
    if (!failure.empty()) {
      // Each failure on its own line, each naming the sheet.
      const std::string prefix = batch ? numeric::shownText(sheet) + ": " : std::string();
      for (std::size_t at = 0; (at = failure.find('\n', at)) != std::string::npos; at += prefix.size() + 1) {
        failure.insert(at + 1, prefix);
      }
      err << prefix << failure << '\n';
      status = 1;  // the other sheets still run
    }
  }
  table.finish(last.Gmin, last.Gmax);
  if (fixes) fixes->finish();
  if (!outputWritten(out, err)) return 1;
  return status;
}

}  // namespace hg::cli
