// SPDX-License-Identifier: MIT
#include "cli/calc_tool.h"
#include "cli/run_tool.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

namespace hg::cli {
namespace {

// Reads the whole default-run listing, header line included, into one string. Several tests
// compare stdout against it, so it is the expected output of a run with no arguments. If the file
// cannot be opened, the result is empty and those comparisons fail.
std::string fixture() {
  std::ifstream in(HYPERGRID_FIXTURES "/default-run.tsv");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Returns a copy with every `from` replaced by `to`. The CSV listing is expected to be exactly the
// TSV one with tabs turned into commas, so no field may be quoted or escaped.
std::string replaceAll(std::string s, char from, char to) {
  for (char& c : s) {
    if (c == from) c = to;
  }
  return s;
}

TEST(CalcTool, DefaultRunInEachFormatListsWhatTheWindowLists) {
  const Result tsv = run({});
  EXPECT_EQ(tsv.status, 0);
  EXPECT_EQ(tsv.out, fixture());
  // The first and last line numbers go to stderr, not stdout, so that stdout stays byte-identical
  // to the fixture.
  EXPECT_EQ(tsv.err, "Начальная 210\tКонечная 814\n");

  const Result csv = run({"--format", "csv"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out, replaceAll(fixture(), '\t', ','));

  // Options take their value either as the next argument ("--format csv") or after '='
  // ("--format=json"); both forms are exercised here.
  const Result json = run({"--format=json"});
  EXPECT_EQ(json.status, 0);
  EXPECT_EQ(json.err, "");
  const auto doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["first"], "210");
  EXPECT_EQ(doc["end"], "814");
  // Skips the fixture's header, then checks that point i of the JSON, its three fields joined by
  // tabs, reproduces row i of the fixture; at() throws if the JSON holds fewer points than the
  // fixture has rows.
  std::istringstream rows(fixture());
  std::string line;
  std::getline(rows, line);
  std::size_t i = 0;
  while (std::getline(rows, line)) {
    const auto& p = doc["points"].at(i++);
    EXPECT_EQ(
        p["line"].get<std::string>() + "\t" + p["north"].get<std::string>() + "\t" + p["east"].get<std::string>(),
        line);
  }
  // The loop cannot notice extra points, so the count is checked on its own: the fixture holds 250
  // rows after its header.
  EXPECT_EQ(doc["points"].size(), 250u);
  // The first 60 bytes pin the key order and show that coordinates are kept as texts, e.g.
  // "north":"3.833", not as JSON numbers.
  EXPECT_EQ(json.out.substr(0, 60), R"({"points":[{"line":"235","north":"3.833","east":"4.1415"},{")");
}

// Each case pairs arguments with the exact message the window's box shows; the same text must
// reach stderr with a newline, and the "error" key in JSON mode.
TEST(CalcTool, EachFailureClassExitsWithOneAndTheBoxMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // With several bad entries only the first is reported: an empty --west wins over --east=x. In
  // the --xa case the spaces are kept as typed while the tab comes back as a replacement
  // character.
  const Case cases[] = {
      {{"--west=abc"}, "'abc' is not a valid floating point value."},
      {{"--west=", "--east=x"}, "'' is not a valid floating point value."},
      {{"--xa=  5470000 \t"}, "'  5470000 \xEF\xBF\xBD' is not a valid floating point value."},
      {{"--wavelength=0"}, "Floating point division by zero."},
      {{"--north=5530000", "--east=4300000"}, "Invalid floating point operation."},
      {{"--north=1e39"}, "Floating point overflow."},
      {{"--scale=-100000"}, "The scale must be greater than zero: enter a positive scale denominator."},
  };
  for (const auto& c : cases) {
    const Result r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    // Even a failed run prints the TSV header, so stdout always names its columns.
    EXPECT_EQ(r.out, "line\tnorth_cm\teast_cm\n");

    std::vector<std::string> json = c.args;
    json.push_back("--format=json");
    const Result j = run(json);
    EXPECT_EQ(j.status, 1);
    // A failed JSON run still prints parseable JSON: the error text, an empty points array and no
    // "first" key.
    const auto doc = nlohmann::json::parse(j.out);
    EXPECT_EQ(doc["error"], c.message);
    EXPECT_TRUE(doc["points"].empty());
    EXPECT_FALSE(doc.contains("first"));
  }
}

// Texts are taken as typed: spaces around a number and a trailing dot still give the default
// listing.
TEST(CalcTool, EntryTextsAsTyped) {
  EXPECT_EQ(run({"--west=  4300000  ", "--north", "5600000."}).out, fixture());
  // A value that begins with '-' is read as the option's value, not as another option.
  EXPECT_EQ(run({"--yb=-4410000"}).status, 0);  // a text starting with '-'
}

// An unknown option, an option without its value, an unknown format and a stray argument are all
// usage errors: status 2, nothing on stdout, the usage on stderr; args.front() labels the failing
// case.
TEST(CalcTool, UsageErrorsExitWithTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--bogus"}, {"--north"}, {"--format", "xml"}, {"extra"}}) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args.front();
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("Usage: hypergrid-calc")) << r.err;
  }
}

// The PDF is removed first so that a file left by an earlier run cannot satisfy the size check
// below.
TEST(CalcTool, WritesTheDrawingsAndLinesOfACompletedRun) {
  const std::string dir = ::testing::TempDir();
  const std::string pdf = dir + "/calc.pdf", svg = dir + "/calc.svg", geo = dir + "/calc.geojson";
  std::remove(pdf.c_str());
  const Result r = run({"--pdf", pdf, "--svg=" + svg, "--geojson", geo});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, fixture());
  for (const std::string& path : {pdf, svg, geo}) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // More than 1000 bytes only shows that something was drawn; the content itself is not checked
    // here.
    EXPECT_GT(text.str().size(), 1000u) << path;
  }
  std::ifstream file(geo);
  // The default run's GeoJSON holds 24 features.
  EXPECT_EQ(nlohmann::json::parse(file)["features"].size(), 24u);

  // A failed run writes nothing; an unwritable file is a failure.
  std::remove(pdf.c_str());
  EXPECT_EQ(run({"--wavelength=0", "--pdf", pdf}).status, 1);
  EXPECT_FALSE(std::ifstream(pdf).good());
  // The CRS named: the default's transformation is doubted on this sheet (see calc_crs_test).
  const Result bad = run({"--crs", "EPSG:3334", "--geojson", "/nonexistent/dir/x.geojson"});
  // The summary line precedes the write error on stderr: the calculation itself completed, and
  // only writing the file failed, which still makes the status 1.
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "Начальная 210\tКонечная 814\nCannot write /nonexistent/dir/x.geojson: No such file or directory.\n");
}

