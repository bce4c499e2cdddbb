#include "calc_tool.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QGuiApplication>

#include <cstdio>
#include <fstream>

#include "geojson.h"
#include "grid/calculation.h"
#include "grid/lattice.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "overlay_files.h"
#include "points_table.h"

namespace hg::cli {

namespace {

using grid::Entry;

// One option per entry, in the window's order Edit1 to Edit10.
struct EntryOption {
  Entry entry;
  const char* name;
  const char* help;
};
constexpr EntryOption kEntryOptions[] = {
    {Entry::Edit1, "--north", "X (northing) of the sheet's north edge, m"},
    {Entry::Edit2, "--south", "X (northing) of the sheet's south edge, m"},
    {Entry::Edit3, "--west", "Y (easting) of the sheet's west edge, m"},
    {Entry::Edit4, "--east", "Y (easting) of the sheet's east edge, m"},
    {Entry::Edit5, "--scale", "scale denominator of the map"},
    {Entry::Edit6, "--xa", "X (northing) of station A (ВМ), m"},
    {Entry::Edit7, "--ya", "Y (easting) of station A (ВМ), m"},
    {Entry::Edit8, "--xb", "X (northing) of station B (ВЩ), m"},
    {Entry::Edit9, "--yb", "Y (easting) of station B (ВЩ), m"},
    {Entry::Edit10, "--wavelength", "wavelength, km"},
};

// Where the points go, in the chosen format.
class Output {
 public:
  virtual ~Output() = default;
  virtual void point(const std::string& lineText, const grid::ListedPoint& point) = 0;
  // The run ended; the panels' captions are "Начальная <first>", "Конечная <end>".
  virtual void finished(const std::string& firstCaption, const std::string& endCaption) = 0;
  virtual void failed(const std::string& message) = 0;
};

class DelimitedOutput : public Output {
 public:
  DelimitedOutput(std::ostream& out, std::ostream& err, char delimiter)
      : out_(out), err_(err), delimiter_(delimiter) {
    out_ << exporting::pointsHeader(delimiter_) << '\n';
  }
  void point(const std::string& lineText, const grid::ListedPoint& p) override {
    out_ << exporting::pointsRow(lineText, p, delimiter_) << '\n';
  }
  void finished(const std::string& firstCaption, const std::string& endCaption) override {
    out_.flush();
    err_ << firstCaption << '\t' << endCaption << '\n';
  }
  void failed(const std::string& message) override {
    out_.flush();
    err_ << message << '\n';
  }

 private:
  std::ostream& out_;
  std::ostream& err_;
  char delimiter_;
};

class JsonOutput : public Output {
 public:
  JsonOutput(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
  void point(const std::string& lineText, const grid::ListedPoint& p) override {
    points_.push_back({{"line", lineText}, {"north", p.northText}, {"east", p.eastText}});
  }
  void finished(const std::string& firstCaption, const std::string& endCaption) override {
    write({{"points", points_}, {"first", lineNumber(firstCaption)}, {"end", lineNumber(endCaption)}});
  }
  void failed(const std::string& message) override {
    write({{"points", points_}, {"error", message}});
    err_ << message << '\n';
  }

 private:
  static std::string lineNumber(const std::string& caption) {
    return caption.substr(caption.rfind(' ') + 1);
  }
  void write(const nlohmann::ordered_json& document) { out_ << document.dump() << '\n'; }
  std::ostream& out_;
  std::ostream& err_;
  nlohmann::ordered_json points_ = nlohmann::ordered_json::array();
};

// The window's four operations over the options; each listed point goes to
// the output with the number of its line, and into the grid when drawings
// are wanted.
class ToolWindow : public grid::WindowOps, public grid::RunObserver {
 public:
  ToolWindow(const std::array<std::string, 10>& entries, Output& output,
             grid::LatticeRecorder* recorder)
      : entries_(entries), output_(output), recorder_(recorder) {}

  std::string entryText(Entry e) override { return entries_[static_cast<std::size_t>(e)]; }
  void appendLine(grid::List, const std::string&) override {}
  void servicePendingEvents() override {}
  void setCaption(grid::Panel panel, const std::string& text) override {
    (panel == grid::Panel::Panel1 ? first_ : end_) = text;
  }

  void sweepStarting(const grid::RunValues& values) override {
    if (recorder_) recorder_->sweepStarting(values);
  }
  void lineStarting(numeric::Single G) override {
    lineText_ = exporting::lineText(G);
    if (recorder_) recorder_->lineStarting(G);
  }
  void pointListed(const grid::ListedPoint& p) override {
    output_.point(lineText_, p);
    if (recorder_) recorder_->pointListed(p);
  }

  const std::string& firstCaption() const { return first_; }
  const std::string& endCaption() const { return end_; }

