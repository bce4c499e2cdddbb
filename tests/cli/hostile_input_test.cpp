// SPDX-License-Identifier: MIT
// Chart files and command-line texts as a hostile user would write them:
// every one ends in a clear message and its exit status, writes nothing where
// it was not asked to, and shows the user's texts only through the rule of
// the entry fields.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/file_patterns.h"
#include "cli/result_tables.h"
#include "cli/run_tool.h"
#include "cli/shown_texts.h"
#include "numeric/faults.h"
#include "output/xml_text.h"

namespace hg::cli {
namespace {

namespace fs = std::filesystem;

// A fresh folder of the test's own.
fs::path freshFolder() {
  // mkdtemp swaps the six X characters for unique ones in place and creates the folder. Each case
  // therefore starts empty and never sees another case's files.
  std::string pattern = (fs::path(::testing::TempDir()) / "hostile-XXXXXX").string();
  // mkdtemp returns null when it fails. Throwing stops the test instead of letting it run in a
  // folder that other cases share.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}

// Binary mode lets bytes such as "\r" or invalid UTF-8 reach the file exactly as the case wrote
// them.
void writeText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every file under `folder`, as paths relative to it.
std::vector<std::string> filesUnder(const fs::path& folder) {
  std::vector<std::string> files;
  // The walk is recursive, so a file written deep under sheets/out counts just as a stray one
  // beside the chart does.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Paths are made relative and use forward slashes, so they compare directly with entries such
    // as "sheets/out/kept.svg".
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).generic_string());
  }
  // Sorting makes the comparison with an expected list independent of the order in which the
  // directory is walked.
  std::sort(files.begin(), files.end());
  return files;
}

// The messages as a terminal shows them: no control character but the line
// ends, no line separator or bidirectional mark, no line of unbounded length.
void expectSafeMessages(const std::string& err, const std::string& what) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) {
    // No message line may be 1200 bytes or longer. Names of hundreds of thousands of characters
    // must therefore be cut before they are shown.
    EXPECT_LT(line.size(), 1200u) << what;
    for (const char c : line) {
      const auto u = static_cast<unsigned char>(c);
      // Every byte from 0x20 up passes except DEL, and tab also passes. getline has already
      // removed the newlines. Bytes of 0x80 and over pass here, so characters of several bytes are
      // checked below.
      EXPECT_TRUE((u >= 0x20 && u != 0x7F) || c == '\t')
          << what << ": control " << int(u) << " in " << line.substr(0, 80);
    }
    // These are searched for as whole UTF-8 sequences, because the byte check above lets each of
    // their bytes through.
    for (const char* hidden : {"\u2028", "\u2029", "\u202E", "\u200F", "\xC2\x85", "\xC2\x9B"}) {
      EXPECT_EQ(line.find(hidden), std::string::npos) << what;
    }
  }
}

// A case's texts where "@/" stands for its folder: the arguments with the
// folder's path (`root`, ending in "/") put in, and a message with each such
// path as the messages show it (cut when long).
std::vector<std::string> inFolder(const std::vector<std::string>& args, const std::string& root) {
  // Each "@/" is replaced by `root`, repeating until none is left. With root
  // "/tmp/hostile-ab12cd/", "@/a.svg" becomes "/tmp/hostile-ab12cd/a.svg".
  std::vector<std::string> filled;
  for (std::string arg : args) {
    for (std::size_t at; (at = arg.find("@/")) != std::string::npos;) arg.replace(at, 2, root);
    filled.push_back(arg);
  }
  return filled;
}
std::string messageInFolder(std::string message, const std::string& root) {
  for (std::size_t at; (at = message.find("@/")) != std::string::npos;) {
    // A path runs from its marker to the first space, comma, closing parenthesis or newline. When
    // none follows, `end` is npos and the path runs to the end of the message.
    const std::size_t end = message.find_first_of(" ,)\n", at);
    // The filled path is passed through shownText, so an expected message cuts a long folder path
    // the same way the tool's messages do.
    message.replace(at, end - at, numeric::shownText(root + message.substr(at + 2, end - at - 2)));
  }
  return message;
}

const std::string kSheet = R"("sheet": {"north": "5600000", "south": "5530000", "west": "4300000",
    "east": "4400000", "scale": "100000"}, "master": {"x": "5470000", "y": "4280000"})";
// One valid slave pair, reused wherever a chart needs a pair and the pair itself is not under
// test.
const std::string kSlave = R"({"x": "5390000", "y": "4410000", "wavelength": "0.18"})";

// A chart of the default sheet named `name` (a JSON string, quotes included).
std::string chart(const std::string& name, const std::string& slaves = "[" + kSlave + "]") {
  // `name` is spliced in as raw JSON. A caller can append more fields after it, as the feet case
  // does with a "crs" field.
  return "{\"name\": " + name + ", " + kSheet + ", \"slaves\": " + slaves + "}";
}

// Builds a JSON list of `count` copies of kSlave, with a comma only before the second copy and
// later ones. slaves(0) gives "[]". The eight and nine cases use it to probe the limit.
std::string slaves(int count) {
  std::string list = "[";
  for (int i = 0; i < count; ++i) list += (i ? "," : "") + kSlave;
  return list + "]";
}

