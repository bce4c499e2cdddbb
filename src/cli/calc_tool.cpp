#include "cli/calc_tool.h"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "cli/chart_file.h"
#include "cli/file_patterns.h"
#include "cli/modules.h"
#include "cli/named_sheet.h"
#include "cli/options.h"
#include "cli/result_tables.h"
#include "cli/shown_texts.h"
#include "geometry/chart.h"
#include "geometry/coverage.h"
#include "geometry/position_fix.h"
#include "grid/calculation.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/coverage_features.h"
#include "output/exports.h"
#include "output/points_table.h"

namespace hg::cli {

namespace {

// A sweep's points as the command line lists them: each line and point into
// the table, with latitude and longitude where the sheet's place is given,
// and into the recorded grid when files are wanted.
class TableSink : public grid::PointSink {
 public:
  TableSink(output::PointsTable& table, const grid::RunValues& values, const output::Georeference* latLon,
            geometry::LatticeRecorder* recorder)
      : table_(table), values_(values), latLon_(latLon), recorder_(recorder) {
    if (recorder_) recorder_->sweepStarting(values);
  }

  void lineStarting(grid::Single G) override {
    table_.line(G);
    if (recorder_) recorder_->lineStarting(G);
  }
  void pointListed(const grid::ListedPoint& p) override {
    const geometry::GroundPoint at = geometry::groundPoint(values_, p);
    const double lane = laneWidth ? geometry::laneWidth(geometry::coveragePair(values_), at) : 0;
    if (latLon_) {
      table_.point(p, latLon_->toWgs84(at), lane);
    } else {
      table_.point(p, std::nullopt, lane);
    }
    if (recorder_) recorder_->pointListed(p);
  }

  bool laneWidth = false;  // each point with its lane's width

 private:
  output::PointsTable& table_;
  const grid::RunValues& values_;
  const output::Georeference* latLon_;
  geometry::LatticeRecorder* recorder_;
};

// The run's values from its entries, or nothing with `failure` set to the
// message as shown.
std::optional<grid::RunValues> derive(const grid::EntryTexts& entries, std::string& failure) {
  try {
    return grid::deriveRunValues(entries);
  } catch (const std::exception& e) {  // numeric::Error, or memory running out
    failure = numeric::shownMessage(e.what());
  }
  return std::nullopt;
}

// The usage error of a named CRS that cannot serve the sheet.
int crsRefused(const std::string& reason, const std::string& crs, std::ostream& err) {
  err << "Usage: hypergrid-calc --crs TEXT: " << shownIn(reason, {crs}) << '\n';
  return 2;
}

// A file option's name for one chart of a batch: "{name}" and "{n}" replaced.
std::string fileName(const std::string& pattern, const std::string& name, std::size_t n) {
  return filledPattern(pattern, name, n);
}

// The file options, by the name the user gave.
struct FileOption {
  const char* option;
  output::FileKind kind;
  const std::string* path;
};
std::vector<FileOption> fileOptions(const CalcOptions& options) {
  return {{"--geojson", output::FileKind::GeoJson, &options.geojson},
          {"--kml", output::FileKind::Kml, &options.kml},
          {"--shp", output::FileKind::Shapefile, &options.shp},
          {"--pdf", output::FileKind::OverlayPdf, &options.pdf},
          {"--svg", output::FileKind::OverlaySvg, &options.svg}};
}

// The files of a run without a chart file are named once each: two options
// naming one file are a usage error. Returns the exit status, or -1 to go on.
int checkSingleRunFiles(const CalcOptions& options, std::ostream& err) {
  std::vector<PlannedFile> files;
  for (const FileOption& f : fileOptions(options)) {
    if (!f.path->empty()) files.push_back({f.option, f.kind, *f.path, 0});
  }
  bool within = false;
  if (const std::string twice = collision(files, within); !twice.empty()) {
    err << "Usage: hypergrid-calc: " << twice << '\n';
    return 2;
  }
  return -1;
}

// The sheet's name as a chart's files and rows name it.
std::string sheetName(const ChartInput& input, std::size_t n) {
  return input.name.empty() ? "sheet" + std::to_string(n + 1) : input.name;
}

// Checks a chart file's sheets before any is run: readings for pairs the
// charts have, and the names of the files each sheet writes. A sheet whose
// name cannot stand in a file's name gets its message in `refusals` (it
// fails, the others run); two sheets that would write one file end the run
// before anything is written. Returns the exit status, or -1 to go on.
int checkChartFiles(const CalcOptions& options, const std::vector<ChartInput>& inputs,
                    std::vector<std::string>& refusals, std::ostream& err) {
  const bool batch = inputs.size() > 1;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    if (options.fix.size() > inputs[n].slaves.size()) {
      err << "Usage: hypergrid-calc --fix LINE,LINE: " << options.fix.size() << " readings for "
          << (batch ? "sheet " + numeric::shownText(sheetName(inputs[n], n)) + ", a chart" : std::string("a chart"))
          << " of " << inputs[n].slaves.size() << (inputs[n].slaves.size() == 1 ? " pair" : " pairs")
          << ": one line number per pair\n";
      return 2;
    }
  }
  refusals.assign(inputs.size(), {});
  std::vector<PlannedFile> files;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const std::string sheet = sheetName(inputs[n], n);
    const std::vector<FileOption> named = fileOptions(options);
    if (std::any_of(named.begin(), named.end(), [](const FileOption& f) {
          return f.path->find("{name}") != std::string::npos;
        })) {
      refusals[n] = nameRefusal(sheet);
      if (!refusals[n].empty()) continue;
    }
    for (const FileOption& f : named) {
      if (!f.path->empty()) files.push_back({f.option, f.kind, fileName(*f.path, sheet, n + 1), n + 1});
    }
  }
  bool within = false;
  if (const std::string twice = collision(files, within); !twice.empty()) {
    err << (within ? "Usage: hypergrid-calc: " : "hypergrid-calc: ") << twice << '\n';
    return within ? 2 : 1;
  }
  return -1;
}

