// SPDX-License-Identifier: MIT
#include "cli/run_files.h"

#include <algorithm>
#include <memory>

#include "cli/file_patterns.h"
#include "cli/modules.h"
#include "cli/run_end.h"
#include "cli/shown_texts.h"
#include "geometry/coverage.h"
#include "numeric/text.h"
#include "output/legend_date.h"
#include "output/coverage_features.h"
#include "output/safe_file.h"

namespace hg::cli {

// Delegates to filledPattern. Callers pass the sheet's number counted from 1: n + 1 in
// checkChartFiles, and the caller's n in writeFiles.
std::string fileName(const std::string& pattern, const std::string& name, std::size_t n) {
  return filledPattern(pattern, name, n);
}

// The entries point into `options`, so they are valid only while `options` lives. Their order is
// the order in which files are planned and checked for collisions. --gpkg is not in this list;
// checkChartFiles adds it itself.
std::vector<FileOption> fileOptions(const CalcOptions& options) {
  return {{"--geojson", output::FileKind::GeoJson, &options.geojson},
          {"--kml", output::FileKind::Kml, &options.kml},
          {"--shp", output::FileKind::Shapefile, &options.shp},
          {"--pdf", output::FileKind::OverlayPdf, &options.pdf},
          {"--svg", output::FileKind::OverlaySvg, &options.svg}};
}

// Every non-empty path is planned as-is with sheet 0, the whole run, since there is no sheet name
// to fill a pattern with. The first collision found becomes a usage error.
Outcome<void> checkSingleRunFiles(const CalcOptions& options) {
  std::vector<PlannedFile> files;
  for (const FileOption& f : fileOptions(options)) {
    if (!f.path->empty()) files.push_back({f.option, f.kind, *f.path, 0});
  }
  if (const std::optional<Collision> twice = collision(files)) return usageError(twice->failure);
  return {};
}

std::string chartName(const ChartInput& input, std::size_t n) {
  // `n` counts from 0, so an unnamed first chart is "sheet1". Only an empty name is replaced.
  return input.name.empty() ? "sheet" + std::to_string(n + 1) : input.name;
}

Outcome<std::vector<std::optional<Failure>>> checkChartFiles(CalcOptions& options,
                                                             const std::vector<ChartInput>& inputs) {
  // `batch` decides two things: the wording of the readings message, and whether planned files
  // carry a sheet number.
  const bool batch = inputs.size() > 1;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const std::size_t pairs = inputs[n].slaves.size();
    // Each --fix reading needs a pair, so a sheet with fewer slaves than readings is refused
    // before any file is checked. For example, three readings against two slaves gives CalcPairs
    // with 2, wrapped with the sheet's quoted name in a batch.
    if (options.fix.size() > pairs) {
      const auto readings = static_cast<long long>(options.fix.size());
      const Failure ofPairs(pairs == 1 ? FailureCode::CalcOnePair : FailureCode::CalcPairs,
                            {static_cast<long long>(pairs)});
      return usageError("--fix LINE,LINE", batch ? Failure(FailureCode::CalcTooManyReadingsOfSheet,
                                                           {readings, Quoted(chartName(inputs[n], n)), ofPairs})
                                                 : Failure(FailureCode::CalcTooManyReadings, {readings, ofPairs}));
    }
  }
  // In a batch every sheet shares one table stream, so a pattern in --output cannot name one file
  // per sheet.
  if (batch && isPattern(options.output)) {
    return usageError(Failure(FailureCode::CalcBatchTablePattern, {Quoted(options.output)}));
  }
  // Every file of every sheet, patterns filled, against each other, the
  // files the run reads and the standard streams: a sheet's files are those
  // of sheet n (from 1) in a batch, those of the whole run (0) otherwise.
  std::vector<std::optional<Failure>> refusals(inputs.size());
  std::vector<FileOption> named = fileOptions(options);
  // --gpkg is planned with the sheet files under the GeoJson kind.
  named.push_back({"--gpkg", output::FileKind::GeoJson, &options.gpkg});
  // Of one sheet (a log takes no list of charts), or one for the whole run.
  const std::pair<const char*, std::string*> runWide[] = {{"--gpx", &options.gpx}, {"--output", &options.output}};
  // A sheet's name only matters when some option's pattern puts "{name}" into a file name. Without
  // one, no sheet is refused for its name.
  bool nameUsed = false;
  for (const FileOption& f : named) nameUsed = nameUsed || f.path->find("{name}") != std::string::npos;
  for (const auto& [option, path] : runWide) nameUsed = nameUsed || path->find("{name}") != std::string::npos;
  std::vector<PlannedFile> files;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const std::string sheet = chartName(inputs[n], n);
    if (nameUsed) {
      // A refused sheet plans no files, so its names take no part in the collision check. Its
      // refusal is returned for that sheet alone, and the other sheets still run.
      refusals[n] = nameRefusal(sheet);
      if (refusals[n]) continue;
    }
    for (const FileOption& f : named) {
      // Each sheet's patterns are filled with its name and its number from 1. The file is tagged
      // with that number in a batch, and with 0 otherwise.
      if (!f.path->empty()) files.push_back({f.option, f.kind, fileName(*f.path, sheet, n + 1), batch ? n + 1 : 0});
    }
  }
  // With exactly one sheet, run-wide patterns are filled in place in `options`, so later code sees
  // the final names.
  if (!batch && !inputs.empty()) {
    const std::string sheet = chartName(inputs[0], 0);
    for (const auto& [option, path] : runWide) {
      if (!isPattern(*path)) continue;
      // The one file cannot be named: nothing runs.
      if (refusals[0]) return Failure(FailureCode::CalcNamedFailure, {Quoted(sheet), *refusals[0]});
      *path = fileName(*path, sheet, 1);
    }
  }
  // Run-wide files are planned after every sheet's files, all tagged 0.
  for (const auto& [option, path] : runWide) {
    if (!path->empty()) files.push_back({option, output::FileKind::GeoJson, *path, 0});
  }
  // An empty --output means the table goes to standard output. It is planned as a file so that an
  // option naming that stream collides with it.
  if (options.output.empty()) files.push_back({kTable, output::FileKind::GeoJson, standardOutputPath(), 0});
  if (const std::optional<Collision> twice = collision(files)) {
    // A collision marked `within` is a usage error. Any other collision ends the run as a failure
    // before anything is written.
    return twice->within ? usageError(twice->failure) : Failure(FailureCode::CalcFailed, {twice->failure});
  }
  // The chart file is always read; --fixes and --readings are added only when given. A planned
  // file that would overwrite any of these is a usage error.
  std::vector<PlannedRead> read = {{"--chart", options.chart}};
  if (!options.fixes.empty()) read.push_back({"--fixes", options.fixes});
  if (!options.readingsAt.empty()) read.push_back({"--readings", options.readingsAt});
  if (const std::optional<Failure> over = overwriting(files, read)) return usageError(*over);
  // One entry per input, empty for each sheet whose name can stand in a file name.
  return refusals;
}