// Each case writes its own chart into a fresh folder and runs with an --svg pattern into
// sheets/out. It then checks the exit status, a part of the messages, that nothing in the messages
// could act on a terminal, and the exact set of files left in the folder.
TEST(HostileInput, ChartFilesEndInTheirMessageAndWriteOnlyWhereAsked) {
  struct Case {
    const char* what;
    std::string file;  // the chart file's content
    int status;
    // "FILE" and "DUP" in the message are replaced by those paths in their shown form before the
    // search.
    std::string message;               // in the messages; "FILE" the chart's path, "DUP" out/dup.svg, as shown
    // These are the files expected under sheets/out. chart.json is always expected besides them.
    std::vector<std::string> written;  // the files under out/
  };
  const std::string escape = "\"\\u001b[31mred\\u001b[0m\"";
  const Case cases[] = {
      {"a name climbing out of the folder",
       "[" + chart("\"../../x\"") + "," + chart("\"kept\"") + "]",
       1,
       "../../x: the name '../../x' cannot stand for {name} in a file name: it holds a folder separator",
       {"kept.svg"}},
      {"an absolute name",
       "[" + chart("\"/srv/x\"") + "," + chart("\"kept\"") + "]",
       1,
       "it holds a folder separator",
       {"kept.svg"}},
      {"a name of backslashes", chart("\"..\\\\..\\\\x\""), 1, "it holds a folder separator", {}},
      {"a name that is a folder's",
       "[" + chart("\"..\"") + "," + chart("\"kept\"") + "]",
       1,
       "it names a folder",
       {"kept.svg"}},
      // A table carries a sheet's name as it is: control characters are refused as the chart is read.
      {"a name holding a NUL", chart("\"a\\u0000b\""), 1, "FILE: name: must not hold a control character", {}},
      {"a name recolouring the terminal", chart(escape), 1, "FILE: name: must not hold a control character", {}},
      {"a name of invalid UTF-8", chart("\"a\xFF\xFE\""), 1, "FILE: not JSON: ", {}},
      {"an entry of raw control characters", chart("\"e\"", "[{\"x\": \"1\x1b[2J\"}]"), 1, "FILE: not JSON: ", {}},
      {"a name longer than a file name",
       chart("\"" + std::string(300, 'n') + "\""),
       1,
       std::string(40, 'n') + "\u2026: the name",
       {}},
      {"a name that is the pattern", chart("\"{name}\""), 0, "", {"{name}.svg"}},
      {"a name that holds the pattern", chart("\"x{name}{n}\""), 0, "", {"x{name}{n}.svg"}},
      {"two sheets of one name",
       "[" + chart("\"dup\"") + "," + chart("\"other\"") + "," + chart("\"dup\"") + "]",
       1,
       "hypergrid-calc: sheets 1 and 3 would both write DUP\n",
       {}},
      {"a number out of range",
       "[1e400]",
       1,
       "FILE: not JSON: [json.exception.out_of_range.406] number overflow",
       {}},
      {"an empty file", "", 1, "FILE: not JSON: ", {}},
      {"not a chart", "[1]", 1, "FILE: [0]: must be an object", {}},
      {"no chart at all", "[]", 1, "FILE: lists no chart", {}},
      {"a list nested beyond reason",
       std::string(100000, '[') + std::string(100000, ']'),
       1,
       "FILE: [0]: must be an object",
       {}},
      {"an object nested beyond reason",
       "{\"x\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
       1,
       "FILE: sheet: missing",
       {}},
      {"nine slaves", chart("\"many\"", slaves(9)), 1, "FILE: slaves: lists 9 slaves; a chart holds at most 8", {}},
      {"eight slaves", chart("\"many\"", slaves(8)), 0, "", {"many.svg"}},
      {"a colour recolouring the terminal",
       chart("\"c\"", R"([{"x": "5390000", "y": "4410000", "wavelength": "0.18", "colour": )" + escape + "}]"),
       1,
       "FILE: slaves[0].colour: '\uFFFD[31mred\uFFFD[0m' is not a colour",
       {}},
      {"an entry forging a line",
       chart("\"e\"", R"([{"x": "5390000", "y": "4410000\nforged", "wavelength": "0.18"}])"),
       1,
       "FILE: slaves[0].y: '4410000\uFFFDforged' is not a valid floating point value",
       {}},
      {"a pair's name forging a line",
       chart("\"f\"", R"([{"x": "5390000", "y": "4410000", "wavelength": "0", "name": "a\nforged"}])"),
       1,
       "FILE: slaves[0].name: must not hold a tab or a line break",
       {}},
      {"a sheet's text as long as a book",
       "[" +
           chart("\"" + std::string(1 << 20, 'b') + "\"",
                 R"([{"x": "5390000", "y": "4410000", "wavelength": "0"}])") +
           "," + chart("\"ok\"") + "]",
       1,
       std::string(40, 'b') + "\u2026: ",
       {"ok.svg"}},
      {"a pair's name holding an escape for the terminal",
       chart("\"g\"", R"([{"x": "5390000", "y": "4410000", "wavelength": "0.18", "name": "a\u001b]0;T\u0007z"}])"),
       1,
       "FILE: slaves[0].name: must not hold a control character",
       {}},
      // Characters that break a line or reorder or hide text, in a sheet's or a pair's name.
      {"a name holding NEL", chart("\"a\u0085b\""), 1, "FILE: name: must not hold a control character (U+0085)", {}},
      {"a name holding a line separator",
       chart("\"a\u2028b\""),
       1,
       "FILE: name: must not hold a control character (U+2028)",
       {}},
      {"a pair's name reversing the text",
       chart("\"r\"", R"([{"x": "5390000", "y": "4410000", "wavelength": "0.18", "name": "a\u202Eb"}])"),
       1,
       "FILE: slaves[0].name: must not hold a control character (U+202E)",
       {}},
      {"a pair's name of a zero-width space",
       chart("\"z\"", R"([{"x": "5390000", "y": "4410000", "wavelength": "0.18", "name": "ВЩ\u200B"}])"),
       1,
       "FILE: slaves[0].name: must not hold a control character (U+200B)",
       {}},
      {"two slaves of one name",
       chart("\"d\"", "[" + kSlave + R"(, {"x": "5640000", "y": "4450000", "wavelength": "0.18", "name": "ВЩ1"}])"),
       1,
       "FILE: slaves: slaves 0 and 1 are both named 'ВЩ1'",
       {}},
      {"two slaves whose names agree as a Shapefile cuts them",
       chart("\"l\"", R"([{"x": "5390000", "y": "4410000", "wavelength": "0.18", "name": ")" +
                          std::string(254, 'n') +
                          R"(a"}, {"x": "5640000", "y": "4450000", "wavelength": "0.18", "name": ")" +
                          std::string(254, 'n') + R"(b"}])"),
       1,
       "FILE: slaves: slaves 0 and 1 have names that agree in their first 254 bytes",
       {}},
      {"a sheet whose own CRS is in feet, beside a good one",
       "[" + chart("\"feet\", \"crs\": \"EPSG:2263\"") + "," + chart("\"ok\"") + "]",
       1,
       "feet: FILE: [0].crs: ",
       {"ok.svg"}},
  };
  for (const Case& c : cases) {
    const fs::path folder = freshFolder();
    const fs::path file = folder / "chart.json";
    writeText(file, c.file);
    // Output goes two folders deep, so "../../x" filled into sheets/out/{name}.svg would land at
    // folder/x. filesUnder would then see it.
    const fs::path out = folder / "sheets" / "out";
    fs::create_directories(out);
    const Result r = run({"--chart", file.string(), "--svg", (out / "{name}.svg").string()});
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    std::string message = c.message;
    // Only the first occurrence of each placeholder is replaced, and a message with no placeholder
    // stays as it is.
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"FILE", numeric::shownText(file.string())},
                                     {"DUP", numeric::shownText((out / "dup.svg").string())}}) {
      if (const std::size_t at = message.find(key); at != std::string::npos) message.replace(at, key.size(), value);
    }
    // The expected text is searched for as part of the messages. An empty message always matches,
    // and successful cases then check below that the messages are empty.
    EXPECT_NE(r.err.find(message), std::string::npos) << c.what << ": " << r.err.substr(0, 400);
    if (c.status == 0) {
      EXPECT_EQ(r.err, "") << c.what;
    }
    // This runs for successes as well as failures.
    expectSafeMessages(r.err, c.what);
    // Nothing beside out/, nothing in it but what was asked for.
    std::vector<std::string> expected{"chart.json"};
    for (const std::string& name : c.written) expected.push_back("sheets/out/" + name);
    std::sort(expected.begin(), expected.end());
    // In the cases that list kept.svg, the good sheet is still written beside the refused one. The
    // exact list shows the refused name wrote nothing anywhere in the folder.
    EXPECT_EQ(filesUnder(folder), expected) << c.what;
    fs::remove_all(folder);
  }
}