// --lonlat appends lat and lon columns; without --crs the place comes from the sheet's zone.
TEST(CalcTool, TheSheetsPlaceNamedOrByItsZone) {
  const Result lonlat = run({"--lonlat"});
  EXPECT_EQ(lonlat.status, 0) << lonlat.err;
  EXPECT_TRUE(
      lonlat.out.starts_with("line\tnorth_cm\teast_cm\tlat\tlon\n235\t3.833\t4.1415\t49.9036680\t18.2717632\n"))
      << lonlat.out.substr(0, 200);
  // The sheet's centimetre coordinates do not depend on the named CRS; only the latitude and
  // longitude move.
  const auto json = nlohmann::json::parse(run({"--lonlat", "--format=json", "--crs=EPSG:28404"}).out);
  EXPECT_NEAR(json["points"][0]["lat"].get<double>(), 49.9036680, 1e-4);  // another realisation: metres apart
  EXPECT_EQ(json["points"][0]["north"], "3.833");

  // A CRS PROJ does not know, or one that is not projected, is a usage error
  // with PROJ's reason; a sheet without a zone needs one named.
  for (const char* crs : {"EPSG:99999", "EPSG:4326", "+proj=nonsense"}) {
    // A CRS that PROJ refuses is a usage error: status 2, empty stdout and a message under the
    // --crs prefix.
    const Result r = run({"--crs", crs});
    EXPECT_EQ(r.status, 2) << crs;
    EXPECT_TRUE(r.err.starts_with("Usage: hypergrid-calc --crs TEXT: ")) << r.err;
    EXPECT_EQ(r.out, "");
  }
  // These eastings give status 1, not 2: no CRS text was malformed, one was missing, and the
  // message asks for --crs.
  const Result noZone = run({"--west=300000", "--east=400000", "--ya=280000", "--yb=410000", "--lonlat"});
  EXPECT_EQ(noZone.status, 1);
  EXPECT_EQ(noZone.err,
            "The sheet's easting carries no Gauss-Kruger zone with a known coordinate reference: name "
            "the sheet's CRS in --crs.\n");
  const std::string kml = ::testing::TempDir() + "/calc.kml";
  // Poland's own grid, whose false northing is -5 300 000 m: the northings of
  // the default entries lie beyond its North Pole (X 4 694 964) and are refused.
  const Result beyond = run({"--west=300000", "--east=400000", "--ya=280000", "--yb=410000", "--crs=EPSG:2180"});
  EXPECT_EQ(beyond.status, 2);
  EXPECT_NE(beyond.err.find("The northing of the sheet's north edge, X 5600000, lies beyond the North Pole"),
            std::string::npos)
      << beyond.err;
  // With the northings moved into the grid's range and the CRS named, the same eastings succeed
  // and the KML is written.
  const Result named = run({"--north=600000", "--south=530000", "--xa=470000", "--xb=390000", "--west=300000",
                            "--east=400000", "--ya=280000", "--yb=410000", "--crs=EPSG:2180", "--kml", kml});
  EXPECT_EQ(named.status, 0) << named.err;
  EXPECT_TRUE(std::ifstream(kml).good());
}