// The sheet's CRS as the overlay's legend names it: the run's place, or else
// the named CRS or the default of the sheet's zone; empty when none serves.
std::string legendCrs(const CalcOptions& options, const grid::RunValues& values,
                      const output::Georeference* place) {
  std::unique_ptr<output::Georeference> own;
  if (!place) {
    std::string error;
    if (const geodesy::Module* geodesy = loadGeodesy(error)) own = geodesy->place(options.crs, values, "--crs", error);
    place = own.get();
  }
  if (!place) return {};
  const std::string id = place->identifier();
  return place->name() + (id.empty() ? "" : " (" + id + ")");
}

// Today in the local calendar: "2024-05-17".
std::string today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
#ifdef _WIN32
  const bool known = ::localtime_s(&local, &now) == 0;
#else
  const bool known = ::localtime_r(&now, &local) != nullptr;
#endif
  if (known) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Writes the files that were asked for; returns the failures' messages, one a
// line, or an empty string. Every file is checked before any is written.
std::string writeFiles(geometry::Chart chart, const CalcOptions& options, const output::Georeference* place,
                       const std::string& name = {}, std::size_t n = 0,
                       const output::LineModel* lines = nullptr) {
  if (options.frame) chart.frame = options.frame;
  output::ExportTools tools{nullptr, place, {}, lines};
  if (options.drawing()) {
    tools.overlay.paper = options.paper;
    tools.overlay.legend.crs = legendCrs(options, chart.pairs.front().lattice.values, place);
    if (lines) tools.overlay.legend.model = "эллипсоид";
    tools.overlay.legend.date = today();
    tools.overlay.legend.version = HYPERGRID_VERSION;
    tools.overlay.legend.sheet = chart.frame;
  }
  // The coverage of the chart's pairs, drawn on the overlays and the GIS files:
  // named in the legend before the checks (it lengthens the page), computed
  // after them.
  geometry::CoverageMap coverage;
  if (!options.coverage.empty()) {
    if (chart.pairs.size() < 2) return "The coverage needs a chart of two pairs or more";
    coverage.sigma = options.sigma, coverage.levels = options.coverage, coverage.allPairs = options.coverageAll;
    tools.overlay.legend.more = output::coverageLegend(coverage, chart);
  }
  const std::pair<output::FileKind, const std::string*> files[] = {
      {output::FileKind::GeoJson, &options.geojson},
      {output::FileKind::Kml, &options.kml},
      {output::FileKind::Shapefile, &options.shp},
      {output::FileKind::OverlayPdf, &options.pdf},
      {output::FileKind::OverlaySvg, &options.svg},
  };
  for (const auto& [kind, path] : files) {
    if (path->empty()) continue;
    const grid::RunValues& values = chart.pairs.front().lattice.values;
    if (std::string refusal = output::exportRefusal(kind, values, tools.overlay); !refusal.empty()) {
      return refusal;
    }
  }
  if (options.drawing()) {
    std::string error;
    if (!(tools.drawing = loadDrawing(error))) return error;
  }
  if (!options.coverage.empty()) {
    coverage = geometry::coverageMap(chart.pairs.front().lattice.values,
                                     geometry::coveragePairs(chart, options.coverageAll), options.sigma,
                                     options.coverage, options.coverageAll);
    tools.coverage = tools.overlay.coverage = &coverage;
  }
  // The true model traces its own courses.
  if (!lines) {
    for (geometry::ChartPair& pair : chart.pairs) geometry::traceCourses(pair.lattice);
  }
  // A file that fails is reported and the others are still written.
  std::string failures;
  for (const auto& [kind, path] : files) {
    if (path->empty()) continue;
    const std::string target = n ? fileName(*path, name, n) : *path;
    if (std::string error = output::exportFile(kind, chart, target, tools); !error.empty()) {
      failures += (failures.empty() ? "" : ".\n") + shownIn(error, {target});
    }
  }
  return failures;
}