TEST(HostileInput, ChartPathsThatAreNoFileEndInAMessage) {
  const fs::path folder = freshFolder();
  Result r = run({"--chart", folder.string()});
  EXPECT_EQ(r.status, 1);
  // The folder's shown path is followed by the fixed reason, and the whole message must match.
  EXPECT_EQ(r.err, numeric::shownText(folder.string()) + ": is a folder, not a chart file\n");
  // The missing file's name holds a terminal escape. The message only has to be safe and carry the
  // system's reason.
  r = run({"--chart", (folder / "missing\x1b[2J.json").string()});
  EXPECT_EQ(r.status, 1);
  expectSafeMessages(r.err, "a missing chart file");
  EXPECT_NE(r.err.find(": cannot be read: No such file or directory"), std::string::npos) << r.err;
  fs::remove_all(folder);
}

TEST(HostileInput, CommandLineTextsEndInAUsageMessage) {
  const std::string chain = HYPERGRID_EXAMPLES "/chain.json";  // three pairs
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {{"--chart", chain, "--fix", "485.3,612,700,800"},
       2,
       "Usage: hypergrid-calc --fix LINE,LINE: 4 readings for a chart of 3 pairs: one line number per pair\n"},
      {{"--chart", chain, "--fix", "485.3,612,700,800,900,1000,1100,1200,1300"}, 2, "9 readings for a chart of 3"},
      {{"--chart", chain, "--fix="}, 2, "Usage: hypergrid-calc --fix LINE,LINE: '' is not a line number"},
      {{"--chart", chain, "--fix", "485.3,,612"}, 2, "'' is not a line number"},
      {{"--chart", chain, "--fix", "nan,612"}, 2, "'nan' is not a line number"},
      {{"--chart", chain, "--fix", "485.3,-inf"}, 2, "'-inf' is not a line number"},
      {{"--chart", chain, "--fix", "485.3,1e999"}, 2, "'1e999' is not a line number"},
      {{"--chart", chain, "--fix", "485.3,612\x1b[2J"}, 2, "'612\uFFFD[2J' is not a line number"},
      {{"--chart", chain, "--fix", "485.3"}, 2, "a line number for each of two pairs or more"},
      // Every list option takes and refuses the same texts as --fix.
      {{"--chart", chain, "--svg", "c.svg", "--coverage", "0x10"},
       2,
       "Usage: hypergrid-calc --coverage LEVELS: '0x10' is not a number of metres"},
      {{"--chart", chain, "--svg", "c.svg", "--coverage", "5,,10"}, 2, "'' is not a number of metres"},
      {{"--chart", chain, "--svg", "c.svg", "--coverage", "10,"}, 2, "'' is not a number of metres"},
      {{"--chart", chain, "--svg", "c.svg", "--coverage", "inf"}, 2, "'inf' is not a number of metres"},
      {{"--svg="}, 2, "--svg: the file name is empty"},
      {{"--pdf="}, 2, "--pdf: the file name is empty"},
      {{"--geojson="}, 2, "--geojson: the file name is empty"},
      {{"--kml="}, 2, "--kml: the file name is empty"},
      {{"--shp="}, 2, "--shp: the file name is empty"},
      {{"--chart="}, 2, "--chart: the file name is empty"},
      {{"--svg", "same.x", "--pdf", "./same.x"},
       2,
       "Usage: hypergrid-calc: --pdf and --svg would both write same.x\n"},
      {{"--shp", "parts", "--kml", "parts.dbf"}, 2, "--kml and --shp would both write parts.dbf"},
      {{"--bogus\x1b]0;owned\x07"}, 2, "--bogus\uFFFD]0;owned\uFFFD"},
      {{"--format", "xml\r\nforged"}, 2, "xml\uFFFD\uFFFDforged"},
      {{"--pdf", "x.pdf", "--paper", "A4\x1b[31m"}, 2, "unknown paper 'A4\uFFFD[31m'"},
      {{"--format", std::string(100000, 'f')}, 2, "\u2026"},
      {{"--crs", "+proj=\u202Eutm\x1b[31m"}, 2, "Usage: hypergrid-calc --crs TEXT: "},
  };
  for (const Case& c : cases) {
    // The last argument, cut to 60 bytes, serves only as a label for failures, so the case of
    // 100000 characters does not flood the report.
    const std::string what = c.args.back().substr(0, 60);
    const Result r = run(c.args);
    EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << what << ": " << r.err.substr(0, 600);
    // A usage error prints nothing on the standard output, not even a table header.
    if (c.status == 2) {
      EXPECT_EQ(r.out, "") << what;
    }
    expectSafeMessages(r.err, what);
  }
}