// Writes the text to a file in gtest's temporary folder and returns its path; the temporary
// ofstream is flushed and closed at the end of the statement, before the path is used.
std::string writeText(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + "/" + name;
  std::ofstream(path) << text;
  return path;
}

// A named CRS is checked against the sheet of the run, not another one: a
// sheet over Prague in S-JTSK / Krovak East North is placed where PROJ's
// cs2cs puts it (-749224.375 -1048232.4375 EPSG:5514 -> 50.0330838 N,
// 14.3424806 E), alone or in a chart; a sheet outside the CRS's projection is
// a usage error naming that sheet.
TEST(CalcTool, ANamedCrsIsCheckedAgainstTheRunsSheet) {
  // A sheet near Prague in EPSG:5514, where every coordinate is negative, at scale 25000.
  const std::vector<std::string> prague = {
      "--crs=EPSG:5514", "--north=-1040000", "--south=-1050000", "--west=-750000", "--east=-740000",
      "--xa=-1045000",   "--ya=-760000",     "--xb=-1030000",    "--yb=-735000",   "--scale=25000"};
  std::vector<std::string> args = prague;
  args.push_back("--lonlat");
  const Result placed = run(args);
  EXPECT_EQ(placed.status, 0) << placed.err;
  EXPECT_TRUE(
      placed.out.starts_with("line\tnorth_cm\teast_cm\tlat\tlon\n96\t7.07025\t3.1025\t50.0330838\t14.3424806\n"))
      << placed.out.substr(0, 200);

  // The same sheet given through a chart file. Chart rows begin with a pair column, so the row is
  // searched with a leading tab rather than at the start of the output.
  const std::string chart = writeText("prague.json", R"({"sheet": {"north": "-1040000", "south": "-1050000",
      "west": "-750000", "east": "-740000", "scale": "25000"}, "crs": "EPSG:5514",
      "master": {"x": "-1045000", "y": "-760000"},
      "slaves": [{"x": "-1030000", "y": "-735000", "wavelength": "0.18"}]})");
  const Result charted = run({"--chart", chart, "--lonlat"});
  EXPECT_EQ(charted.status, 0) << charted.err;
  EXPECT_NE(charted.out.find("\t96\t7.07025\t3.1025\t50.0330838\t14.3424806\n"), std::string::npos)
      << charted.out.substr(0, 200);

  // Only north and south are given, so west and east keep their defaults 4300000 and 4400000, as
  // the expected message shows.
  const Result outside = run({"--crs=EPSG:5514", "--north=6600000", "--south=6530000", "--lonlat"});
  EXPECT_EQ(outside.status, 2);
  EXPECT_EQ(outside.out, "");
  EXPECT_TRUE(
      outside.err.starts_with("Usage: hypergrid-calc --crs TEXT: The sheet (north 6600000, south 6530000, "
                              "west 4300000, east 4400000) does not lie within the projection of "
                              "S-JTSK / Krovak East North"))
      << outside.err;
}

