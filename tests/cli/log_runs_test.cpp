// SPDX-License-Identifier: MIT
// Logs of readings from the command line: the fixes of many reading sets
// (--fixes), the readings at points (--readings) and the loop between them in
// both models, the standard streams, and the GPX as GDAL and gpsbabel read it.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/reading_log.h"
#include "cli/run_tool.h"
#include "command_output.h"
#include "file_bytes.h"
#include "table_rows.h"

namespace hg::cli {
namespace {

using hg::testing::commandOutput;

const std::string kChain = HYPERGRID_EXAMPLES "/chain.json";
const std::string kCalc = HYPERGRID_CALC;

using hg::testing::rows;

// Writes the text byte for byte into the test temp directory and returns its path. Binary mode
// keeps the \r\n line ends and raw bytes as given. The stream is a temporary, so it is closed, and
// the file complete, before the path is returned. Writing the same name again overwrites the
// earlier file.
std::string written(const std::string& name, const std::string& text) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

using hg::testing::readFile;

TEST(FixLog, EachLineGivesItsRowAndBadLinesAreReportedByNumber) {
  const std::string log = written("fixes.csv",
                                  "time,ВЩ1,ВЩ2\r\n"
                                  "2024-05-17T08:30:00Z,485.3,612\r\n"
                                  "\n"
                                  "# a comment\n"
                                  "2024-05-17T08:31:00Z,abc,612\n"
                                  "2024-05-17T08:32:00Z,485.3\n"
                                  "yesterday,485.3,612\n"
                                  "2024-05-17T08:33:00Z,485.3,612,700,1\n"
                                  "2024-05-17T08:34:00Z,nan,612\n"
                                  "2024-05-17T08:35:00+03:00,490,615\n");
  const Result r = run({"--chart", kChain, "--fixes", log});
  // Any refused line makes the exit status 1, yet the good lines still print their rows.
  EXPECT_EQ(r.status, 1);
  const auto table = rows(r.out);
  ASSERT_EQ(table.size(), 3u) << r.out;
  // The key column takes the log's own first header field, time, and the fix's columns follow it.
  EXPECT_EQ(table[0], (std::vector<std::string>{"time", "X", "Y", "north_cm", "east_cm", "drms2_m", "angle_deg"}));
  EXPECT_EQ(table[1][0], "2024-05-17T08:30:00Z");
  // A zone offset other than Z is carried into the output exactly as typed.
  EXPECT_EQ(table[2][0], "2024-05-17T08:35:00+03:00");
  // The same fix as --fix gives for these readings.
  const auto single = rows(run({"--chart", kChain, "--fix", "485.3,612"}).out);
  ASSERT_GE(single.size(), 2u);
  // Every column but the key must equal the single --fix row, so a fix from the log is computed
  // just as --fix computes it.
  EXPECT_EQ(std::vector<std::string>(table[1].begin() + 1, table[1].end()),
            std::vector<std::string>(single[1].begin() + 1, single[1].end()));
  for (const char* message : {"fixes.csv: line 5: 'abc' is not a number", "line 6: 1 reading for a chart of 3 pairs",
                              "line 7: 'yesterday' is not a time in ISO 8601", "line 8: 4 readings for a chart of 3",
                              "line 9: 'nan' is not a number"}) {
    EXPECT_NE(r.err.find(message), std::string::npos) << message << "\n" << r.err;
  }
}

TEST(FixLog, FormatsKeysAndEveryCrossing) {
  const std::string log = written("fixes-ids.tsv", "a-1\t485.3\t612\nb,2\t490\t615\n");
  // Keys that are not times become an id column. --all-crossings adds a fix column numbering each
  // crossing, and --lonlat adds lat and lon after the grid offsets.
  const Result csv = run({"--chart", kChain, "--fixes", log, "--format", "csv", "--all-crossings", "--lonlat"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto table = rows(csv.out, ',');
  EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')), "id,fix,X,Y,north_cm,east_cm,lat,lon,drms2_m,angle_deg");
  // The tab-separated id b,2 holds a comma, so the CSV row must quote it; the field after it is
  // the crossing number 1.
  EXPECT_NE(csv.out.find("\n\"b,2\",1,"), std::string::npos) << csv.out;
  const Result json = run({"--chart", kChain, "--fixes", log, "--format", "json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // JSON keeps the ids as strings, in log order, in a fixes array, with x as a number.
  const nlohmann::json document = nlohmann::json::parse(json.out);
  ASSERT_EQ(document["fixes"].size(), 2u);
  EXPECT_EQ(document["fixes"][0]["id"], "a-1");
  EXPECT_EQ(document["fixes"][1]["id"], "b,2");
  EXPECT_TRUE(document["fixes"][0]["x"].is_number());
  // A spreadsheet's byte order mark before the header.
  const std::string marked = written("fixes-bom.csv", "\xEF\xBB\xBFid,a,b\np,485.3,612\n");
  // Despite the three leading bytes, the run must succeed and print row p keyed by its id.
  const Result bom = run({"--chart", kChain, "--fixes", marked});
  EXPECT_EQ(bom.status, 0) << bom.err;
  EXPECT_NE(bom.out.find("\np\t"), std::string::npos) << bom.out;
}

TEST(FixLog, HostileLinesAreRefusedOneByOne) {
  std::string text = "id\tВЩ1\tВЩ2\n1\t485.3\t612\n";
  text += "2\t" + std::string(70000, '7') + "\n";  // longer than a line may be
  // The explicit length 13 is needed because the literal holds a NUL; constructing from a plain
  // const char* would stop at it.
  text += std::string("3\t485.3\t612\0\n", 13);    // a NUL
  text += "\xff\xfe\t485.3\t612\n";                // not UTF-8
  text += "5\t1e400\t612\n";                       // beyond a double
  text += "6\t485.3\t\n";                          // an empty reading
  text += "7\t-1e9\t612\n";                        // lines that do not cross
  text += "8\t485.3\t612";                         // no line end
  const Result r = run({"--chart", kChain, "--fixes", written("hostile.tsv", text)});
  EXPECT_EQ(r.status, 1);
  const auto table = rows(r.out);
  ASSERT_EQ(table.size(), 3u) << r.out;
  EXPECT_EQ(table[1][0], "1");
  EXPECT_EQ(table[2][0], "8");
  // The NUL is quoted back as the UTF-8 replacement character, not as a raw byte. The id that is
  // not UTF-8 is reported against the id field. 1e400 overflows a double and is refused like any
  // other non-number.
  for (const char* message : {"line 3: longer than 65536 bytes", "line 4: '612\xEF\xBF\xBD' is not a number",
                              "line 5: the id", "line 6: '1e400' is not a number", "line 7: '' is not a number",
                              "line 8: the lines of these readings do not cross"}) {
    EXPECT_NE(r.err.find(message), std::string::npos) << message << "\n" << r.err;
  }
}

// A time is a day of the calendar and a time of day GPX can hold; a first
// column that looks like a time is one, so a wrong one is refused, not taken
// for an id; a time without a zone is UTC in the GPX.
TEST(FixLog, TimesAreCheckedAgainstTheCalendar) {
  struct Case {
    const char* time;
    // The refusal is the reason expected after the generic ISO 8601 message.
    const char* refusal;  // empty: accepted
  };
  // 2024 and 2000 are leap years, while 2026 and 1900 are not, since 1900 is divisible by 100 but
  // not by 400; so 29 February passes only in the first two. Where several fields are wrong, as in
  // 2026-13-45T99:99:99Z, only the month is expected as the reason.
  const Case cases[] = {
      {"2024-02-29T00:00:00Z", ""},
      {"2000-02-29T23:59:59.250+14:00", ""},
      {"2026-01-01T08:30:00", ""},
      {"2026-02-29T00:00:00Z", "month 02 of 2026 has 28 days"},
      {"1900-02-29T00:00:00Z", "month 02 of 1900 has 28 days"},
      {"2026-02-30T00:00:00Z", "month 02 of 2026 has 28 days"},
      {"2026-04-31T00:00:00Z", "month 04 of 2026 has 30 days"},
      {"2026-13-45T99:99:99Z", "there is no month 13"},
      {"2026-01-00T00:00:00Z", "month 01 of 2026 has 31 days"},
      {"0000-01-01T00:00:00Z", "there is no year 0000"},
      {"2026-01-01T24:00:00Z", "the time of day runs from 00:00:00 to 23:59:59"},
      {"2026-12-31T23:59:60Z", "the time of day runs from 00:00:00 to 23:59:59"},
      {"2026-01-01T00:00:00+25:00", "a zone runs from -14:00 to +14:00"},
      {"2026-01-01T00:00:00+14:30", "a zone runs from -14:00 to +14:00"},
      {"2026-01-01T00:00:00.Z", "a fraction of a second needs its digits"},
      {"2026-01-01T00:00Z", "not of the form YYYY-MM-DDThh:mm:ss"},
  };
  for (const char* header : {"", "time,a,b\n"}) {
    for (const Case& c : cases) {
      const std::string log = written("times.csv", std::string(header) + c.time + ",485.3,612\n");
      const std::string gpx = ::testing::TempDir() + "times.gpx";
      // The previous case's GPX is removed first, so the trkpt check sees only this run's output.
      std::remove(gpx.c_str());
      const Result r = run({"--chart", kChain, "--fixes", log, "--gpx", gpx});
      const std::string what = std::string(c.time) + (*header ? " after a header" : "");
      if (*c.refusal) {
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_NE(r.err.find("line " + std::string(*header ? "2" : "1") + ": '" + c.time +
                             "' is not a time in ISO 8601 (such as 2024-05-17T08:30:00Z): " + c.refusal),
                  std::string::npos)
            << what << ": " << r.err;
        // A refused time leaves only the header on stdout: its single newline is the last
        // character.
        EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << what << ": the header alone";
        EXPECT_EQ(readFile(gpx).find("<trkpt"), std::string::npos) << what;
        continue;
      }
      EXPECT_EQ(r.status, 0) << what << ": " << r.err;
      EXPECT_EQ(rows(r.out).at(1).at(0), c.time) << what << ": carried through as given";
      // A time of exactly 19 characters, such as 2026-01-01T08:30:00, has neither zone nor
      // fraction, so the GPX is expected to write it with Z appended. Longer times, such as the
      // +14:00 one, appear unchanged.
      const std::string zoned = std::string(c.time) + (std::string(c.time).size() == 19 ? "Z" : "");
      EXPECT_NE(readFile(gpx).find("<time>" + zoned + "</time>"), std::string::npos) << what;
    }
  }
}

// Points no grid of the sheet holds give no readings, each refused by its line.
// Each line comes back as its numbers or as a failure of the catalogue: a
// time's reason nested as a failure of its own, the log's texts quoted
// through the entry fields' rule.
TEST(FixLog, LinesComeBackAsOutcomes) {
  const std::string path = written("outcomes.txt",
                                   "time,a,b\n2024-02-29T10:00:00Z,1500.2,1700.5\n2026-02-30T00:00:00Z,1,2\n"
                                   "2024-01-01T00:00:00Z,1\x01,2\n");
  // Reads the log directly rather than through the program. next() gives an outer value, which is
  // empty at the end of the file, and an inner one, which is either the parsed readings or a
  // Failure.
  ReadingLog log(path);
  EXPECT_EQ(log.keyName(), "time");
  const auto good = log.next();
  ASSERT_TRUE(good && *good);
  EXPECT_EQ((*good)->values, (std::vector<double>{1500.2, 1700.5}));

  const auto badDay = log.next();
  ASSERT_TRUE(badDay && !*badDay);
  const Failure& time = badDay->failure();
  EXPECT_EQ(time.code(), FailureCode::LogNotATime);
  ASSERT_EQ(time.arguments().size(), 4u);
  ASSERT_TRUE(time.arguments()[3].isReason());
  EXPECT_EQ(time.arguments()[3].reason().code(), FailureCode::TimeMonthDays);

  const auto control = log.next();
  ASSERT_TRUE(control && !*control);
  EXPECT_EQ(control->failure().code(), FailureCode::LogNotANumber);
  // The English text must not contain the raw control byte.
  EXPECT_EQ(control->failure().english().find('\x01'), std::string::npos);

  // After the three data lines next() reports the end. readFailure() stays false because the file
  // itself was read without error.
  EXPECT_FALSE(log.next());
  EXPECT_FALSE(log.readFailure());
}

TEST(ReadingsLog, PointsBeyondTheGridAreRefusedByLine) {
  const Result r = run({"--chart", kChain, "--readings",
                        written("far.tsv",
                                "1e15\t1e15\n"
                                "-1e7\t4e6\n"
                                "1e7\t1e7\n"
                                "5470000\t4280000\n"
                                "5640000\t4450000\n"
                                "5500000\t4350000\n"),
                        "--lonlat", "--lane-width"});
  EXPECT_EQ(r.status, 1);
  const auto table = rows(r.out);
  ASSERT_EQ(table.size(), 2u) << r.out;
  EXPECT_EQ(table[1][0], "5500000.000");
  for (const char* message :
       {"far.tsv: line 1: the point's coordinates are too large to hold it to a tenth of a wavelength",
        "line 2: the point lies more than 10000 km from the sheet's centre",
        "line 3: the easting Y 10000000 carries zone 10; the sheet's grid is that of zone 4",
        "line 4: the point is station ВМ, where the lanes have no width",
        "line 5: the point is station ВЩ2, where the lanes have no width"}) {
    EXPECT_NE(r.err.find(message), std::string::npos) << message << "\n" << r.err;
  }
  // No infinite value from the refused points may leak into stdout.
  EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
}

TEST(LogOptions, UsageErrors) {
  const std::string log = written("usage.tsv", "485.3\t612\n");
  // Each argument list is misuse: the status is 2, distinct from the 1 of refused log lines.
  const std::vector<std::vector<std::string>> cases = {
      {"--fixes", log},
      {"--chart", kChain, "--fixes", log, "--readings", log},
      {"--chart", kChain, "--fixes", log, "--fix", "485.3,612"},
      {"--chart", kChain, "--all-crossings"},
      {"--chart", kChain, "--input", "lonlat"},
      {"--chart", "-", "--fixes", "-"},
      {"--geojson", "-"},
      {"--geojson", "-", "--kml", "-", "--output", "points.tsv"},
      {"--gpx", "out.gpx"},
  };
  for (const auto& args : cases) {
    const Result r = run(args);
    EXPECT_EQ(r.status, 2) << args[0] << " " << args[1];
    // rfind with position 0 finds the text only as a prefix, so stderr must begin with the usage
    // line.
    EXPECT_EQ(r.err.rfind("Usage: hypergrid-calc", 0), 0u) << r.err;
  }
}

// Random points on the example chain's sheet: their readings, fed back as a
// log of fixes, give the points back.
void closeTheLoop(const std::vector<std::string>& model, int count) {
  // The fixed seed makes the random points, and so any failure, repeat from run to run.
  std::mt19937 random(31);
  // These ranges match the sheet's extent that the GeoPackage test expects.
  std::uniform_real_distribution<double> north(5530000, 5600000), east(4300000, 4400000);
  std::string points = "id\tX\tY\n";
  std::vector<std::pair<double, double>> places;
  for (int i = 0; i < count; ++i) {
    // Rounding to millimetres lets std::to_string, which writes six decimals, carry the value into
    // the log unchanged.
    const double X = std::round(north(random) * 1000) / 1000, Y = std::round(east(random) * 1000) / 1000;
    places.push_back({X, Y});
    points += "p" + std::to_string(i) + '\t' + std::to_string(X) + '\t' + std::to_string(Y) + '\n';
  }
  std::vector<std::string> args = {"--chart", kChain, "--readings", written("points.tsv", points)};
  // The model options are appended to both runs, so the readings and the fixes use the same model.
  args.insert(args.end(), model.begin(), model.end());
  const Result readings = run(args);
  ASSERT_EQ(readings.status, 0) << readings.err;
  const auto table = rows(readings.out);
  ASSERT_EQ(table.size(), places.size() + 1);
  EXPECT_EQ(table[0], (std::vector<std::string>{"id", "X", "Y", "ВЩ1", "ВЩ1_lane_m", "ВЩ2", "ВЩ2_lane_m", "ВЩ3",
                                                "ВЩ3_lane_m", "drms2_m", "angle_deg"}));
  std::string log = "id,ВЩ1,ВЩ2,ВЩ3\n";
  // Columns 3, 5 and 7 are the three readings; the lane width columns between them are skipped.
  for (std::size_t i = 1; i < table.size(); ++i)
    log += table[i][0] + ',' + table[i][3] + ',' + table[i][5] + ',' + table[i][7] + '\n';
  args = {"--chart", kChain, "--fixes", written("loop.csv", log)};
  args.insert(args.end(), model.begin(), model.end());
  const Result fixes = run(args);
  ASSERT_EQ(fixes.status, 0) << fixes.err;
  const auto back = rows(fixes.out);
  ASSERT_EQ(back.size(), places.size() + 1);
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(back[i + 1][0], "p" + std::to_string(i));
    // Rows come back in input order, and each point must return within 1 mm in X and in Y.
    EXPECT_NEAR(std::stod(back[i + 1][1]), places[i].first, 1e-3) << back[i + 1][0];
    EXPECT_NEAR(std::stod(back[i + 1][2]), places[i].second, 1e-3) << back[i + 1][0];
  }
}

// Default plane model with 200 points.
TEST(ReadingsLoop, PlaneReadingsGiveThePointsBack) { closeTheLoop({}, 200); }

// The ellipsoid model, chosen with --lattice ellipsoid, with 40 points.
TEST(ReadingsLoop, TrueReadingsGiveThePointsBack) { closeTheLoop({"--lattice", "ellipsoid"}, 40); }

TEST(ReadingsLog, LatitudeAndLongitudeAreTheSamePlace) {
  const Result grid = run({"--chart", kChain, "--readings", written("grid.tsv", "5550000\t4350000\n"), "--lonlat"});
  ASSERT_EQ(grid.status, 0) << grid.err;
  // With --lonlat, the row holds X, Y, lat and lon, so columns 2 and 3 are fed back as the input
  // with --input lonlat.
  const auto row = rows(grid.out)[1];
  const Result lonlat = run(
      {"--chart", kChain, "--readings", written("lonlat.tsv", row[2] + "\t" + row[3] + "\n"), "--input", "lonlat"});
  ASSERT_EQ(lonlat.status, 0) << lonlat.err;
  const auto back = rows(lonlat.out)[1];
  // The grid point must come back within 2 cm.
  EXPECT_NEAR(std::stod(back[0]), 5550000, 0.02);
  EXPECT_NEAR(std::stod(back[1]), 4350000, 0.02);
  // The latitude 95 exceeds 90 and is refused by its line.
  const Result bad = run({"--chart", kChain, "--readings", written("bad.tsv", "95\t18\n"), "--input", "lonlat"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("line 1: latitude within 90"), std::string::npos) << bad.err;
}

// The program as a process: "-" for the standard streams.
TEST(StandardStreams, ChartAndLogFromStandardInputFilesToStandardOutput) {
  const std::string log = written("stream.tsv", "485.3\t612\n");
  // The chart is read from a pipe through "-". The log has no key column, so the CSV header starts
  // with X.
  const std::string fromPipe = commandOutput("cat " + kChain + " | " + kCalc + " --chart - --fixes " + log +
                                             " --format csv");
  EXPECT_EQ(fromPipe.substr(0, 2), "X,") << fromPipe;
  const std::string logFromPipe = commandOutput("cat " + log + " | " + kCalc + " --chart " + kChain + " --fixes -");
  // The log read from stdin must print exactly what the same log read from a file prints. If the
  // first pipe gave nothing, empty output is expected instead.
  EXPECT_EQ(logFromPipe, fromPipe.empty() ? "" : commandOutput(kCalc + " --chart " + kChain + " --fixes " + log));
  const std::string table = ::testing::TempDir() + "points-beside.tsv";
  const std::string geojson = ::testing::TempDir() + "stdout.geojson";
  // GeoJSON goes to stdout, redirected into a file, while the points table goes to the --output
  // path. stderr is discarded, and the exit status must be 0.
  EXPECT_EQ(std::system((kCalc + " --geojson - --output " + table + " > " + geojson + " 2>/dev/null").c_str()), 0);
  EXPECT_EQ(readFile(geojson).rfind("{\"type\":\"FeatureCollection\"", 0), 0u);
  EXPECT_EQ(readFile(table).rfind("line\tnorth_cm\teast_cm\n", 0), 0u);
}

TEST(Gpx, StationsAndTrackAsGdalAndGpsbabelReadThem) {
  const std::string log = written("track.tsv",
                                  "time\tВЩ1\tВЩ2\n"
                                  "2024-05-17T08:30:00Z\t485.3\t612\n"
                                  "2024-05-17T08:31:00Z\t486\t612.5\n"
                                  "2024-05-17T08:32:00Z\t487\t613\n");
  const std::string gpx = ::testing::TempDir() + "chain.gpx";
  const Result r = run({"--chart", kChain, "--fixes", log, "--gpx", gpx});
  ASSERT_EQ(r.status, 0) << r.err;
  // xmllint is optional; when it is present, an empty output means the GPX is well-formed.
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    EXPECT_EQ(commandOutput("xmllint --noout " + gpx), "");
  }
  if (std::system("command -v ogrinfo >/dev/null 2>&1") == 0) {
    const std::string points = commandOutput("ogrinfo -ro -al -q " + gpx + " track_points");
    // GDAL prints the second fix's time in its own format, with +00 for UTC.
    EXPECT_NE(points.find("time (DateTime) = 2024/05/17 08:31:00+00"), std::string::npos) << points;
    EXPECT_NE(points.find("OGRFeature(track_points):2"), std::string::npos) << points;
    const std::string waypoints = commandOutput("ogrinfo -ro -al -q " + gpx + " waypoints");
    for (const char* name : {"name (String) = ВМ", "name (String) = ВЩ1", "name (String) = ВЩ3"}) {
      EXPECT_NE(waypoints.find(name), std::string::npos) << name << "\n" << waypoints;
    }
  } else {
    // A missing ogrinfo fails the test rather than skipping it; gpsbabel is handled the same way
    // below.
    ADD_FAILURE() << "GDAL's ogrinfo is not installed";
  }
  if (std::system("command -v gpsbabel >/dev/null 2>&1") == 0) {
    const std::string csv = commandOutput("gpsbabel -t -i gpx -f " + gpx + " -o unicsv -F -");
    // -t reads the track; the unicsv header plus three points makes 4 rows.
    EXPECT_EQ(rows(csv, ',').size(), 4u) << csv;
    EXPECT_NE(csv.find("2024/05/17,08:32:00"), std::string::npos) << csv;
    const std::string waypoints = commandOutput("gpsbabel -w -i gpx -f " + gpx + " -o unicsv -F -");
    EXPECT_NE(waypoints.find("ВЩ2"), std::string::npos) << waypoints;
  } else {
    ADD_FAILURE() << "gpsbabel is not installed";
  }
}

bool installed(const std::string& program) {
  // command -v exits 0 only when the shell finds the program.
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(GeoPackage, EveryLayerWithItsCrsExtentAndMetadataAsGdalReadsIt) {
  const std::string log = written("gpkg-fixes.tsv",
                                  "time\tВЩ1\tВЩ2\n2024-05-17T08:30:00Z\t485.3\t612\n"
                                  "2024-05-17T08:31:00Z\t486\t612.5\n");
  const std::string gpkg = ::testing::TempDir() + "chain.gpkg";
  std::remove(gpkg.c_str());
  const Result r = run({"--chart", kChain, "--fixes", log, "--coverage", "5,10", "--gpkg", gpkg});
  ASSERT_EQ(r.status, 0) << r.err;
  // ogrinfo is required here; if it is missing, the test fails after the file is written.
  ASSERT_TRUE(installed("ogrinfo")) << "GDAL's ogrinfo is not installed";
  const std::string info = commandOutput("ogrinfo -ro -so -al " + gpkg);
  for (const char* layer : {"Layer name: lines", "Layer name: stations", "Layer name: coverage",
                            "Layer name: low_angle", "Layer name: fixes"}) {
    EXPECT_NE(info.find(layer), std::string::npos) << layer << "\n" << info;
  }
  // The lines in the sheet's grid, the CRS with its datum shift.
  EXPECT_NE(info.find("Extent: (4300000.000000, 5530000.000000) - (4400000.000000, 5600000.000000)"),
            std::string::npos)
      << info;
  EXPECT_NE(info.find("TOWGS84["), std::string::npos) << info;
  EXPECT_NE(info.find("Pulkovo 1942(58) / Gauss-Kruger zone 4"), std::string::npos);
  for (const char* field : {"pair: String", "line: Integer", "piece: Integer", "model: String",
                            "wavelength_km: Real", "drms2_m: Real", "time: String"}) {
    EXPECT_NE(info.find(field), std::string::npos) << field;
  }
  const std::string counts = commandOutput("ogrinfo -ro -q -sql \"SELECT COUNT(*) AS n FROM stations\" " + gpkg);
  // The four stations are ВМ, ВЩ1, ВЩ2 and ВЩ3.
  EXPECT_NE(counts.find("n (Integer) = 4"), std::string::npos) << counts;
  const std::string fixes = commandOutput("ogrinfo -ro -q " + gpkg + " fixes");
  EXPECT_NE(fixes.find("POINT (4335588.56"), std::string::npos) << fixes;
  // Every pair's wavelength as typed, not as the calculation rounds it.
  EXPECT_EQ(info.find("0.18000000715255737"), std::string::npos) << info;
  EXPECT_EQ(info.find("0.20000000298023224"), std::string::npos) << info;
  for (const char* item : {"wavelength_km=0.18", "model=plane", "transformation=Inverse of"}) {
    EXPECT_NE(info.find(item), std::string::npos) << item << "\n" << info;
  }
  // A named sheet's frame.
  const std::string sheet = ::testing::TempDir() + "sheet.gpkg";
  std::remove(sheet.c_str());
  // --sheet alone writes a frame layer holding the sheet's name and a polygon.
  ASSERT_EQ(run({"--sheet", "M-34-37-А", "--gpkg", sheet}).status, 0);
  const std::string frame = commandOutput("ogrinfo -ro -q " + sheet + " frame");
  EXPECT_NE(frame.find("sheet (String) = M-34-37-А"), std::string::npos) << frame;
  EXPECT_NE(frame.find("POLYGON (("), std::string::npos) << frame;
}

// QGIS opens every layer of the GeoPackage with its CRS.
TEST(GeoPackage, QgisOpensEveryLayer) {
  // When python3 or its qgis module is missing, the test is skipped, not failed.
  if (!installed("/usr/bin/python3") || std::system("/usr/bin/python3 -c 'import qgis.core' >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "PyQGIS (python3-qgis) is not installed";
  }
  const std::string gpkg = ::testing::TempDir() + "qgis.gpkg";
  std::remove(gpkg.c_str());
  ASSERT_EQ(run({"--chart", kChain, "--coverage", "5,10", "--gpkg", gpkg}).status, 0);
  const std::string home = ::testing::TempDir() + "qgis-home";
  const std::string script = written(
      "open_gpkg.py",
      "import sys\n"
      "from qgis.core import QgsApplication, QgsVectorLayer\n"
      "app = QgsApplication([], False)\n"
      "app.initQgis()\n"
      "for name in ['lines', 'stations', 'coverage', 'low_angle']:\n"
      "    layer = QgsVectorLayer(sys.argv[1] + '|layername=' + name, name, 'ogr')\n"
      "    print(name, layer.isValid(), layer.featureCount() > 0, layer.crs().authid())\n"
      "app.exitQgis()\n");
  // HOME and XDG_RUNTIME_DIR point at a private temp directory made with mode 700, and the
  // offscreen platform lets Qt run without a display.
  const std::string out = commandOutput("mkdir -p " + home + " -m 700 && HOME=" + home + " XDG_RUNTIME_DIR=" + home +
                                        " QT_QPA_PLATFORM=offscreen /usr/bin/python3 " + script + " " + gpkg);
  // Each expected line is the name, validity, whether the layer has features, and the CRS id. For
  // coverage the CRS is not checked, and for low_angle only validity is checked.
  for (const char* line :
       {"lines True True EPSG:3334", "stations True True EPSG:3334", "coverage True True", "low_angle True"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

// Every pair of a chain, not only the first, is read on its line as the true
// listing places it: the wavelength as typed on every path (0.18 km read as
// a Single is 0.180000007 km, 13 mm at line 1900 of the second pair).
TEST(ReadingsLog, TrueListedPointsOfEveryPairReadTheirOwnLine) {
  const Result listing = run({"--chart", kChain, "--lattice", "ellipsoid", "--format", "tsv"});
  ASSERT_EQ(listing.status, 0) << listing.err;
  const auto listed = rows(listing.out);
  std::string points = "id\tX\tY\n";
  // Starting at 1 skips the header row.
  for (std::size_t i = 1; i < listed.size(); i += 7) {  // every 7th point of each pair (pair, model, line …)
    char line[160];
    // The listing gives offsets in km from the sheet corner (5530000, 4300000), turned here into
    // metres; %.5f keeps 0.01 mm. The id joins the pair name and the line number with '-'.
    std::snprintf(line, sizeof line, "%s-%s\t%.5f\t%.5f\n", listed[i][0].c_str(), listed[i][2].c_str(),
                  5530000 + std::stod(listed[i][3]) * 1000, 4300000 + std::stod(listed[i][4]) * 1000);
    points += line;
  }
  const Result readBack = run(
      {"--chart", kChain, "--lattice", "ellipsoid", "--readings", written("own.tsv", points)});
  ASSERT_EQ(readBack.status, 0) << readBack.err;
  const auto table = rows(readBack.out);
  std::set<std::string> pairs;
  for (std::size_t i = 1; i < table.size(); ++i) {
    const std::string& id = table[i][0];
    // Splitting at the last '-' keeps any '-' inside a pair name in the pair.
    const std::string pair = id.substr(0, id.rfind('-'));
    const double line = std::stod(id.substr(id.rfind('-') + 1));
    // Looks up the pair's own reading column by its name in the header; the ASSERT catches a pair
    // that has no column.
    const std::size_t column = std::find(table[0].begin(), table[0].end(), pair) - table[0].begin();
    ASSERT_LT(column, table[0].size()) << pair;
    EXPECT_NEAR(std::stod(table[i][column]), line, 3e-6) << id;  // 0.5 mm of a 180 m lane
    pairs.insert(pair);
  }
  // All three pairs must have been sampled, not only the first.
  EXPECT_EQ(pairs.size(), 3u);
}

}  // namespace
}  // namespace hg::cli