// Two outputs are one file when the disk says so: a link to a file (or to a
// name not yet written), a second hard link, the folder by another way; the
// run is then refused before anything is written, for options and patterns.
TEST(HostileInput, TargetsAreComparedAsTheDiskHoldsThem) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@/" stands for the case's folder
    int status;
    std::string message;
  };
  // A list of two charts, "a" and "b". With the pattern @/{name}.svg they would write a.svg and
  // b.svg, and b.svg is a link to a.svg.
  const std::string batch = "[" + chart("\"a\"") + "," + chart("\"b\"") + "]";
  const Case cases[] = {
      {"a link to an existing file",
       {"--svg", "@/a.svg", "--pdf", "@/link-to-a.svg"},
       2,
       "Usage: hypergrid-calc: --pdf and --svg would both write @/a.svg (the same file as @/link-to-a.svg)\n"},
      {"a link to a file not yet written", {"--svg", "@/new.svg", "--pdf", "@/dangling"}, 2, "would both write"},
      {"a second hard link", {"--svg", "@/a.svg", "--kml", "@/hard.kml"}, 2, "would both write"},
      {"the folder through a link", {"--svg", "@/a.svg", "--pdf", "@/folder-link/a.svg"}, 2, "would both write"},
      {"a spelling through a folder not there", {"--svg", "@/a.svg", "--pdf", "@/none/../a.svg"}, 2, "would both"},
      {"a Shapefile's part through a link", {"--shp", "@/parts.shp", "--kml", "@/dbf-link"}, 2, "would both write"},
      {"a batch's pattern through a link",
       {"--chart", "@/chart.json", "--svg", "@/{name}.svg"},
       1,
       "hypergrid-calc: sheets 1 and 2 would both write @/b.svg (the same file as @/a.svg)\n"},
      {"two files beside a link", {"--svg", "@/one.svg", "--pdf", "@/two.pdf"}, 0, ""},
      {"the table over a drawing", {"--output", "@/a.svg", "--svg", "@/a.svg"}, 2, "--svg and --output would both"},
      {"the table through a link", {"--svg", "@/a.svg", "--output", "@/link-to-a.svg"}, 2, "would both write"},
      {"a drawing over the chart read",
       {"--chart", "@/chart.json", "--svg", "@/chart.json"},
       2,
       "--svg would write over"},
      {"the table over the chart read",
       {"--chart", "@/chart.json", "--output", "@/chart.json"},
       2,
       "--output would write over"},
      {"a Shapefile to the standard output",
       {"--shp", "-", "--output", "@/t.tsv"},
       2,
       "--shp -: a Shapefile is a set of files"},
  };
  for (const Case& c : cases) {
    const fs::path folder = freshFolder();
    // a.svg holds "kept". Each case checks it afterwards, so a write through any link, hard or
    // symbolic, would show.
    writeText(folder / "a.svg", "kept");
    writeText(folder / "chart.json", batch);
    // The link targets are relative, so they resolve inside the case's own folder.
    fs::create_symlink("a.svg", folder / "link-to-a.svg");
    // dangling points to new.pdf, which in turn points to new.svg, which does not exist. So "--pdf
    // @/dangling" reaches the same file as "--svg @/new.svg".
    fs::create_symlink("new.pdf", folder / "dangling");
    fs::create_symlink("new.svg", folder / "new.pdf");  // a chain of links
    // A hard link shares the file itself with a.svg. Only comparing what the disk holds, not the
    // spellings of the paths, can tell the two are one.
    fs::create_hard_link(folder / "a.svg", folder / "hard.kml");
    // folder-link points to the folder itself, so @/folder-link/a.svg is a.svg.
    fs::create_directory_symlink(".", folder / "folder-link");
    // --shp parts.shp also writes parts.dbf, so "--kml @/dbf-link" would reach one of the
    // Shapefile's own files.
    fs::create_symlink("parts.dbf", folder / "dbf-link");
    fs::create_symlink("a.svg", folder / "b.svg");
    // `root` ends in "/" because each "@/" is replaced whole, slash included.
    const std::string root = folder.string() + "/";
    const Result r = run(inFolder(c.args, root));
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(messageInFolder(c.message, root)), std::string::npos) << c.what << ": " << r.err;
    std::ifstream kept(folder / "a.svg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept") << c.what;
    // A refused run must not have created the end of the link chain or the Shapefile.
    if (c.status != 0) {
      EXPECT_FALSE(fs::exists(folder / "new.svg")) << c.what;
      EXPECT_FALSE(fs::exists(folder / "parts.shp")) << c.what;
    }
    fs::remove_all(folder);
  }
}