// Path given at build time and joined to the file name by literal concatenation, as with
// HYPERGRID_FIXTURES.
const std::string kExampleChart = HYPERGRID_EXAMPLES "/chain.json";

TEST(CalcTool, AChartListsEachPairAsItsOwnRun) {
  const Result chart = run({"--chart", kExampleChart});
  ASSERT_EQ(chart.status, 0) << chart.err;
  std::istringstream rows(chart.out);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row, "pair\tline\tnorth_cm\teast_cm");
  std::map<std::string, std::string> perPair;  // the rows of each pair, without the pair
  while (std::getline(rows, row)) {
    // Splits each row at its first tab: the pair's name becomes the key, and the rest of the row
    // is appended to that pair's text.
    const std::size_t tab = row.find('\t');
    perPair[row.substr(0, tab)] += row.substr(tab + 1) + "\n";
  }
  ASSERT_EQ(perPair.size(), 3u);
  // Each pair must list exactly what a single run of its entries lists. The first pair uses the
  // defaults; the others differ in the slave and the wavelength.
  EXPECT_EQ("line\tnorth_cm\teast_cm\n" + perPair["ВЩ1"], fixture());
  EXPECT_EQ("line\tnorth_cm\teast_cm\n" + perPair["ВЩ2"], run({"--yb=4450000", "--xb=5640000"}).out);
  EXPECT_EQ("line\tnorth_cm\teast_cm\n" + perPair["ВЩ3"],
            run({"--yb=4560000", "--xb=5500000", "--wavelength=0.2"}).out);

  const std::string geojson = ::testing::TempDir() + "/chart.geojson";
  ASSERT_EQ(run({"--chart", kExampleChart, "--geojson", geojson}).status, 0);
  std::ifstream file(geojson);
  std::set<std::string> pairs;
  const auto doc = nlohmann::json::parse(file);
  for (const auto& feature : doc["features"]) {
    pairs.insert(feature["properties"]["pair"].get<std::string>());
    // In the GeoJSON the line number is an integer, unlike the texts of the JSON listing.
    EXPECT_TRUE(feature["properties"]["line"].is_number_integer());
  }
  EXPECT_EQ(pairs, (std::set<std::string>{"ВЩ1", "ВЩ2", "ВЩ3"}));

  // The overlay draws the further pairs each in its own colour.
  const std::string svg = ::testing::TempDir() + "/chart.svg";
  ASSERT_EQ(run({"--chart", kExampleChart, "--svg", svg}).status, 0);
  std::ifstream drawing(svg);
  std::stringstream text;
  text << drawing.rdbuf();
  for (const char* colour : {"stroke=\"#1a8f2e\"", "stroke=\"#7b2f9e\""}) {
    EXPECT_NE(text.str().find(colour), std::string::npos) << colour;
  }
}

