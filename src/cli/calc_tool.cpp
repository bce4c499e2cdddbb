#include "cli/calc_tool.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "cli/chart_file.h"
#include "cli/modules.h"
#include "cli/options.h"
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

// The window's four operations over a run's entries: each listed point goes to
// the table as it is listed, and into the recorded grid when files are wanted.
class ToolWindow : public grid::WindowOps, public grid::RunObserver {
 public:
  // The sheet's place is found through `geodesy`, or is `known` already (a
  // chart's later pairs share the first one's).
  ToolWindow(const std::array<std::string, 10>& entries, output::PointsTable& table, bool latLon,
             bool record, const geodesy::Module* geodesy, const std::string& crs,
             const output::Georeference* known = nullptr)
      : entries_(entries), table_(table), latLon_(latLon), record_(record), geodesy_(geodesy), crs_(crs),
        known_(known) {}

  std::string entryText(grid::Entry e) override { return entries_[static_cast<std::size_t>(e)]; }
  void appendLine(grid::List, const std::string&) override {}
  void servicePendingEvents() override {}
  void setCaption(grid::Panel, const std::string&) override {}

  // The sheet's place is found once its edges are known, before any point.
  void sweepStarting(const grid::RunValues& values) override {
    values_ = values;
    if (record_) recorder_.sweepStarting(values);
    if (geodesy_) {
      std::string error;
      place_ = geodesy_->place(crs_, values, "--crs", error);
      if (!place_) throw numeric::Error(error);
      known_ = place_.get();
    }
  }
  void lineStarting(grid::Single G) override {
    table_.line(G);
    if (record_) recorder_.lineStarting(G);
  }
  void pointListed(const grid::ListedPoint& p) override {
    const geometry::GroundPoint at = geometry::groundPoint(values_, p);
    const double lane = laneWidth ? geometry::laneWidth(geometry::coveragePair(values_), at) : 0;
    if (latLon_) {
      table_.point(p, known_->toWgs84(at), lane);
    } else {
      table_.point(p, std::nullopt, lane);
    }
    if (record_) recorder_.pointListed(p);
  }

  bool laneWidth = false;  // each point with its lane's width

  const grid::RunValues& values() const { return values_; }
  std::unique_ptr<output::Georeference> takePlace() { return std::move(place_); }
  geometry::Lattice takeLattice() {
    geometry::Lattice lattice = recorder_.take();
    lattice.entries = entries_;
    return lattice;
  }

 private:
  const std::array<std::string, 10>& entries_;
  output::PointsTable& table_;
  bool latLon_;
  bool record_;
  const geodesy::Module* geodesy_;
  const std::string& crs_;
  grid::RunValues values_;
  geometry::LatticeRecorder recorder_;
  std::unique_ptr<output::Georeference> place_;
  const output::Georeference* known_;
};

// A file option's name for one chart of a batch: "{name}" and "{n}" replaced.
std::string fileName(std::string pattern, const std::string& name, std::size_t n) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{name}", name},
                                   {"{n}", std::to_string(n)}}) {
    for (std::size_t at; (at = pattern.find(key)) != std::string::npos;) pattern.replace(at, key.size(), value);
  }
  return pattern;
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