 private:
  const std::array<std::string, 10>& entries_;
  Output& output_;
  grid::LatticeRecorder* recorder_;
  std::string lineText_;
  std::string first_, end_;
};

// Writes the drawings and the lines that were asked for; returns the first
// failure's message, or an empty string.
std::string writeFiles(grid::Lattice lattice, const std::string& pdf, const std::string& svg,
                       const std::string& geojson) {
  grid::traceCourses(lattice);
  if (!geojson.empty()) {
    std::ofstream file(geojson, std::ios::binary);
    file << exporting::geoJson(lattice);
    if (!file.flush()) return "Cannot write the file " + geojson;
  }
  if (pdf.empty() && svg.empty()) return {};

  // Drawing text needs the application's font database; no screen is used.
  std::unique_ptr<QGuiApplication> gui;
  static int argc = 3;
  static char arg0[] = "hypergrid-calc", arg1[] = "-platform", arg2[] = "offscreen";
  static char* argv[] = {arg0, arg1, arg2, nullptr};
  if (!QGuiApplication::instance()) {
    // Qt's notes about its environment are no business of this tool's output.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
      if (type == QtCriticalMsg || type == QtFatalMsg) fprintf(stderr, "%s\n", qPrintable(message));
    });
    gui = std::make_unique<QGuiApplication>(argc, argv);
  }
  if (!pdf.empty()) {
    const QString error = plot::writeOverlayPdf(lattice, QString::fromStdString(pdf));
    if (!error.isEmpty()) return error.toStdString();
  }
  if (!svg.empty()) {
    const QString error = plot::writeOverlaySvg(lattice, QString::fromStdString(svg));
    if (!error.isEmpty()) return error.toStdString();
  }
  return {};
}

}  // namespace

int runCalcTool(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{
      "Lists the points of the hyperbolic grid of two stations ВМ (A) and ВЩ (B) that lie on a\n"
      "map sheet, as offsets in cm of the printed sheet from its south and west edges.\n"
      "Each entry is taken as the text a user types into the window's entry; write\n"
      "--option=TEXT for a text that is empty, has blanks or starts with '-'.",
      "hypergrid-calc"};
  app.set_version_flag("--version", std::string(HYPERGRID_VERSION));

  std::array<std::string, 10> entries;
  for (const EntryOption& o : kEntryOptions) {
    std::string& text = entries[static_cast<std::size_t>(o.entry)];
    text = grid::defaultEntryText(o.entry);
    app.add_option(o.name, text, o.help)->capture_default_str()->type_name("TEXT");
  }
  std::string format = "tsv";
  app.add_option("--format", format, "output: tsv (line, north_cm, east_cm), csv or json")
      ->capture_default_str()
      ->check(CLI::IsMember({"tsv", "csv", "json"}));
  std::string pdf, svg, geojson;
  app.add_option("--pdf", pdf, "also write the overlay as PDF, 1 cm of the sheet on 1 cm of paper")
      ->type_name("FILE");
  app.add_option("--svg", svg, "also write the overlay as SVG, measured in cm")->type_name("FILE");
  app.add_option("--geojson", geojson,
                 "also write the drawn lines as GeoJSON in the sheet's grid metres")
      ->type_name("FILE");

  // "--west=" names an empty text; the parser takes that from "--west" "".
  std::vector<std::string> args;  // in reverse order, as the parser takes them
  for (int i = argc - 1; i >= 1; --i) {
    const std::string arg = argv[i];
    if (arg.size() > 3 && arg.starts_with("--") && arg.find('=') == arg.size() - 1) {
      args.emplace_back();
      args.push_back(arg.substr(0, arg.size() - 1));
    } else {
      args.push_back(arg);
    }
  }
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    out << HYPERGRID_VERSION << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "Usage: hypergrid-calc [--north=TEXT] [--south=TEXT] ... [--format tsv|csv|json] "
           "[--pdf FILE] [--svg FILE] [--geojson FILE]\n"
        << e.what() << "\nRun with --help for more information.\n";
    return 2;
  }

  numeric::setDecimalSeparator('.');
  std::unique_ptr<Output> output;
  if (format == "json") {
    output = std::make_unique<JsonOutput>(out, err);
  } else {
    output = std::make_unique<DelimitedOutput>(out, err, format == "csv" ? ',' : '\t');
  }

  const bool drawing = !pdf.empty() || !svg.empty() || !geojson.empty();
  grid::LatticeRecorder recorder;
  ToolWindow window(entries, *output, drawing ? &recorder : nullptr);
  try {
    grid::GridCalculation().run(window, &window);
  } catch (const std::exception& failure) {  // numeric::Error, or memory running out
    output->failed(numeric::shownMessage(failure.what()));
    return 1;
  }
  output->finished(window.firstCaption(), window.endCaption());
  const std::string error = drawing ? writeFiles(recorder.take(), pdf, svg, geojson) : "";
  if (!error.empty()) {
    err << numeric::shownMessage(error) << '\n';
    return 1;
  }
  return 0;
}

}  // namespace hg::cli