// Every output's pattern is filled for every sheet before anything is
// written, and the files it gives are checked as the options are: against
// each other, the chart and the log read, and the run's one table.
TEST(HostileInput, PatternsAreFilledForEveryOutputAndCheckedFirst) {
  struct Case {
    const char* what;
    std::vector<std::string> args;  // "@/" stands for the case's folder
    int status;
    std::string message;
    std::vector<std::string> made;  // files that must exist after the run
  };
  const Case cases[] = {
      {"a pattern over the chart read",
       {"--chart", "@/one.json", "--geojson", "@/{name}.json"},
       2,
       "Usage: hypergrid-calc: --geojson would write over @/one.json, the file --chart reads\n",
       {}},
      {"a batch's pattern over the list read",
       {"--chart", "@/list.json", "--svg", "@/{name}.json"},
       2,
       "Usage: hypergrid-calc: sheet 1's --svg would write over @/list.json, the file --chart reads\n",
       {}},
      {"a pattern over the log read",
       {"--chart", "@/log.json", "--fixes", "@/log.txt", "--svg", "@/{name}.txt"},
       2,
       "Usage: hypergrid-calc: --svg would write over @/log.txt, the file --fixes reads\n",
       {}},
      {"a batch's pattern over the table",
       {"--chart", "@/xy.json", "--svg", "@/out/{name}.svg", "--output", "@/out/x.svg"},
       2,
       "Usage: hypergrid-calc: sheet 1's --svg and --output would both write @/out/x.svg\n",
       {}},
      {"the GPX's pattern over a drawing's",
       {"--chart", "@/log.json", "--fixes", "@/log.txt", "--gpx", "@/{n}.x", "--svg", "@/{name}.x"},
       0,
       "",
       {"1.x", "log.x"}},
      {"the GPX's and the table's patterns filled",
       {"--chart", "@/log.json", "--fixes", "@/log.txt", "--gpx", "@/{name}.gpx", "--output", "@/{n}-{name}.tsv"},
       0,
       "",
       {"log.gpx", "1-log.tsv"}},
      {"one file from the GPX's pattern and a drawing's",
       {"--chart", "@/log.json", "--fixes", "@/log.txt", "--gpx", "@/{name}.x", "--svg", "@/log.x"},
       2,
       "Usage: hypergrid-calc: --svg and --gpx would both write @/log.x\n",
       {}},
      {"the table of a batch from a pattern",
       {"--chart", "@/xy.json", "--output", "@/{name}.tsv"},
       2,
       "the table of a list of charts is one file: name it without {name} or {n}\n",
       {}},
      {"a pattern without a chart", {"--svg", "@/{name}.svg"}, 2, "{name} and {n} stand for a chart's sheet", {}},
      {"a Shapefile's extension in capitals",
       {"--shp", "@/s.SHP"},
       0,
       "",
       {"s.CPG", "s.DBF", "s.PRJ", "s.SHP", "s.SHX"}},
      {"a Shapefile's capital extension over a file read",
       {"--chart", "@/S.SHX", "--shp", "@/S.SHP"},
       2,
       "--shp would write over @/S.SHX, the file --chart reads",
       {}},
      {"a slave's empty name",
       {"--chart", "@/unnamed.json"},
       1,
       "slaves[0].name: must not be empty: leave the field out for the pair's own name",
       {}},
  };
  for (const Case& c : cases) {
    const fs::path folder = freshFolder();
    // one.json is a single chart; list.json is a list of two, "list" and "b".
    writeText(folder / "one.json", chart("\"one\""));
    writeText(folder / "list.json", "[" + chart("\"list\"") + "," + chart("\"b\"") + "]");
    std::ifstream chain(HYPERGRID_EXAMPLES "/chain.json");
    std::string named(std::istreambuf_iterator<char>(chain), {});
    // The example chain's sheet name is changed to "log"; 13 is the length of "default-sheet". If
    // the example held no such text, find would give npos and replace would throw
    // std::out_of_range.
    named.replace(named.find("default-sheet"), 13, "log");
    writeText(folder / "log.json", named);
    // One fix of two readings, for the chain's --fixes log.
    writeText(folder / "log.txt", "485.3,612\n");
    writeText(folder / "xy.json", "[" + chart("\"x\"") + "," + chart("\"y\"") + "]");
    // S.SHX holds a chart, so --chart can read it while "--shp @/S.SHP" would write S.SHX among
    // its parts. The case checks that extensions are compared without regard to capitals.
    writeText(folder / "S.SHX", chart("\"s\""));
    writeText(folder / "unnamed.json",
              chart("\"u\"", R"([{"x": "5390000", "y": "4410000", "wavelength": "0.18", "name": ""}])"));
    fs::create_directory(folder / "out");
    // The snapshot is taken after all setup, so a refused run must leave the listing exactly as it
    // was.
    const std::vector<std::string> before = filesUnder(folder);
    const std::string root = folder.string() + "/";
    const Result r = run(inFolder(c.args, root));
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(messageInFolder(c.message, root)), std::string::npos) << c.what << ": " << r.err;
    if (c.status != 0) {
      EXPECT_EQ(filesUnder(folder), before) << c.what << ": nothing written";
      // The size check also catches one.json being truncated or rewritten in place, which a
      // listing of names would miss.
      EXPECT_EQ(fs::file_size(folder / "one.json"), chart("\"one\"").size()) << c.what;
    }
    // Only successful cases list files, and each listed file must exist afterwards.
    for (const std::string& made : c.made) EXPECT_TRUE(fs::exists(folder / made)) << c.what << ": " << made;
    fs::remove_all(folder);
  }
}