// The output stream's state after the last row: a failed write is reported.
bool outputWritten(std::ostream& out, std::ostream& err) {
  errno = 0;
  out.flush();
  if (out) return true;
  const int error = errno;
  err << "Cannot write the output: " << (error ? std::strerror(error) : "write failed") << '\n';
  return false;
}

// What the user must know about the sheet's place (a ballpark way to WGS 84
// where WGS 84 is shown, a centre outside the CRS's area of use, entries in
// another zone), each on a line starting "Warning:". The run goes on.
void warnAboutPlace(const geodesy::Module* geodesy, const output::Georeference* place, const CalcOptions& options,
                    std::ostream& err, const std::string& sheet = {}) {
  if (!geodesy || !place) return;
  const bool wgs84 = options.latLon || !options.geojson.empty() || !options.kml.empty();
  for (const std::string& warning : geodesy->warnings(*place, wgs84)) {
    err << "Warning: " << (sheet.empty() ? std::string() : sheet + ": ") << numeric::shownMessage(warning) << '\n';
  }
}

// A number for --crs-info: the shortest form that reads back, or fixed
// decimals; locale-free.
std::string infoNumber(double value, int decimals = -1) {
  char text[64];
  const auto result = decimals < 0 ? std::to_chars(text, text + sizeof text, value)
                                   : std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  return std::string(text, result.ptr);
}

// A name for a --crs-info line: no tab, line break or other control character.
std::string infoField(const std::string& text) {
  std::string field;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      field += "\uFFFD";
    } else {
      field += c;
    }
  }
  return field;
}

// --crs-info: the sheet's CRS and its zone's others, for the entries' sheet.
int runCrsInfo(const CalcOptions& options, std::ostream& out, std::ostream& err);

// Loads the module of the sheet's place when a file or option needs the place
// or a CRS is named (it is then checked against the sheet). Returns the exit
// status to end with, or -1 to go on.
int loadGeodesyWhenNeeded(const CalcOptions& options, bool named, const geodesy::Module*& geodesy,
                          std::ostream& err) {
  if (!options.place() && !options.crsInfo && !named) return -1;
  std::string error;
  if (!(geodesy = loadGeodesy(error))) {
    err << error << '\n';
    return 1;
  }
  return -1;
}