// With --lattice ellipsoid each pair of a chart lists its true lattice as the
// single run of its entries does, and the files draw the true lines.
TEST(CalcTool, AChartListsEachPairsTrueLattice) {
  const Result chart = run({"--chart", kExampleChart, "--lattice", "ellipsoid", "--lonlat"});
  ASSERT_EQ(chart.status, 0) << chart.err;
  std::istringstream rows(chart.out);
  std::string row;
  std::getline(rows, row);
  // The rows say their model, as the GIS files do.
  EXPECT_EQ(row, "pair\tmodel\tline\tnorth_cm\teast_cm\tlat\tlon");
  std::map<std::string, std::string> perPair;
  while (std::getline(rows, row)) {
    const std::size_t tab = row.find('\t');
    perPair[row.substr(0, tab)] += row.substr(tab + 1) + "\n";
  }
  ASSERT_EQ(perPair.size(), 3u);
  // The entries by which each pair departs from the defaults, as in the test above.
  const std::map<std::string, std::vector<std::string>> pairEntries = {
      {"ВЩ1", {}},
      {"ВЩ2", {"--yb=4450000", "--xb=5640000"}},
      {"ВЩ3", {"--yb=4560000", "--xb=5500000", "--wavelength=0.2"}}};
  for (const auto& [pair, entries] : pairEntries) {
    std::vector<std::string> args = entries;
    args.insert(args.end(), {"--lattice", "ellipsoid", "--lonlat"});
    const Result single = run(args);
    ASSERT_EQ(single.status, 0) << single.err;
    // A single run has no pair column, so its output must equal the chart's rows for that pair,
    // with the pair stripped, under the shorter header.
    EXPECT_EQ("model\tline\tnorth_cm\teast_cm\tlat\tlon\n" + perPair[pair], single.out) << pair;
  }

  const std::string geojson = ::testing::TempDir() + "/true-chart.geojson";
  ASSERT_EQ(run({"--chart", kExampleChart, "--lattice", "ellipsoid", "--geojson", geojson}).status, 0);
  std::ifstream file(geojson);
  std::set<std::string> pairs;
  const auto doc = nlohmann::json::parse(file);
  for (const auto& feature : doc["features"]) {
    if (!feature["properties"].contains("line")) continue;  // the sheet's frame
    pairs.insert(feature["properties"]["pair"].get<std::string>());
    EXPECT_EQ(feature["properties"]["model"], "ellipsoid");
  }
  EXPECT_EQ(pairs, (std::set<std::string>{"ВЩ1", "ВЩ2", "ВЩ3"}));
  // The Shapefile's records say it in a field of their own; the plane's
  // records keep the fields they had.
  for (const char* lattice : {"ellipsoid", "plane"}) {
    const std::string shp = ::testing::TempDir() + "/model-" + lattice + ".shp";
    ASSERT_EQ(run({"--chart", kExampleChart, "--lattice", lattice, "--shp", shp}).status, 0) << lattice;
    // The attribute table lies beside the Shapefile, with ".dbf" in place of the four characters
    // ".shp".
    std::ifstream dbf(shp.substr(0, shp.size() - 4) + ".dbf", std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(dbf)), std::istreambuf_iterator<char>());
    const bool trueModel = std::string(lattice) == "ellipsoid";
    // The field name is searched with a trailing NUL, as dBase stores field names zero-padded in
    // its header. So only a field named "model" counts, not the word inside other text.
    EXPECT_EQ(table.find(std::string("model\0", 6)) != std::string::npos, trueModel) << lattice;
    EXPECT_EQ(table.find("ellipsoid") != std::string::npos, trueModel) << lattice;
  }
  // --compare works on one pair only; given a chart it is a usage error.
  const Result compared = run({"--chart", kExampleChart, "--compare"});
  EXPECT_EQ(compared.status, 2);
  EXPECT_EQ(compared.err, "Usage: hypergrid-calc: --compare takes the entries of one pair, not a chart\n");
}