TEST(HostileInput, PatternsAreFilledOnceAndNamesStayInTheirFolder) {
  struct Case {
    const char* pattern;
    const char* name;
    const char* filled;
  };
  // Placeholders are filled once, from left to right, and text from the name is not scanned again.
  // "x{n}" filled for {name} stays literal while the pattern's own {n} becomes 7. In "{nam{n}e}"
  // only the inner {n} is a placeholder.
  const Case cases[] = {
      {"out/{name}.svg", "M-34", "out/M-34.svg"},
      {"out/{name}.svg", "{name}", "out/{name}.svg"},
      {"{name}{name}-{n}", "x{n}", "x{n}x{n}-7"},
      {"{nam{n}e}", "a", "{nam7e}"},
      {"plain", "a", "plain"},
  };
  // The 7 is the sheet's number, which fills {n}.
  for (const Case& c : cases) EXPECT_EQ(filledPattern(c.pattern, c.name, 7), c.filled) << c.pattern;

  // Dots inside or leading a name, spaces, Cyrillic, commas and braces are all accepted.
  for (const char* ok : {"M-34-64", "лист 1", "a..b", ".hidden", "x{name}", "M-34, west"}) {
    EXPECT_FALSE(nameRefusal(ok)) << ok;
  }
  // Refused: "." and "..", both kinds of separator, a NUL (the length 3 keeps it in the string), a
  // tab, a bidirectional mark, a line separator, invalid UTF-8, and a name of 256 bytes.
  for (const std::string& refused :
       std::vector<std::string>{"..", ".", "a/b", "/abs", "a\\b", std::string("a\0b", 3), "tab\there",
                                "bidi\u202Emark", "line\u2028sep", "\xC0\xAF", std::string(256, 'x')}) {
    EXPECT_TRUE(nameRefusal(refused)) << refused;
  }
}

TEST(HostileInput, MessagesShowTheUsersTextsThroughTheEntryRule) {
  // Without a list of paths, the control byte is replaced and the rest is kept.
  EXPECT_EQ(shownIn("Cannot write a\x1b[2Jb: No such file"), "Cannot write a\uFFFD[2Jb: No such file");
  const std::string longPath = "/tmp/" + std::string(60, 'p');
  // The listed path is cut: "/tmp/" and 60 letters, 65 characters, become its first 40 characters
  // ("/tmp/" and 35 letters) followed by an ellipsis.
  EXPECT_EQ(shownIn("Cannot write " + longPath + ": reason.", {longPath}),
            "Cannot write /tmp/" + std::string(35, 'p') + "\u2026: reason.");
  // A library's message quoting a huge text it was given is cut as a whole.
  const std::string huge(1 << 20, 'h');
  // A message of over a megabyte, not naming any listed path, is still cut to under 3100 bytes.
  EXPECT_LT(shownIn("bad: " + huge + " quoted").size(), 3100u);
  EXPECT_TRUE(shownAsIs("лист M-34"));
  // A text holding a bidirectional mark cannot be shown as it is.
  EXPECT_FALSE(shownAsIs("a\u2066b"));
}

// A standard sheet's name (as an option or a chart's "sheet") and a WKT's own
// name reach the messages only through the entry fields' rule: an escape
// cannot clear the terminal, nor a long name flood a line.
TEST(HostileInput, SheetNamesAndACrsOwnNameReachMessagesShown) {
  const fs::path folder = freshFolder();
  writeText(folder / "escape.json",
            "{\"sheet\": \"1\\u001b[2J\", \"master\": {\"x\": \"5470000\", \"y\": "
            "\"4280000\"}, \"slaves\": [" +
                kSlave + "]}");
  const std::string degree = R"(ANGLEUNIT["degree",0.0174532925199433])";
  // A geographic WKT whose own name holds an escape and a reversing mark. The message quotes that
  // name in parentheses with both replaced.
  const std::string evilCrs =
      "GEOGCRS[\"evil\x1b[2J\u202E\",DATUM[\"WGS 84\",ELLIPSOID[\"WGS 84\",6378137,298.257223563]],"
      "CS[ellipsoidal,2],AXIS[\"lat\",north," +
      degree + "],AXIS[\"lon\",east," + degree + "]]";
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {"an escape in --sheet", {"--sheet", "1\x1b[2J"}, "'1\uFFFD[2J'"},
      {"a name of 10 000 characters", {"--sheet", std::string(10000, 'M')}, "'" + std::string(40, 'M') + "\u2026'"},
      {"an escape in a chart's sheet", {"--chart", (folder / "escape.json").string()}, "'1\uFFFD[2J'"},
      {"a WKT's own name", {"--crs", evilCrs}, "(evil\uFFFD[2J\uFFFD)"},
  };
  for (const auto& c : cases) {
    const Result r = run(c.args);
    EXPECT_NE(r.status, 0) << c.what;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << c.what << ": " << r.err;
    // The whole of the messages stays under 2000 bytes, even for the name of 10000 characters.
    EXPECT_LT(r.err.size(), 2000u) << c.what;
    expectSafeMessages(r.err, c.what);
  }
  fs::remove_all(folder);
}