namespace {

// The sheet's CRS as the overlay's legend names it: the run's place, or else
// the named CRS or the default of the sheet's zone; empty when none serves.
std::string legendCrs(const CalcOptions& options, const grid::RunValues& values, const output::Georeference* place) {
  // `own` keeps a placement made here alive, so `place` may point into it until the function
  // returns. A failed module load or placement leaves `place` null and the result empty.
  std::unique_ptr<output::Georeference> own;
  if (!place) {
    if (const Outcome<const geodesy::Module*> geodesy = loadGeodesy()) {
      Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy.value()->place(options.crs, values, "--crs");
      if (placed) own = std::move(placed).value();
    }
    place = own.get();
  }
  if (!place) return {};
  const std::string id = place->identifier();
  // A name "N" with identifier "I" gives "N (I)"; an empty identifier gives just "N".
  return place->name() + (id.empty() ? "" : " (" + id + ")");
}

}  // namespace

std::vector<Failure> writeFiles(geometry::Chart chart, const CalcOptions& options, const output::Georeference* place,
                                const std::string& name, std::size_t n, const output::LineModel* lines,
                                const std::vector<output::PointRow>* fixes, const std::string& fixKey) {
  // `chart` is taken by value because it is changed here: the frame is replaced, and plane
  // lattices get their courses traced.
  if (options.frame) chart.frame = options.frame;
  output::ExportTools tools{nullptr, place, {}, lines};
  if (options.drawing()) {
    tools.overlay.paper = options.paper;
    // Reads the first pair, so a drawing needs a chart with at least one pair.
    tools.overlay.legend.crs = legendCrs(options, chart.pairs.front().lattice.values, place);
    if (lines) tools.overlay.legend.model = geometry::Model::Ellipsoid;
    tools.overlay.legend.date = output::legendDate();
    tools.overlay.legend.version = HYPERGRID_VERSION;
    tools.overlay.legend.frame = chart.frame;
  }
  // The coverage of the chart's pairs, drawn on the overlays and the GIS files:
  // named in the legend before the checks (it lengthens the page), computed
  // after them.
  geometry::CoverageMap coverage;
  if (!options.coverage.empty()) {
    // Coverage needs at least two pairs. This failure is returned alone, before any file is
    // checked or written.
    if (chart.pairs.size() < 2) return {Failure(FailureCode::CalcCoverageNeedsPairs)};
    coverage.sigma = options.sigma, coverage.levels = options.coverage, coverage.allPairs = options.coverageAll;
    // The legend text is set before the checks so that exportRefusal judges the page with its
    // longer legend. The map itself is computed only after the checks pass.
    tools.overlay.legend.more = output::coverageLegend(coverage, chart);
  }
  const std::pair<output::FileKind, const std::string*> files[] = {
      {output::FileKind::GeoJson, &options.geojson}, {output::FileKind::Kml, &options.kml},
      {output::FileKind::Shapefile, &options.shp},   {output::FileKind::OverlayPdf, &options.pdf},
      {output::FileKind::OverlaySvg, &options.svg},
  };
  // All asked-for files are checked first, each against the first pair's values. The first refusal
  // returns with no file written.
  for (const auto& [kind, path] : files) {
    if (path->empty()) continue;
    const grid::RunValues& values = chart.pairs.front().lattice.values;
    if (const Outcome<void> refusal = output::exportRefusal(kind, values, tools.overlay); !refusal) {
      return {refusal.failure()};
    }
  }
  // The drawing module is loaded only when a drawing is asked for, and only after every check has
  // passed.
  if (options.drawing()) {
    const Outcome<const output::Drawing*> drawing = loadDrawing();
    if (!drawing) return {drawing.failure()};
    tools.drawing = drawing.value();
  }
  if (!options.coverage.empty()) {
    coverage = geometry::coverageMap(chart.pairs.front().lattice.values,
                                     geometry::coveragePairs(chart, options.coverageAll), options.sigma,
                                     options.coverage, options.coverageAll);
    // Both pointers refer to the local `coverage`, so they are valid only during this call.
    tools.coverage = tools.overlay.coverage = &coverage;
  }
  // The true model traces its own courses.
  if (!lines) {
    for (geometry::ChartPair& pair : chart.pairs) geometry::traceCourses(pair.lattice);
  }
  // A file that fails is reported and the others are still written.
  std::vector<Failure> failures;
  // Records the error with the target's name shown and marks it reported. The loop then goes on to
  // the next file.
  const auto failed = [&](const std::string& error, const std::string& target) {
    failures.push_back(reported(standardOutputNamed(shownIn(error, {target}))));
  };
  if (!options.gpkg.empty()) {
    // With n of 0 the path is used as given, already filled or not a pattern at all.
    const std::string target = n ? fileName(options.gpkg, name, n) : options.gpkg;
    const Outcome<const output::GeoPackageWriter*> loaded = loadGeoPackage();
    // A load failure becomes the error for this target. A loaded writer with no place gives its
    // own failure, and no file is attempted.
    std::string error = loaded ? std::string() : loaded.failure().english();
    const output::GeoPackageWriter* writer = loaded ? loaded.value() : nullptr;
    if (writer && !place) failures.push_back(Failure(FailureCode::CalcGeoPackageNeedsCrs));
    if (writer && place) {
      std::string bytes;
      const output::GeoPackageContent content = output::geopackageContent(
          chart, *place, lines ? *lines : output::planeLines(), options.coverage.empty() ? nullptr : &coverage,
          fixes, fixKey);
      error = writer->geopackage(content, bytes);
      // The bytes go to the target only when the writer returned no error.
      if (error.empty()) {
        if (const Outcome<void> written = output::writeFile(target, bytes); !written)
          error = written.failure().english();
      }
    }
    if (!error.empty()) failed(error, target);
  }
  // Exports run in the same order as the checks; each failure is collected and the loop goes on.
  for (const auto& [kind, path] : files) {
    if (path->empty()) continue;
    const std::string target = n ? fileName(*path, name, n) : *path;
    if (const Outcome<void> written = output::exportFile(kind, chart, target, tools); !written) {
      failed(written.failure().english(), target);
    }
  }
  return failures;
}

std::vector<std::string> failureLines(const std::vector<Failure>& failures) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < failures.size(); ++i) {
    const std::string words = failures[i].english();
    // Every line but the last gets a full stop appended; the last is passed through
    // numeric::shownMessage instead.
    lines.push_back(i + 1 < failures.size() ? words + '.' : numeric::shownMessage(words));
  }
  return lines;
}

}  // namespace hg::cli
