// SPDX-License-Identifier: MIT
#include "cli/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "cli/modules.h"
#include "cli/file_patterns.h"
#include "cli/number_list.h"
#include "cli/run_end.h"
#include "cli/shown_texts.h"
#include "geometry/nomenclature.h"
#include "geometry/position_fix.h"
#include "grid/calculation.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/print_layout.h"

namespace hg::cli {

namespace {

using grid::Entry;

// One option per entry, in the form's order.
struct EntryOption {
  Entry entry;
  const char* name;
  const char* help;
};
// The order is relied on below: entries 0 to 3 are the four edges that --sheet excludes, and entry
// 4 is --scale, whose count decides whether the named sheet's scale is used.
constexpr EntryOption kEntryOptions[] = {
    {Entry::North, "--north", "X (northing) of the sheet's north edge, m"},
    {Entry::South, "--south", "X (northing) of the sheet's south edge, m"},
    {Entry::West, "--west", "Y (easting) of the sheet's west edge, m"},
    {Entry::East, "--east", "Y (easting) of the sheet's east edge, m"},
    {Entry::Scale, "--scale", "scale denominator of the map"},
    {Entry::Xa, "--xa", "X (northing) of station A (ВМ), m"},
    {Entry::Ya, "--ya", "Y (easting) of station A (ВМ), m"},
    {Entry::Xb, "--xb", "X (northing) of station B (ВЩ), m"},
    {Entry::Yb, "--yb", "Y (easting) of station B (ВЩ), m"},
    {Entry::Wavelength, "--wavelength", "wavelength, km"},
};

// The keys match the IsMember check on --format, so the later kFormats.at(format) always finds the
// name.
const std::map<std::string, output::TableFormat> kFormats = {
    {"tsv", output::TableFormat::Tsv},
    {"csv", output::TableFormat::Csv},
    {"json", output::TableFormat::Json},
};

// Each level of the coverage is a pass over the whole sheet.
constexpr std::size_t kMostCoverageLevels = 100;

// The arguments as the parser takes them: in reverse order, and "--west="
// (an empty text) as "--west" "".
std::vector<std::string> parserArguments(int argc, const char* const* argv) {
  // CLI11's vector form of parse takes the arguments last first, hence the loop from argc - 1 down
  // to 1. argv[0], the program, is left out.
  std::vector<std::string> args;
  for (int i = argc - 1; i >= 1; --i) {
    const std::string arg = argv[i];
    // Only an option whose first "=" is its last character is split, for example "--west=" into ""
    // and "--west". After reversal the parser sees "--west" followed by an empty value. "--a=b="
    // keeps its form because its first "=" is not at the end.
    if (arg.size() > 3 && arg.starts_with("--") && arg.find('=') == arg.size() - 1) {
      args.emplace_back();
      args.push_back(arg.substr(0, arg.size() - 1));
    } else {
      args.push_back(arg);
    }
  }
  return args;
}

// The texts of the arguments that a parser's message may quote: each whole,
// and its parts around "=" and ",".
std::vector<std::string> quotedTexts(const std::vector<std::string>& args) {
  // For example, "--fix=485.3,612" gives the whole text, then "--fix", "485.3" and "612", so a
  // piece the parser's message quotes can be found among them.
  std::vector<std::string> texts;
  for (const std::string& arg : args) {
    texts.push_back(arg);
    for (std::size_t from = 0, at = 0; at <= arg.size(); ++at) {
      if (at == arg.size() || arg[at] == '=' || arg[at] == ',') {
        // An argument with no "=" or "," is not pushed a second time: at its end `from` is still 0
        // and `at` equals its size.
        if (from > 0 || at < arg.size()) texts.push_back(arg.substr(from, at - from));
        from = at + 1;
      }
    }
  }
  return texts;
}

// A file option's name is never empty: "--svg=" names no file.
std::string fileNamed(const std::string& name) { return name.empty() ? "the file name is empty" : std::string(); }

// --help within 80 columns: each option's text wrapped at its blanks into the
// column beside the options' names.
class WrappedHelp : public CLI::Formatter {
 public:
  // Descriptions get kColumns - kNames = 50 columns beside the 30-column names.
  static constexpr std::size_t kColumns = 80;
  static constexpr std::size_t kNames = 30;  // the column of the options' names
  WrappedHelp() { column_width(kNames); }
  std::string make_option_desc(const CLI::Option* option) const override {
    return wrapped(option->get_description(), kColumns - kNames);
  }