// The readings' rows in each format: tsv and csv alike, json one document
// that a JSON reader takes, and every number the same whatever the locale.
TEST(HostileInput, FixesInEachFormatAndLocale) {
  const std::string chain = HYPERGRID_EXAMPLES "/chain.json";
  const std::vector<std::string> fix = {"--chart", chain, "--fix", "485.3,612", "--lonlat"};
  // The fix is run with --lonlat in the given format, and the standard output is returned.
  const auto withFormat = [&](const char* format) {
    std::vector<std::string> args = fix;
    args.push_back(std::string("--format=") + format);
    const Result r = run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  };
  const std::string tsv = withFormat("tsv"), csv = withFormat("csv"), json = withFormat("json");
  // The csv must equal the tsv with each tab turned into a comma. This holds only while no field
  // needs quoting.
  std::string commas = tsv;
  for (char& c : commas) c = c == '\t' ? ',' : c;
  EXPECT_EQ(csv, commas);
  const auto doc = nlohmann::json::parse(json);
  // The document has exactly one key, "fixes", and holds one fix.
  ASSERT_EQ(doc.size(), 1u);
  ASSERT_EQ(doc["fixes"].size(), 1u);
  const auto& first = doc["fixes"][0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.items()) {
    keys.push_back(key);
    EXPECT_TRUE(value.is_number()) << key;
  }
  std::sort(keys.begin(), keys.end());
  // The json keys are lower case x and y, where the table's header writes X and Y. lat and lon are
  // present because of --lonlat.
  EXPECT_EQ(keys, (std::vector<std::string>{"angle_deg", "drms2_m", "east_cm", "lat", "lon", "north_cm", "x", "y"}));
  std::istringstream rows(tsv);
  std::string header, row;
  std::getline(rows, header);
  std::getline(rows, row);
  // The row opens with the fix number 1 and a tab, so from byte 2 on it parses as X. The tolerance
  // allows for the table's rounding.
  EXPECT_TRUE(row.starts_with("1\t")) << row;
  EXPECT_NEAR(std::stod(row.substr(2)), first["x"].get<double>(), 5e-4);

  // Without --lonlat no lat and lon, in any format.
  const Result plain = run({"--chart", chain, "--fix", "485.3,612", "--format=json"});
  EXPECT_FALSE(nlohmann::json::parse(plain.out)["fixes"][0].contains("lat"));

  // setlocale may return storage that a later call overwrites, so the current locale's name is
  // copied into `kept` before any change.
  const char* const before = std::setlocale(LC_ALL, nullptr);
  const std::string kept = before ? before : "C";
  for (const char* locale : {"de_DE.UTF-8", "ru_RU.UTF-8"}) {
    // A locale not installed on the machine is skipped. Both named locales write a comma as the
    // decimal separator, which would change the numbers if the output followed the locale.
    if (!std::setlocale(LC_ALL, locale)) continue;
    EXPECT_EQ(withFormat("tsv"), tsv) << locale;
    EXPECT_EQ(withFormat("json"), json) << locale;
  }
  // The saved locale is restored so later tests run as before.
  std::setlocale(LC_ALL, kept.c_str());
}