// The points of a true lattice into the table, line by line, with latitude
// and longitude and the lane's width when asked for.
void listTrueLattice(const geometry::Lattice& lattice, const CalcOptions& options, const output::Georeference* place,
                     output::PointsTable& table) {
  const grid::RunValues& v = lattice.values;
  for (const geometry::DrawnLine& line : lattice.lines) {
    table.line(line.G);
    for (const grid::ListedPoint& p : line.listed) {
      const geometry::GroundPoint at = geometry::groundPoint(v, p);
      const double lane = options.laneWidth ? geometry::laneWidth(geometry::coveragePair(v), at) : 0;
      if (options.latLon) {
        table.point(p, place->toWgs84(at), lane);
      } else {
        table.point(p, std::nullopt, lane);
      }
    }
  }
}

// The true model from the run's values: the true lattice is listed and drawn,
// or compared with the plane one. `failure` is the run's failure so far (the
// plane derivation's, or the sheet's place).
int runTrue(const CalcOptions& options, const geodesy::Module& geodesy, const grid::RunValues& values,
            const output::Georeference* place, std::string failure, std::ostream& out, std::ostream& err) {
  // --compare writes the comparison instead of the points.
  std::ostream nowhere(nullptr);
  output::PointsTable table(options.compare ? nowhere : out, options.format, options.latLon, {}, options.laneWidth);
  geodesy::Module::TrueRun run;
  if (failure.empty()) {
    try {
      warnAboutPlace(&geodesy, place, options, err);
      run = geodesy.trueRun(values, *place, options.compare);
    } catch (const std::exception& e) {
      failure = numeric::shownMessage(e.what());
    }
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
    writeComparison(run.comparisonTable, run.largestDifference, options.format, out);
    if (!outputWritten(out, err)) return 1;
    if (options.format != output::TableFormat::Json) err << run.largestDifference << '\n';  // json carries it
    return 0;
  }
  run.lattice.entries = options.entries;
  const grid::RunValues& v = run.lattice.values;
  listTrueLattice(run.lattice, options, place, table);
  table.finish(v.Gmin, v.Gmax);
  if (!outputWritten(out, err)) return 1;
  if (options.format != output::TableFormat::Json) {
    err << "Начальная " << numeric::singleText(v.Gmin) << '\t' << "Конечная " << numeric::singleText(v.Gmax) << '\n';
  }
  if (options.anyFile()) {
    if (const std::string error = writeFiles(geometry::singlePair(std::move(run.lattice)), options, place, {}, 0,
                                             run.lines.get());
        !error.empty()) {
      err << numeric::shownMessage(error) << '\n';
      return 1;
    }
  }
  return 0;
}