// Writes the files that were asked for; returns the first failure's message,
// or an empty string. Every file is checked before any is written.
std::string writeFiles(geometry::Chart chart, const CalcOptions& options, const output::Georeference* place,
                       const std::string& name = {}, std::size_t n = 0,
                       const output::LineModel* lines = nullptr) {
  output::ExportTools tools{nullptr, place, {}, lines};
  if (options.drawing()) {
    tools.overlay.paper = options.paper;
    tools.overlay.legend.crs = legendCrs(options, chart.pairs.front().lattice.values, place);
    if (lines) tools.overlay.legend.model = "эллипсоид";
    tools.overlay.legend.date = today();
    tools.overlay.legend.version = HYPERGRID_VERSION;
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
  for (const auto& [kind, path] : files) {
    if (path->empty()) continue;
    const std::string target = n ? fileName(*path, name, n) : *path;
    if (std::string error = output::exportFile(kind, chart, target, tools); !error.empty()) return error;
  }
  return {};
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

// Loads what the sheet's place needs; a named CRS is checked before any run:
// one PROJ does not know is a usage error. Returns the exit status to end
// with, or -1 to go on.
int prepareGeodesy(const CalcOptions& options, const std::vector<std::string>& namedCrs,
                   const geodesy::Module*& geodesy, std::ostream& err) {
  bool named = false;
  for (const std::string& crs : namedCrs) named = named || !crs.empty();
  if (!options.place() && !named) return -1;
  std::string error;
  if (!(geodesy = loadGeodesy(error))) {
    err << error << '\n';
    return 1;
  }
  for (const std::string& crs : namedCrs) {
    if (crs.empty()) continue;
    if (const std::string refused = geodesy->checkCrs(crs); !refused.empty()) {
      err << "Usage: hypergrid-calc --crs TEXT: " << refused << '\n';
      return 2;
    }
  }
  if (!options.place()) geodesy = nullptr;  // checked, but nothing needs the place
  return -1;
}

// The true model: the plane run gives the sheet's place and, for the same
// entries, the same failures; the true lattice is then listed and drawn.
int runTrue(const CalcOptions& options, const geodesy::Module& geodesy, std::ostream& out, std::ostream& err) {
  std::ostream nowhere(nullptr);
  output::PointsTable planeTable(nowhere, options.format);
  ToolWindow window(options.entries, planeTable, false, false, &geodesy, options.crs);
  output::PointsTable table(out, options.format, options.latLon, {}, options.laneWidth);
  geodesy::Module::TrueRun run;
  std::unique_ptr<output::Georeference> place;
  try {
    grid::GridCalculation().run(window, &window);
    place = window.takePlace();
    run = geodesy.trueRun(options.entries, *place, options.compare);
  } catch (const std::exception& failure) {
    const std::string message = numeric::shownMessage(failure.what());
    if (!options.compare) table.fail(message);
    outputWritten(out, err);
    err << message << '\n';
    return 1;
  }
  if (options.compare) {
    out << run.comparisonTable;
    if (!outputWritten(out, err)) return 1;
    err << run.largestDifference << '\n';
    return 0;
  }
  const grid::RunValues& v = run.lattice.values;
  for (const geometry::DrawnLine& line : run.lattice.lines) {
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
  table.finish(v.Gmin, v.Gmax);
  if (!outputWritten(out, err)) return 1;
  if (options.format != output::TableFormat::Json) {
    err << "Начальная " << numeric::singleText(v.Gmin) << '\t' << "Конечная " << numeric::singleText(v.Gmax) << '\n';
  }
  if (options.anyFile()) {
    if (const std::string error =
            writeFiles(geometry::singlePair(std::move(run.lattice)), options, place.get(), {}, 0, run.lines.get());
        !error.empty()) {
      err << numeric::shownMessage(error) << '\n';
      return 1;
    }
  }
  return 0;
}

int runSingle(const CalcOptions& options, std::ostream& out, std::ostream& err) {
  const geodesy::Module* geodesy = nullptr;
  if (const int status = prepareGeodesy(options, {options.crs}, geodesy, err); status >= 0) return status;
  if (options.ellipsoid || options.compare) return runTrue(options, *geodesy, out, err);

  output::PointsTable table(out, options.format, options.latLon, {}, options.laneWidth);
  ToolWindow window(options.entries, table, options.latLon, options.anyFile(), geodesy, options.crs);
  window.laneWidth = options.laneWidth;
  try {
    grid::GridCalculation().run(window, &window);
  } catch (const std::exception& failure) {  // numeric::Error, or memory running out
    const std::string message = numeric::shownMessage(failure.what());
    table.fail(message);
    outputWritten(out, err);
    err << message << '\n';
    return 1;
  }
  table.finish(window.values().Gmin, window.values().Gmax);
  if (!outputWritten(out, err)) return 1;
  if (options.format != output::TableFormat::Json) {  // json carries them itself
    err << "Начальная " << numeric::singleText(window.values().Gmin) << '\t' << "Конечная "
        << numeric::singleText(window.values().Gmax) << '\n';
  }
  if (options.anyFile()) {
    const std::unique_ptr<output::Georeference> place = window.takePlace();
    if (const std::string error = writeFiles(geometry::singlePair(window.takeLattice()), options, place.get());
        !error.empty()) {
      err << numeric::shownMessage(error) << '\n';
      return 1;
    }
  }
  return 0;
}

// The position where the chart's lines cross, for the readings of --fix: grid
// metres, cm on the sheet, and latitude and longitude where the place is known.
void writeFix(const geometry::Chart& chart, const std::vector<double>& readings, double sigma,
              const output::Georeference* place, std::ostream& out) {
  if (chart.pairs.size() < 2) throw numeric::Error("A fix needs a chart of two pairs or more");
  const grid::RunValues& first = chart.pairs[0].lattice.values;
  const grid::RunValues& second = chart.pairs[1].lattice.values;
  std::vector<geometry::GroundPoint> crossings = geometry::positionFix(first, readings[0], second, readings[1]);
  // A third reading picks the crossing it agrees with best.
  if (readings.size() > 2 && chart.pairs.size() > 2 && crossings.size() > 1) {
    const grid::RunValues& third = chart.pairs[2].lattice.values;
    std::stable_sort(crossings.begin(), crossings.end(), [&](auto a, auto b) {
      return std::abs(geometry::readingAt(third, a) - readings[2]) <
             std::abs(geometry::readingAt(third, b) - readings[2]);
    });
  }
  if (crossings.empty()) throw numeric::Error("The lines of these readings do not cross");
  out << "fix\tX\tY\tnorth_cm\teast_cm" << (place ? "\tlat\tlon" : "") << "\tdrms2_m\tangle_deg" << '\n';
  // How good each fix is: the pairs read, and the first two's crossing angle.
  std::vector<geometry::CoveragePair> read = geometry::coveragePairs(chart, true);
  read.resize(std::min(read.size(), readings.size()));
  const double cmOnGround = double(first.c) * 1000;
  char text[160];
  for (std::size_t i = 0; i < crossings.size(); ++i) {
    const geometry::GroundPoint& p = crossings[i];
    std::snprintf(text, sizeof text, "%zu\t%.3f\t%.3f\t%.4f\t%.4f", i + 1, p.X, p.Y,
                  (p.X - first.Xs) / cmOnGround, (p.Y - first.Yw) / cmOnGround);
    out << text;
    if (place) {
      const output::LatLon g = place->toWgs84(p);
      out << '\t' << output::degreesText(g.lat) << '\t' << output::degreesText(g.lon);
    }
    const std::optional<double> angle = geometry::crossingAngle(read[0], read[1], p);
    out << '\t' << output::metresText(geometry::drms2(read, sigma, p)) << '\t'
        << (angle ? output::metresText(*angle) : std::string()) << '\n';
  }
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
    if (batch && !file->empty() && file->find("{n}") == std::string::npos &&
        file->find("{name}") == std::string::npos) {
      err << "Usage: hypergrid-calc: with a list of charts, name each file with {name} or {n}: " << *file << '\n';
      return 2;
    }
  }
  std::vector<std::string> namedCrs{options.crs};
  for (const ChartInput& input : inputs) namedCrs.push_back(input.crs);
  const geodesy::Module* geodesy = nullptr;
  if (const int status = prepareGeodesy(options, namedCrs, geodesy, err); status >= 0) return status;

  std::vector<std::string> keys = {"pair"};
  if (batch) keys.insert(keys.begin(), "sheet");
  // With --fix the crossings are the output, not the points.
  std::ostream nowhere(nullptr);
  output::PointsTable table(options.fix.empty() ? out : nowhere, options.format, options.latLon, keys,
                            options.laneWidth);
  int status = 0;
  grid::RunValues last;
  for (std::size_t n = 0; n < inputs.size(); ++n) {
    const ChartInput& input = inputs[n];
    const std::string sheet = input.name.empty() ? "sheet" + std::to_string(n + 1) : input.name;
    const std::string& crs = input.crs.empty() ? options.crs : input.crs;
    geometry::Chart chart;
    chart.namedPairs = true;
    std::unique_ptr<output::Georeference> place;
    std::string failure;
    for (std::size_t s = 0; s < input.slaves.size() && failure.empty(); ++s) {
      const std::string pair = input.slaves[s].name.empty() ? geometry::slaveName(s) : input.slaves[s].name;
      table.setKeys(batch ? std::vector<std::string>{sheet, pair} : std::vector<std::string>{pair});
      const std::array<std::string, 10> entries = input.entries(s);
      ToolWindow window(entries, table, options.latLon, options.anyFile() || !options.fix.empty(),
                        s == 0 ? geodesy : nullptr, crs, place.get());
      window.laneWidth = options.laneWidth;
      try {
        grid::GridCalculation().run(window, &window);
      } catch (const std::exception& e) {
        failure = pair + ": " + numeric::shownMessage(e.what());
        break;
      }
      if (s == 0) place = window.takePlace();
      last = window.values();
      chart.pairs.push_back({pair, input.slaves[s].colour.empty() ? geometry::pairColour(s) : input.slaves[s].colour,
                             window.takeLattice()});
    }
    try {
      if (failure.empty() && !options.fix.empty()) writeFix(chart, options.fix, options.sigma, place.get(), out);
    } catch (const std::exception& e) {
      failure = numeric::shownMessage(e.what());
    }
    if (failure.empty() && options.anyFile()) {
      failure = numeric::shownMessage(writeFiles(std::move(chart), options, place.get(), sheet, n + 1));
    }
    if (!failure.empty()) {
      err << (batch ? sheet + ": " : std::string()) << failure << '\n';
      status = 1;  // the other sheets still run
    }
  }
  table.finish(last.Gmin, last.Gmax);
  if (!outputWritten(out, err)) return 1;
  return status;
}

}  // namespace

int runCalcTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  int status = 0;
  const std::optional<CalcOptions> options = parseOptions(argc, argv, out, err, status);
  if (!options) return status;
  numeric::setDecimalSeparator('.');
  return options->chart.empty() ? runSingle(*options, out, err) : runCharts(*options, out, err);
}

}  // namespace hg::cli