TEST(CalcTool, BadChartEntriesNameTheFileTheFieldAndTheText) {
  const std::string good = R"("sheet": {"north": "5600000", "south": "5530000", "west": "4300000",
      "east": "4400000", "scale": "100000"}, "master": {"x": "5470000", "y": "4280000"})";
  const std::string bad = writeText(
      "bad.json", "{" + good + R"(, "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0,18"}]})");
  Result r = run({"--chart", bad});
  EXPECT_EQ(r.status, 1);
  // A chart error names the file, then the field's path within the JSON, then the text; a decimal
  // comma as in "0,18" is refused.
  EXPECT_EQ(r.err, bad + ": slaves[0].wavelength: '0,18' is not a valid floating point value\n");
  const std::string number = writeText(
      "number.json", "{" + good + R"(, "slaves": [{"x": "5390000", "y": 4410000, "wavelength": "0.18"}]})");
  // An entry given as a JSON number is refused: every entry must be a quoted text, as typed in the
  // window.
  EXPECT_EQ(run({"--chart", number}).err,
            number + ": slaves[0].y: must be a text as typed in the window, in quotes\n");

  // A batch: the sheet that fails is reported, the others are written.
  const std::string batch = writeText(
      "batch.json", "[{\"name\": \"first\", " + good +
                        R"(, "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0"}]},)" +
                        "{\"name\": \"second\", " + good +
                        R"(, "slaves": [{"x": "5390000", "y": "4410000", "wavelength": "0.18"}]}])");
  // "{name}" in an output path is replaced by each sheet's name; a batch given a fixed path is a
  // usage error.
  const std::string pattern = ::testing::TempDir() + "/sheet-{name}.geojson";
  EXPECT_EQ(run({"--chart", batch, "--geojson", "/never.geojson"}).status, 2);  // no pattern
  r = run({"--chart", batch, "--crs", "EPSG:3334", "--geojson", pattern});
  EXPECT_EQ(r.status, 1);
  // The failure is reported as sheet name, pair name and message; the status is 1 even though the
  // second sheet was written.
  EXPECT_EQ(r.err, "first: ВЩ1: Floating point division by zero.\n");
  EXPECT_TRUE(std::ifstream(::testing::TempDir() + "/sheet-second.geojson").good());
  EXPECT_FALSE(std::ifstream(::testing::TempDir() + "/sheet-first.geojson").good());
  // Rows of a batch begin with the sheet's name, then the pair's name.
  EXPECT_NE(r.out.find("second\tВЩ1\t235\t3.833\t4.1415\n"), std::string::npos);
}

TEST(CalcTool, FixFromTheReadingsOfTwoPairs) {
  // One reading per pair, separated by a comma.
  const Result fix = run({"--chart", kExampleChart, "--fix", "485.3,612", "--lonlat"});
  ASSERT_EQ(fix.status, 0) << fix.err;
  EXPECT_TRUE(fix.out.starts_with("fix\tX\tY\tnorth_cm\teast_cm\tlat\tlon\tdrms2_m\tangle_deg\n1\t")) << fix.out;
  EXPECT_EQ(run({"--fix", "485.3,612"}).status, 2);  // readings need a chart
  // A second reading far out of range gives lines that never cross: status 1 with that message.
  const Result apart = run({"--chart", kExampleChart, "--fix", "485.3,100000"});
  EXPECT_EQ(apart.status, 1);
  EXPECT_EQ(apart.err, "The lines of these readings do not cross.\n");

  // The true lines of the same readings cross some tens of metres away (the
  // true fix itself is checked against points read back in the geodesy tests).
  const auto position = [](const std::string& out) {
    // Skips the header line, then reads the fix number followed by X and Y from the first row.
    std::istringstream rows(out);
    std::string header, number;
    double X = 0, Y = 0;
    std::getline(rows, header);
    rows >> number >> X >> Y;
    return std::pair{X, Y};
  };
  const Result plane = run({"--chart", kExampleChart, "--fix", "485.3,612"});
  const Result onEllipsoid = run({"--chart", kExampleChart, "--fix", "485.3,612", "--lattice", "ellipsoid"});
  ASSERT_EQ(onEllipsoid.status, 0) << onEllipsoid.err;
  const auto [Xp, Yp] = position(plane.out);
  const auto [Xt, Yt] = position(onEllipsoid.out);
  EXPECT_GT(std::hypot(Xt - Xp, Yt - Yp), 1.0) << onEllipsoid.out;
  EXPECT_LT(std::hypot(Xt - Xp, Yt - Yp), 100.0) << onEllipsoid.out;
  const Result trueApart = run({"--chart", kExampleChart, "--fix", "485.3,100000", "--lattice", "ellipsoid"});
  EXPECT_EQ(trueApart.status, 1);
  EXPECT_EQ(trueApart.err, "The lines of these readings do not cross.\n");
}