// One run of the entries: derived first; the sheet's place from the named
// CRS, checked against this sheet, or from the default of its zone; then the
// sweep into the table.
int runSingle(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  const geodesy::Module* geodesy = nullptr;
  if (const int status = loadGeodesyWhenNeeded(options, !options.crs.empty(), geodesy, err); status >= 0) {
    return status;
  }
  if (options.crsInfo) return runCrsInfo(options, out, err);
  std::string failure;
  const std::optional<grid::RunValues> values = derive(options.entries, failure);
  std::unique_ptr<output::Georeference> place;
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
  if (options.ellipsoid || options.compare) {
    return runTrue(options, *geodesy, values.value_or(grid::RunValues{}), place.get(), failure, out, err);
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
  warnAboutPlace(geodesy, place.get(), options, err);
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

// The positions where the chart's lines cross, for the readings of --fix:
// grid metres, cm on the sheet, latitude and longitude with `place`, and how
// good each fix is for readings `sigma` lanes off. `derived` holds each pair's
// values as the plane calculation derived them; with `trueModel` the true
// lines' crossings, sought from the plane ones, on the sheet placed by
// `sheetPlace`.
std::vector<FixRow> fixRows(const geometry::Chart& chart, const std::vector<grid::RunValues>& derived,
                            const std::vector<double>& readings, double sigma, const output::Georeference* place,
                            const geodesy::Module* trueModel = nullptr,
                            const output::Georeference* sheetPlace = nullptr) {
  const grid::RunValues& first = derived[0];
  const grid::RunValues& second = derived[1];
  std::vector<geometry::GroundPoint> crossings = geometry::positionFix(first, readings[0], second, readings[1]);
  if (trueModel) crossings = trueModel->trueFix(first, readings[0], second, readings[1], crossings, *sheetPlace);
  // A third reading picks the crossing it agrees with best (its plane
  // reading tells two crossings apart in either model).
  if (readings.size() > 2 && derived.size() > 2 && crossings.size() > 1) {
    const grid::RunValues& third = derived[2];
    std::stable_sort(crossings.begin(), crossings.end(), [&](auto a, auto b) {
      return std::abs(geometry::readingAt(third, a) - readings[2]) <
             std::abs(geometry::readingAt(third, b) - readings[2]);
    });
  }
  if (crossings.empty()) throw numeric::Error("The lines of these readings do not cross");
  // How good each fix is: the pairs read, and the first two's crossing angle.
  std::vector<geometry::CoveragePair> read = geometry::coveragePairs(chart, true);
  read.resize(std::min(read.size(), readings.size()));
  const double cmOnGround = double(first.c) * 1000;
  std::vector<FixRow> rows;
  for (const geometry::GroundPoint& p : crossings) {
    FixRow row{p.X, p.Y, (p.X - first.Xs) / cmOnGround, (p.Y - first.Yw) / cmOnGround, {}, {}, {}, {}};
    if (place) {
      const output::Wgs84Point g = place->toWgs84(p);
      row.lat = g.lat;
      row.lon = g.lon;
    }
    row.drms2_m = geometry::drms2(read, sigma, p);
    row.angle_deg = geometry::crossingAngle(read[0], read[1], p);
    rows.push_back(row);
  }
  return rows;
}

int runCharts(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  std::vector<ChartInput> inputs;
  try {
    inputs = readCharts(options.chart);
  } catch (const ChartFileError& e) {
    err << e.what() << '\n';
    return 1;
  }
  const bool batch = inputs.size() > 1;
  for (const std::string* file : {&options.pdf, &options.svg, &options.geojson, &options.kml, &options.shp}) {
    if (batch && !file->empty() && !isPattern(*file)) {
      err << "Usage: hypergrid-calc: with a list of charts, name each file with {name} or {n}: "
          << numeric::shownText(*file) << '\n';
      return 2;
    }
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
  std::vector<std::unique_ptr<output::Georeference>> places(inputs.size());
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
          sheetFailures[n] = numeric::shownText(options.chart) + ": " + (batch ? "[" + std::to_string(n) + "]." : "") +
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
  output::PointsTable table(options.fix.empty() ? out : nowhere, options.format, options.latLon, keys,
                            options.laneWidth);
  const bool record = options.anyFile() || !options.fix.empty();
  std::optional<FixTable> fixes;
  if (!options.fix.empty()) fixes.emplace(out, options.format, options.latLon, batch);
  int status = 0;
  grid::RunValues last;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const ChartInput& input = inputs[n];
    const std::string sheet = sheetName(input, n);
    if (!refusals[n].empty()) {
      err << numeric::shownText(sheet) << ": " << refusals[n] << '\n';
      status = 1;  // the other sheets still run
      continue;
    }
    const std::string& crs = input.crs.empty() ? options.crs : input.crs;
    geometry::Chart chart;
    chart.namedPairs = true;
    chart.frame = frames[n];
    std::unique_ptr<output::Georeference> place = std::move(places[n]);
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
      if (options.ellipsoid) {
        // The pair's true lattice on the sheet's place: listed as the single
        // run lists it; the first pair's line model serves every pair of the
        // sheet (it reads each pair's stations from the pair's values).
        if (s == 0) warnAboutPlace(geodesy, place.get(), options, err, batch ? numeric::shownText(sheet) : std::string());
        try {
          geodesy::Module::TrueRun run = geodesy->trueRun(*values, *place, false);
          listTrueLattice(run.lattice, options, place.get(), table);
          if (!lines) lines = std::move(run.lines);
          lattice = std::move(run.lattice);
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
        if (s == 0) warnAboutPlace(geodesy, place.get(), options, err, batch ? numeric::shownText(sheet) : std::string());
        last = *values;
        lattice = recorder.take();
      }
      lattice.entries = entries;
      chart.pairs.push_back({pair, input.slaves[s].colour.empty() ? geometry::pairColour(s) : input.slaves[s].colour,
                             std::move(lattice)});
    }
    try {
      if (failure.empty() && fixes) {
        fixes->sheet(sheet, fixRows(chart, derived, options.fix, options.sigma, options.latLon ? place.get() : nullptr,
                                    options.ellipsoid ? geodesy : nullptr, place.get()));
      }
    } catch (const std::exception& e) {
      failure = numeric::shownMessage(e.what());
    }
    if (failure.empty() && options.anyFile()) {
      failure = numeric::shownMessage(writeFiles(std::move(chart), options, place.get(), sheet, n + 1, lines.get()));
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

int runCrsInfo(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  const geodesy::Module* geodesy = nullptr;
  std::string error;
  if (!(geodesy = loadGeodesy(error))) {
    err << error << '\n';
    return 1;
  }
  // The sheet's edges come from the run's values, with the run's failures.
  std::string failure;
  const std::optional<grid::RunValues> values = derive(options.entries, failure);
  if (!values) {
    err << failure << '\n';
    return 1;
  }
  const std::vector<geodesy::CrsChoice> choices = geodesy->crsChoices(options.crs, *values, "--crs", error);
  if (choices.empty()) {
    err << shownIn(numeric::shownMessage(error), {options.crs}) << '\n';
    return 1;
  }
  if (options.format == output::TableFormat::Json) {
    out << "[";
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const geodesy::CrsChoice& c = choices[i];
      out << (i ? ",\n " : "") << "{\"role\":" << (c.chosen ? "\"chosen\"" : "\"other\"")
          << ",\"crs\":" << output::jsonString(c.identifier) << ",\"name\":" << output::jsonString(c.name)
          << ",\"transformation\":" << output::jsonString(c.transformation)
          << ",\"accuracy_m\":" << (c.accuracy ? infoNumber(*c.accuracy) : "null")
          << ",\"ballpark\":" << (c.ballpark ? "true" : "false")
          << ",\"area_holds_sheet\":" << (c.areaHoldsSheet ? "true" : "false")
          << ",\"offset_m\":" << infoNumber(c.offset, 1) << "}";
    }
    out << "]\n";
  } else {
    out << "role\tcrs\tname\ttransformation\taccuracy_m\tballpark\tarea_holds_sheet\toffset_m\n";
    for (const geodesy::CrsChoice& c : choices) {
      out << (c.chosen ? "chosen" : "other") << '\t' << infoField(c.identifier) << '\t' << infoField(c.name) << '\t'
          << infoField(c.transformation) << '\t' << (c.accuracy ? infoNumber(*c.accuracy) : "unknown") << '\t'
          << (c.ballpark ? "yes" : "no") << '\t' << (c.areaHoldsSheet ? "yes" : "no") << '\t'
          << infoNumber(c.offset, 1) << '\n';
    }
  }
  return outputWritten(out, err) ? 0 : 1;
}

}  // namespace

int runCalcTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  int status = 0;
  std::optional<CalcOptions> options = parseOptions(argc, argv, out, err, status);
  if (!options) return status;
  numeric::setDecimalSeparator('.');
  // Whatever a library throws ends here with its message, never in an abort.
  try {
    if (!options->sheet.empty() && (status = placeNamedSheet(*options, out, err)) >= 0) return status;
    if (options->chart.empty()) {
      if (const int checked = checkSingleRunFiles(*options, err); checked >= 0) return checked;
      return runSingle(*options, out, err);
    }
    return runCharts(*options, out, err);
  } catch (const std::exception& failure) {
    err << shownIn(numeric::shownMessage(failure.what())) << '\n';
  } catch (...) {
    err << "The run failed in an unknown way.\n";
  }
  return 1;
}

}  // namespace hg::cli