 private:
  // Characters, not bytes: the texts hold Cyrillic station names.
  static std::size_t characters(const std::string& text) {
    std::size_t n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. "ВМ" is four
    // bytes and two characters.
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  }
  // Words are split at single blanks and never broken. A word wider than `width` stands alone on
  // its line, because a line is only ended when it already holds a word.
  static std::string wrapped(const std::string& text, std::size_t width) {
    std::string out, line;
    for (std::size_t from = 0; from < text.size();) {
      const std::size_t blank = std::min(text.find(' ', from), text.size());
      const std::string word = text.substr(from, blank - from);
      if (!line.empty() && characters(line) + 1 + characters(word) > width) {
        out += line + '\n';
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      // When no blank is left, `blank` is the text's size, so `from` passes the end and the loop
      // stops after the last word.
      from = blank + 1;
    }
    // The last line gets no newline; the formatter places the description itself.
    return out + line;
  }
};

// The options of a log of readings and the standard streams: nothing when
// they make a run, else the usage error. A file option's "-" becomes the
// standard output's name.
std::optional<Failure> checkStreams(CalcOptions& options, bool inputGiven) {
  using A = FailureArgument;
  // Every refusal below is a usage error that names the option or options at fault.
  const auto usage = [](std::string option, FailureCode reason) {
    return usageError(A::own(std::move(option)), Failure(reason));
  };
  if (!options.fixes.empty() && !options.readingsAt.empty())
    return usage("--fixes FILE and --readings FILE", FailureCode::CalcOneAtATime);
  // A log of fixes or readings is read against a chart's stations, so --fixes or --readings
  // without --chart is refused.
  if (options.log() && options.chart.empty())
    return usage(options.fixes.empty() ? "--readings FILE" : "--fixes FILE", FailureCode::CalcReadingsOfChart);
  if (!options.fixes.empty() && !options.fix.empty())
    return usage("--fixes FILE", FailureCode::CalcReadingsFromFile);
  if (options.allCrossings && options.fixes.empty()) return usage("--all-crossings", FailureCode::CalcGoesWithFixes);
  if (inputGiven && options.readingsAt.empty()) return usage("--input", FailureCode::CalcInputOfReadings);
  if (!options.gpx.empty() && !options.log()) return usage("--gpx FILE", FailureCode::CalcGpxOfLog);
  int readers = 0;
  // Each input reads "-" from the standard input, so at most one of --chart, --fixes and
  // --readings may take it.
  for (const std::string* input : {&options.chart, &options.fixes, &options.readingsAt}) readers += *input == "-";
  if (readers > 1) return usage("'-'", FailureCode::CalcOneStandardInput);
  // "--output -" means the standard output, which an empty output already means. Clearing it
  // before the checks below lets them treat the two alike.
  if (options.output == "-") options.output.clear();
  // A Shapefile is several files (.shp .shx .dbf .prj), so it cannot go to a single stream.
  if (options.shp == "-") return usage("--shp -", FailureCode::CalcShapefileIsFiles);
  std::string* toStandardOutput = nullptr;
  const char* optionName = "";
  const std::pair<const char*, std::string*> files[] = {
      {"--pdf", &options.pdf}, {"--svg", &options.svg}, {"--geojson", &options.geojson}, {"--kml", &options.kml},
      {"--shp", &options.shp}, {"--gpx", &options.gpx}, {"--gpkg", &options.gpkg}};
  // At most one file option may take "-". The second one found is refused with the first one's
  // name, as in "--pdf - and --svg -".
  for (const auto& [name, path] : files) {
    if (*path != "-") continue;
    if (toStandardOutput) {
      return usage(std::string(optionName) + " - and " + name + " -", FailureCode::CalcOneStandardOutput);
    }
    toStandardOutput = path;
    optionName = name;
  }
  if (toStandardOutput) {
    // The standard output can carry a file only when --output moves the table elsewhere; otherwise
    // both would be written there.
    if (options.output.empty()) {
      return usage(std::string(optionName) + " -", FailureCode::CalcTableOnStandardOutputFirst);
    }
    *toStandardOutput = standardOutputPath();
  }
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--geojson", &options.geojson}, {"--kml", &options.kml},      {"--shp", &options.shp},
      {"--pdf", &options.pdf},         {"--svg", &options.svg},      {"--gpx", &options.gpx},
      {"--gpkg", &options.gpkg},       {"--output", &options.output}};
  // {name} and {n} stand for a chart's sheet: without a chart nothing fills them.
  if (options.chart.empty()) {
    for (const auto& [name, path] : outputs) {
      if (!isPattern(*path)) continue;
      return usageError(Failure(FailureCode::CalcOptionValue, {A::own(name), Quoted(*path)}),
                        Failure(FailureCode::CalcPatternWithoutChart));
    }
  }
  // Every file the run writes is named once, and none is a file it reads:
  // compared as the disk holds them (links followed), Shapefile parts and the
  // standard streams too.
  std::vector<PlannedFile> written;
  // Each file option given is planned as one file. Only --shp is planned as a Shapefile; the
  // others are planned as GeoJSON.
  for (const auto& [name, path] : outputs) {
    if (path->empty()) continue;
    const bool shapefile = path == &options.shp;
    written.push_back({name, shapefile ? output::FileKind::Shapefile : output::FileKind::GeoJson, *path, 0});
  }
  // A table left on the standard output counts as a written file under the standard output's path.
  // A file option that names that path as a file is then caught as a collision too.
  if (options.output.empty()) written.push_back({kTable, output::FileKind::GeoJson, standardOutputPath(), 0});
  if (const std::optional<Collision> twice = collision(written)) return usageError(twice->failure);
  std::vector<PlannedRead> read;
  for (const auto& [name, path] :
       {std::pair{"--chart", &options.chart}, {"--fixes", &options.fixes}, {"--readings", &options.readingsAt}}) {
    if (!path->empty()) read.push_back({name, *path});
  }
  // None of the written files may be a file the run reads: the chart, the fixes or the readings.
  if (const std::optional<Failure> over = overwriting(written, read)) return usageError(*over);
  return std::nullopt;
}

}  // namespace

// The path given to a file option that took "-". The same text is used for writing and for the
// collision checks, and standardOutputNamed turns it back into "-" in messages.
std::string standardOutputPath() {
#if defined(_WIN32)
  return "CON";
#elif defined(__linux__)
  return "/proc/self/fd/1";  // the descriptor itself, written in place whatever it leads to
#else
  return "/dev/stdout";
#endif
}

std::string standardOutputNamed(std::string message) {
  const std::string path = standardOutputPath();
  // The search restarts just past the "-" put in, so every occurrence is replaced and the "-" is
  // never searched again. For example, "cannot write /dev/stdout" becomes "cannot write -".
  for (std::size_t at = 0; (at = message.find(path, at)) != std::string::npos; at += 1)
    message.replace(at, path.size(), "-");
  return message;
}

Outcome<std::optional<CalcOptions>> parseOptions(int argc, const char* const* argv, std::ostream& out) {
  CLI::App app{
      "Lists the points of the hyperbolic grid of two stations ВМ (A) and ВЩ (B)\n"
      "that lie on a map sheet, as offsets in cm of the printed sheet from its south\n"
      "and west edges.\n"
      "Each entry is taken as the text a user types into the window's entry; write\n"
      "--option=TEXT for a text that is empty, has blanks or starts with '-'.",
      "hypergrid-calc"};
  app.formatter(std::make_shared<WrappedHelp>());
  // The version text given here is not what is printed: CallForVersion is caught below, and the
  // tool's own version line is written together with the libraries' versions.
  app.set_version_flag("--version", std::string(HYPERGRID_VERSION),
                       "print the version and those of the PROJ, GeographicLib and Qt it runs with, and exit");

  CalcOptions options;
  std::vector<CLI::Option*> entryOptions;
  for (const EntryOption& o : kEntryOptions) {
    // Each entry begins as the window's default text. An option not given keeps that text, and
    // capture_default_str shows it in --help.
    std::string& text = options.entries[o.entry];
    text = grid::defaultEntryText(o.entry);
    entryOptions.push_back(app.add_option(o.name, text, o.help)->capture_default_str()->type_name("TEXT"));
  }
  std::string format = "tsv";
  app.add_option("--format", format, "output: tsv (line, north_cm, east_cm), csv or json")
      ->check(CLI::IsMember({"tsv", "csv", "json"}))
      ->capture_default_str();
  app.add_option("--crs", options.crs,
                 "the sheet's coordinate reference: EPSG:NNNN, a PROJ string or WKT of a projected "
                 "CRS in metres, at most 64 KiB; by default, of the Pulkovo 1942 Gauss-Kruger CRSs of "
                 "the easting's zone, the one with the most accurate transformation to WGS 84 over "
                 "the sheet (see --crs-info)")
      ->type_name("TEXT");
  app.add_flag("--lonlat", options.latLon, "add WGS 84 latitude and longitude to every point");
  app.add_flag("--crs-info", options.crsInfo,
               "print the sheet's CRS and the other CRSs of its zone instead of the points, one per "
               "line: role (chosen or other), crs, name, transformation to WGS 84, accuracy_m "
               "(or unknown), ballpark (yes or no), whether its area of use holds the sheet, and "
               "offset_m, how far from the chosen CRS it puts the sheet's centre; with --format "
               "json as a JSON list");
  // The pointer is kept so that --paper can require --pdf.
  CLI::Option* pdf = app.add_option("--pdf", options.pdf,
                                    "also write the overlay as PDF, 1 cm of the sheet on 1 cm of paper")
                         ->type_name("FILE")
                         ->check(fileNamed);
  app.add_option("--paper", options.paper,
                 "print the PDF in tiles on A4, A3, A2, A1, A0, Letter, Legal or Tabloid: an assembly "
                 "page, then the tiles at true scale, overlapping by 1 cm; without it the PDF is one page "
                 "of the overlay's size")
      ->type_name("PAPER")
      ->check([](const std::string& name) {
        return output::findPaper(name) ? std::string()
                                       : "unknown paper '" + numeric::shownText(name) +
                                             "': choose A4, A3, A2, A1, A0, Letter, Legal or Tabloid";
      })
      ->needs(pdf);
  app.add_option("--svg", options.svg, "also write the overlay as SVG, measured in cm")
      ->type_name("FILE")
      ->check(fileNamed);
  app.add_option("--geojson", options.geojson, "also write the drawn lines as GeoJSON (WGS 84 longitude, latitude)")
      ->type_name("FILE")
      ->check(fileNamed);
  app.add_option("--kml", options.kml, "also write the drawn lines and stations as KML (WGS 84)")
      ->type_name("FILE")
      ->check(fileNamed);
  app.add_option("--shp", options.shp,
                 "also write the drawn lines as a Shapefile in the sheet's grid (.shp .shx .dbf .prj)")
      ->type_name("FILE")
      ->check(fileNamed);

  // IsMember restricts the text to "plane" or "ellipsoid", and modelNamed's result is later
  // dereferenced without a check.
  std::string lattice = "plane";
  app.add_option("--lattice", lattice,
                 "plane: lines of constant range difference in the grid's plane (the window's "
                 "lists); ellipsoid: the true lines, of geodesic ranges on the CRS's ellipsoid")
      ->check(CLI::IsMember({"plane", "ellipsoid"}))
      ->capture_default_str();
  app.add_flag("--compare", options.compare,
               "print how far the plane lines lie from the true ones on the sheet, per drawn line "
               "(the largest on stderr), instead of the points");
  app.add_option("--chart", options.chart,
                 "draw the chart of a chain from a JSON file: a sheet, a master and its slaves (8 at "
                 "most), or a list of such charts; file names may then hold {name} or {n}")
      ->type_name("FILE")
      ->check(fileNamed);
  // The --fix values are kept as raw texts and turned into numbers only after parsing, through the
  // same reader as --coverage.
  std::vector<std::string> readings;
  CLI::Option* fix =
      app.add_option(
             "--fix", readings,
             "with --chart: the position where these lines cross, one line number per pair "
             "(a fraction of a lane allowed, e.g. 485.3,612); with --lattice ellipsoid, where the true lines cross")
          ->type_name("LINE,LINE");
  CLI::Option* sheet =
      app.add_option("--sheet", options.sheet,
                     "a standard sheet by its nomenclature (M-34-37-А, P-35-37,38): the four edges become "
                     "the whole metres enclosing its frame in its zone's grid, the scale its own unless given")
          ->type_name("NAME")
          ->check([](const std::string& name) {
            // The nomenclature is checked while parsing: parseSheetName throws NomenclatureError
            // on a bad name, and its message becomes the parser's refusal. An empty string means
            // the name is accepted.
            try {
              geometry::parseSheetName(name);
            } catch (const geometry::NomenclatureError& e) {
              return std::string(e.what());
            }
            return std::string();
          });
  // The first four entry options are the edges, which the named sheet supplies, so giving both is
  // refused. --scale is not excluded, because it overrides the sheet's own scale.
  for (std::size_t i = 0; i < 4; ++i) sheet->excludes(entryOptions[i]);
  app.add_flag("--sheet-info", options.sheetInfo,
               "print the named sheet's scale, zone, CRS, corners and edges as JSON instead of the points")
      ->needs(sheet);
  std::vector<std::string> levels;
  app.add_option("--coverage", levels,
                 "with --chart: draw the contours of the 2drms of a fix at these levels, metres (e.g. "
                 "10,20,50,100), and hatch where the lines cross at under 15 degrees")
      ->type_name("LEVELS");
  std::string coveragePairs = "first";
  app.add_option("--coverage-pairs", coveragePairs,
                 "the pairs of the coverage: first (the first two) or all (least squares)")
      ->check(CLI::IsMember({"first", "all"}))
      ->capture_default_str();
  app.add_option("--sigma", options.sigma, "the readings' error in lanes, for --coverage and --fix")
      ->capture_default_str();
  app.add_flag("--lane-width", options.laneWidth, "add the lane's width in metres (lane_m) to every point");
  app.add_option("--fixes", options.fixes,
                 "with --chart: the fixes of a log of readings, one reading set a line (tab- or "
                 "comma-separated, one line number per pair, an optional first column id or time in ISO 8601 "
                 "carried through; '-' for the standard input), one row each, streamed; a line that cannot be "
                 "read is reported with its number and the others go on")
      ->type_name("FILE")
      ->check(fileNamed);
  app.add_flag("--all-crossings", options.allCrossings,
               "with --fixes: every crossing of each reading set, numbered nearest first, not only the nearest");
  app.add_option("--readings", options.readingsAt,
                 "with --chart: what a receiver reads at points, one a line (grid X and Y, or latitude and "
                 "longitude with --input lonlat; an optional first column id or time; '-' for the standard "
                 "input): each pair's reading in lanes and lane width, the 2drms and crossing angle")
      ->type_name("FILE")
      ->check(fileNamed);
  // The count of this option, not its value, tells checkStreams whether --input was given at all,
  // since its default "grid" is the same as writing it.
  std::string input = "grid";
  CLI::Option* inputOption = app.add_option(
                                    "--input", input,
                                    "the points of --readings: grid (X, Y in metres) or lonlat (WGS 84 lat, lon)")
                                 ->check(CLI::IsMember({"grid", "lonlat"}))
                                 ->capture_default_str();
  app.add_option("--gpx", options.gpx,
                 "with --fixes or --readings: the chart's stations as waypoints and the fixes (or the points) "
                 "as a GPX 1.1 track (WGS 84), with their times where the log gives them")
      ->type_name("FILE")
      ->check(fileNamed);
  app.add_option("--gpkg", options.gpkg,
                 "also write a GeoPackage in the sheet's grid: layers lines (pair, line, piece, model, "
                 "wavelength_km), stations, frame (a named sheet), coverage and low_angle (with --coverage), "
                 "fixes (with --fixes); the run's entries, model and transformation to WGS 84 in its metadata")
      ->type_name("FILE")
      ->check(fileNamed);
  app.add_option("--output", options.output,
                 "write the table (points, fixes or readings) into FILE instead of the standard output, "
                 "which a file option may then take as '-'")
      ->type_name("FILE")
      ->check(fileNamed);

  const std::vector<std::string> given = parserArguments(argc, argv);
  // The parser consumes `args`, so `given` stays whole to supply the texts a parse error may
  // quote.
  std::vector<std::string> args = given;  // the parser takes them up
  try {
    app.parse(args);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return std::optional<CalcOptions>();
  } catch (const CLI::CallForVersion&) {
    out << "hypergrid-calc " HYPERGRID_VERSION "\n" << moduleLibraries();
    return std::optional<CalcOptions>();
  } catch (const CLI::ParseError& e) {
    return Failure(FailureCode::CalcParseUsage, {FailureArgument::own(shownIn(e.what(), quotedTexts(given)))});
  }
  options.lattice = *geometry::modelNamed(lattice);
  // Entry 4 is --scale. The named sheet's scale is used only when --scale was never given, even if
  // it was given with the default text.
  options.sheetScale = entryOptions[4]->count() == 0;
  if (!options.sheet.empty() && !options.chart.empty()) {
    return usageError(Failure(FailureCode::CalcSheetOfOnePair));
  }
  // --sheet-info prints JSON in place of the points, so it is refused together with any file,
  // --lonlat, the true lattice or --compare.
  if (options.sheetInfo && (options.anyFile() || options.latLon || options.trueLattice() || options.compare)) {
    return Failure(FailureCode::CalcUsageLine, {Failure(FailureCode::CalcSheetInfoAlone)});
  }
  options.inputLonLat = input == "lonlat";
  options.coverageAll = coveragePairs == "all";
  options.format = kFormats.at(format);
  if (!options.chart.empty() && options.compare) {
    return usageError(Failure(FailureCode::CalcCompareOnePair));
  }
  // Both lists go through parseNumberList. "--fix 485.3,612 --fix 700" yields three numbers, one
  // per pair, and the first text that is not a number is quoted under the named option.
  for (auto [list, values, refusal, option] :
       {std::tuple{&options.fix, &readings, FailureCode::ChartNotReading, "--fix LINE,LINE"},
        {&options.coverage, &levels, FailureCode::CalcNotCoverageLevel, "--coverage LEVELS"}}) {
    Outcome<std::vector<double>> numbers = parseNumberList(*values, refusal);
    if (!numbers) return usageError(option, numbers.failure());
    *list = std::move(numbers).value();
  }
  if (options.crsInfo && !options.chart.empty()) {
    return usageError("--crs-info", Failure(FailureCode::CalcCrsInfoOnePair));
  }
  // A fix needs a chart and at least two line numbers, one for each of two pairs. "--fix 485.3"
  // alone gives one number and is refused.
  if (fix->count() > 0 && (options.chart.empty() || options.fix.size() < 2)) {
    return usageError("--chart FILE --fix LINE,LINE", Failure(FailureCode::CalcFixNeedsPairs));
  }
  // Written as !(sigma > 0) so that NaN, which fails every comparison, is refused along with zero
  // and negative values. isfinite also refuses infinity.
  if (!(options.sigma > 0) || !std::isfinite(options.sigma)) {
    return usageError("--sigma", Failure(FailureCode::CalcSigmaPositive));
  }
  // Each level is a pass over the whole sheet, so more than 100 levels are refused, and the limit
  // is named in the message.
  if (options.coverage.size() > kMostCoverageLevels) {
    return usageError("--coverage LEVELS",
                      Failure(FailureCode::CalcCoverageMostLevels, {static_cast<long long>(kMostCoverageLevels)}));
  }
  for (const double level : options.coverage) {
    // Zero and negative levels are refused, because a 2drms contour at a non-positive distance has
    // no meaning.
    if (!(level > 0) || !std::isfinite(level)) {
      return usageError("--coverage LEVELS", Failure(FailureCode::CalcCoverageLevelPositive));
    }
  }
  // Coverage is drawn only onto a chart's output, so it needs --chart and at least one of --pdf,
  // --svg, --geojson, --kml or --gpkg. --shp alone does not satisfy this.
  if (!options.coverage.empty() &&
      (options.chart.empty() || (options.pdf.empty() && options.svg.empty() && options.geojson.empty() &&
                                 options.kml.empty() && options.gpkg.empty()))) {
    return usageError("--chart FILE --coverage LEVELS", Failure(FailureCode::CalcCoverageNeedsDrawing));
  }
  // The stream and file checks run last, on fully parsed options. They may clear --output and
  // rewrite a file option's "-" to the standard output's path, so `options` is passed by
  // reference.
  if (const std::optional<Failure> usage = checkStreams(options, inputOption->count() > 0)) return *usage;
  return std::optional<CalcOptions>(std::move(options));
}

}  // namespace hg::cli