TEST(HostileInput, FixesOfABatchNameTheirSheets) {
  const fs::path folder = freshFolder();
  const fs::path file = folder / "batch.json";
  const std::string two = "[" + kSlave + R"(,{"x": "5640000", "y": "4450000", "wavelength": "0.18"}])";
  // The first sheet's name holds a comma and quotes, written as JSON escapes. The middle sheet has
  // only one pair.
  writeText(file, "[" + chart("\"M-34, \\\"west\\\"\"", two) + "," + chart("\"one pair\"") + "," +
                      chart("\"east\"", two) + "]");
  Result r = run({"--chart", file.string(), "--fix", "485.3,612", "--format=csv"});
  // Two readings for a sheet of one pair are a usage error for the whole batch, and the message
  // names that sheet.
  EXPECT_EQ(r.status, 2);  // the second sheet has one pair
  EXPECT_NE(r.err.find("2 readings for sheet one pair, a chart of 1 pair"), std::string::npos) << r.err;

  writeText(file, "[" + chart("\"M-34, \\\"west\\\"\"", two) + "," + chart("\"east\"", two) + "]");
  r = run({"--chart", file.string(), "--fix", "485.3,612", "--format=csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  // With several sheets, a "sheet" column comes first. Its field is quoted with the inner quotes
  // doubled.
  EXPECT_TRUE(r.out.starts_with("sheet,fix,X,Y,north_cm,east_cm,drms2_m,angle_deg\n\"M-34, \"\"west\"\"\",1,"))
      << r.out;
  EXPECT_NE(r.out.find("\neast,1,"), std::string::npos) << r.out;
  r = run({"--chart", file.string(), "--fix", "485.3,612", "--format=json"});
  const auto doc = nlohmann::json::parse(r.out);
  ASSERT_EQ(doc["fixes"].size(), 2u);
  EXPECT_EQ(doc["fixes"][0]["sheet"], "M-34, \"west\"");
  EXPECT_EQ(doc["fixes"][1]["sheet"], "east");
  fs::remove_all(folder);
}

TEST(HostileInput, TheModelsComparisonInEachFormat) {
  const Result tsv = run({"--compare"});
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  EXPECT_TRUE(tsv.out.starts_with("line\tmetres\tpaper_mm\tX\tY\n")) << tsv.out.substr(0, 100);
  // In tsv the summary line goes to the error stream; in json it becomes the "largest" object, and
  // the error stream stays empty.
  EXPECT_TRUE(tsv.err.starts_with("Largest difference: ")) << tsv.err;

  const Result csv = run({"--compare", "--format=csv"});
  std::string commas = tsv.out;
  for (char& c : commas) c = c == '\t' ? ',' : c;
  EXPECT_EQ(csv.out, commas);
  EXPECT_EQ(csv.err, tsv.err);

  const Result json = run({"--compare", "--format=json"});
  ASSERT_EQ(json.status, 0);
  EXPECT_EQ(json.err, "");
  const auto doc = nlohmann::json::parse(json.out);
  std::istringstream rows(tsv.out);
  std::string row;
  std::getline(rows, row);
  std::size_t i = 0;
  double largest = 0;
  const char* const keys[] = {"line", "metres", "paper_mm", "x", "y"};
  // The json's numbers are the table's, field by field.
  const auto sameRow = [&](const std::vector<double>& fields, const nlohmann::json& object) {
    ASSERT_EQ(fields.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(object[keys[k]].get<double>(), fields[k]) << keys[k];
  };
  for (; std::getline(rows, row); ++i) {
    std::vector<double> fields;
    std::istringstream values(row);
    // Each row is read as numbers; `values >> v` stops at the first field that is not a number.
    for (double v; values >> v;) fields.push_back(v);
    sameRow(fields, doc["lines"].at(i));
    // Column 1 is the metres, so `largest` is the largest ground difference.
    largest = std::max(largest, fields[1]);
  }
  EXPECT_EQ(doc["lines"].size(), i);
  EXPECT_EQ(doc["largest"]["metres"].get<double>(), largest);
  // The largest of the messages: "Largest difference: M m on the ground, P mm
  // on paper, line G at X x Y y".
  std::vector<double> sentence;
  std::istringstream words(tsv.err);
  for (std::string word; words >> word;) {
    if (word.ends_with(',')) word.pop_back();
    // Only words opening with a digit or '-' are numbers. After the trailing commas are stripped,
    // the sentence gives five: M, P, G, X and Y.
    if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-')) {
      sentence.push_back(std::stod(word));
    }
  }
  ASSERT_EQ(sentence.size(), 5u) << tsv.err;
  // The five numbers are reordered to the keys' order: the line G from sentence[2], the metres M
  // from sentence[0], then P, X and Y.
  sameRow({sentence[2], sentence[0], sentence[1], sentence[3], sentence[4]}, doc["largest"]);

  // A failed comparison is still one document, with the message.
  const Result failed = run({"--compare", "--format=json", "--wavelength=0"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.err, "Floating point division by zero.\n");
  const auto failure = nlohmann::json::parse(failed.out);
  EXPECT_EQ(failure["error"], "Floating point division by zero.");
  EXPECT_TRUE(failure["lines"].empty());
}

// A text inside XML keeps only the characters XML allows: the rest, and bytes
// that are no UTF-8, become U+FFFD; markup is escaped.
TEST(HostileInput, XmlTextsHoldOnlyWhatXmlAllows) {
  // Tab, newline and CR are kept because XML allows them. DEL, NEL, the two noncharacters, an
  // encoded surrogate and a cut sequence are each replaced. The overlong form gives one
  // replacement per byte. A four-byte character is kept.
  const std::pair<std::string, std::string> cases[] = {
      {"Pulkovo 1942", "Pulkovo 1942"},
      {"a<b & \"c\">", "a&lt;b &amp; &quot;c&quot;&gt;"},
      {"esc\x1b[31m bel\x07", "esc\uFFFD[31m bel\uFFFD"},
      {"tab\tline\ncr\r", "tab\tline\ncr\r"},
      {"del\x7F nel\u0085", "del\uFFFD nel\uFFFD"},
      {"\uFFFE\uFFFF", "\uFFFD\uFFFD"},
      {"surrogate \xED\xA0\x80", "surrogate \uFFFD"},
      {"cut \xD0", "cut \uFFFD"},
      {"overlong \xC0\xAF", "overlong \uFFFD\uFFFD"},
      {"лист \U0001F5FA", "лист \U0001F5FA"},
  };
  for (const auto& [text, xml] : cases) EXPECT_EQ(output::xmlText(text), xml) << text;
  std::string document = "<t>a\x1b</t>";
  // keepXmlCharacters works in place on a whole document. It replaces the character but leaves the
  // markup as it is.
  output::keepXmlCharacters(document);
  EXPECT_EQ(document, "<t>a\uFFFD</t>");
}

TEST(HostileInput, CsvFieldsFollowRfc4180) {
  // A field is quoted only when it holds a comma, a quote, a line feed or a CR, and inner quotes
  // are doubled. The empty text stays empty, without quotes.
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "plain"},
      {"M-34, west", "\"M-34, west\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"", ""},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(csvField(text), field) << text;
}

}  // namespace
}  // namespace hg::cli