TEST(CalcTool, HelpAndVersion) {
  // The program, then each library as the modules load it.
  const Result version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  // Only the program's own version is fixed; the libraries' versions are matched by pattern, and
  // GeographicLib's third number is optional.
  EXPECT_TRUE(std::regex_match(version.out, std::regex("hypergrid-calc 1\\.0\\.0\\.0\n"
                                                       "PROJ [0-9]+\\.[0-9]+\\.[0-9]+\n"
                                                       "GeographicLib [0-9]+\\.[0-9]+(\\.[0-9]+)?\n"
                                                       "Qt 6\\.[0-9]+\\.[0-9]+\n")))
      << version.out;
  EXPECT_EQ(version.err, "");
  const Result help = run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Each option is listed with its default after "TEXT=", and the units appear in the
  // descriptions.
  for (const char* option :
       {"--north TEXT=5600000", "--south TEXT=5530000", "--west TEXT=4300000", "--east TEXT=4400000",
        "--scale TEXT=100000", "--xa TEXT=5470000", "--ya TEXT=4280000", "--xb TEXT=5390000", "--yb TEXT=4410000",
        "--wavelength TEXT=0.18", "wavelength, km", "scale denominator"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // Every line of the help within 80 columns, counted in characters.
  std::istringstream lines(help.out);
  for (std::string line; std::getline(lines, line);) {
    std::size_t characters = 0;
    // Counts UTF-8 characters: every byte except a continuation byte (10xxxxxx) starts a
    // character, so a two-byte Cyrillic letter counts once.
    for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    EXPECT_LE(characters, 80u) << line;
  }
}

// The SVG names its maker, and its legend's date follows SOURCE_DATE_EPOCH,
// so that a rebuilt drawing is the same file.
TEST(CalcTool, DrawingNamesHypergridAndDatesBySourceDateEpoch) {
  const std::string svg = ::testing::TempDir() + "/dated.svg";
  const auto drawing = [&svg](const char* epoch) {
    // A null epoch runs without SOURCE_DATE_EPOCH set at all.
    if (epoch) {
      ::setenv("SOURCE_DATE_EPOCH", epoch, 1);
    } else {
      ::unsetenv("SOURCE_DATE_EPOCH");
    }
    // The variable is cleared again right after the run, so tests that follow see no epoch.
    const Result r = run({"--svg", svg});
    ::unsetenv("SOURCE_DATE_EPOCH");
    EXPECT_EQ(r.status, 0) << r.err;
    std::ifstream in(svg);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string dated = drawing("1000000000");  // 2001-09-09 01:46:40 UTC
  EXPECT_NE(dated.find("<desc>hypergrid 1.0.0.0: overlay of a hyperbolic navigation grid"), std::string::npos);
  // The description names hypergrid, and "Qt" appears nowhere in the drawing.
  EXPECT_EQ(dated.find("Qt"), std::string::npos);
  EXPECT_NE(dated.find("2001-09-09"), std::string::npos);
  // Two runs with the same epoch give byte-identical drawings.
  EXPECT_EQ(drawing("1000000000"), dated);
  // A value that is no time is no date: today's stands.
  EXPECT_EQ(drawing("yesterday").find("2001-09-09"), std::string::npos);
}

}  // namespace
}  // namespace hg::cli
