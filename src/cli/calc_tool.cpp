#include "cli/calc_tool.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "cli/drawing_loader.h"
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
  ToolWindow(const CalcOptions& options, output::PointsTable& table, bool record)
      : options_(options), table_(table), record_(record) {}

  std::string entryText(grid::Entry e) override { return options_.entries[static_cast<std::size_t>(e)]; }
  void appendLine(grid::List, const std::string&) override {}
  void servicePendingEvents() override {}
  void setCaption(grid::Panel, const std::string&) override {}

  void sweepStarting(const grid::RunValues& values) override {
    values_ = values;
    if (record_) recorder_.sweepStarting(values);
  }
  void lineStarting(grid::Single G) override {
    table_.line(G);
    if (record_) recorder_.lineStarting(G);
  }
  void pointListed(const grid::ListedPoint& p) override {
    table_.point(p);
    if (record_) recorder_.pointListed(p);
  }

  const grid::RunValues& values() const { return values_; }
  geometry::Lattice takeLattice() { return recorder_.take(); }

 private:
  const CalcOptions& options_;
  output::PointsTable& table_;
  bool record_;
  grid::RunValues values_;
  geometry::LatticeRecorder recorder_;
};

// Writes the files that were asked for; returns the first failure's message,
// or an empty string. Every file is checked before any is written.
std::string writeFiles(geometry::Lattice lattice, const CalcOptions& options) {
  const std::pair<output::FileKind, const std::string*> files[] = {
      {output::FileKind::GeoJson, &options.geojson},
      {output::FileKind::OverlayPdf, &options.pdf},
      {output::FileKind::OverlaySvg, &options.svg},
  };
  for (const auto& [kind, path] : files) {
    if (path->empty()) continue;
    if (std::string refusal = output::exportRefusal(kind, lattice.values); !refusal.empty()) return refusal;
  }
  const output::Drawing* drawing = nullptr;
  if (options.drawing()) {
    std::string error;
    if (!(drawing = loadDrawing(error))) return error;
  }
  geometry::traceCourses(lattice);
  for (const auto& [kind, path] : files) {
    if (path->empty()) continue;
    if (std::string error = output::exportFile(kind, lattice, *path, drawing); !error.empty()) return error;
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

  numeric::setDecimalSeparator('.');
  output::PointsTable table(out, options->format);
  ToolWindow window(*options, table, options->anyFile());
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
    if (const std::string error = writeFiles(window.takeLattice(), *options); !error.empty()) {
      err << numeric::shownMessage(error) << '\n';
      return 1;
    }
  }
  return 0;
}

}  // namespace hg::cli
