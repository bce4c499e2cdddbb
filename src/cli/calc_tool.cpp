#include "cli/calc_tool.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>

#include "cli/modules.h"
#include "cli/options.h"
#include "geometry/lattice.h"
#include "grid/calculation.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/exports.h"
#include "output/points_table.h"

namespace hg::cli {

namespace {

// The window's four operations over the options: each listed point goes to the
// table as it is listed, and into the recorded grid when files are wanted.
class ToolWindow : public grid::WindowOps, public grid::RunObserver {
 public:
  ToolWindow(const CalcOptions& options, output::PointsTable& table, const geodesy::Module* geodesy)
      : options_(options), table_(table), record_(options.anyFile()), geodesy_(geodesy) {}

  std::string entryText(grid::Entry e) override { return options_.entries[static_cast<std::size_t>(e)]; }
  void appendLine(grid::List, const std::string&) override {}
  void servicePendingEvents() override {}
  void setCaption(grid::Panel, const std::string&) override {}

  // The sheet's place is found once its edges are known, before any point.
  void sweepStarting(const grid::RunValues& values) override {
    values_ = values;
    if (record_) recorder_.sweepStarting(values);
    if (geodesy_) {
      std::string error;
      place_ = geodesy_->place(options_.crs, values, "--crs", error);
      if (!place_) throw numeric::Error(error);
    }
  }
  void lineStarting(grid::Single G) override {
    table_.line(G);
    if (record_) recorder_.lineStarting(G);
  }
  void pointListed(const grid::ListedPoint& p) override {
    if (options_.latLon) {
      table_.point(p, place_->toWgs84(geometry::groundPoint(values_, p)));
    } else {
      table_.point(p);
    }
    if (record_) recorder_.pointListed(p);
  }

  const grid::RunValues& values() const { return values_; }
  const output::Georeference* place() const { return place_.get(); }
  geometry::Lattice takeLattice() {
    geometry::Lattice lattice = recorder_.take();
    lattice.entries = options_.entries;
    return lattice;
  }

 private:
  const CalcOptions& options_;
  output::PointsTable& table_;
  bool record_;
  const geodesy::Module* geodesy_;
  grid::RunValues values_;
  geometry::LatticeRecorder recorder_;
  std::unique_ptr<output::Georeference> place_;
};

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
  if (::localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Writes the files that were asked for; returns the first failure's message,
// or an empty string. Every file is checked before any is written.
std::string writeFiles(geometry::Lattice lattice, const CalcOptions& options,
                       const output::Georeference* place) {
  output::ExportTools tools{nullptr, place, {}};
  if (options.drawing()) {
    tools.overlay.paper = options.paper;
    tools.overlay.legend.crs = legendCrs(options, lattice.values, place);
    tools.overlay.legend.date = today();
    tools.overlay.legend.version = HYPERGRID_VERSION;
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
    if (std::string refusal = output::exportRefusal(kind, lattice.values, tools.overlay); !refusal.empty()) {
      return refusal;
    }
  }
  if (options.drawing()) {
    std::string error;
    if (!(tools.drawing = loadDrawing(error))) return error;
  }
  geometry::traceCourses(lattice);
  for (const auto& [kind, path] : files) {
    if (path->empty()) continue;
    if (std::string error = output::exportFile(kind, lattice, *path, tools); !error.empty()) return error;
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

}  // namespace

int runCalcTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  int status = 0;
  const std::optional<CalcOptions> options = parseOptions(argc, argv, out, err, status);
  if (!options) return status;

  // A named CRS is checked before the run: one PROJ does not know is a usage error.
  const geodesy::Module* geodesy = nullptr;
  if (options->place() || !options->crs.empty()) {
    std::string error;
    if (!(geodesy = loadGeodesy(error))) {
      err << error << '\n';
      return 1;
    }
    if (!options->crs.empty()) {
      if (const std::string refused = geodesy->checkCrs(options->crs); !refused.empty()) {
        err << "Usage: hypergrid-calc --crs TEXT: " << refused << '\n';
        return 2;
      }
    }
    if (!options->place()) geodesy = nullptr;  // checked, but nothing needs the place
  }

  numeric::setDecimalSeparator('.');
  output::PointsTable table(out, options->format, options->latLon);
  ToolWindow window(*options, table, geodesy);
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
  if (options->format != output::TableFormat::Json) {  // json carries them itself
    err << "Начальная " << numeric::singleText(window.values().Gmin) << '\t' << "Конечная "
        << numeric::singleText(window.values().Gmax) << '\n';
  }
  if (options->anyFile()) {
    if (const std::string error = writeFiles(window.takeLattice(), *options, window.place());
        !error.empty()) {
      err << numeric::shownMessage(error) << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace hg::cli
