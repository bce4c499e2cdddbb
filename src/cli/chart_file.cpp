/*
 * Turns a chart file, a JSON document holding one chart object or an array of them, into
 * ChartInput values. Every field is checked as it is read, and the first bad one throws a
 * ChartFileError naming the file and the field's dotted path. Reader holds the path as shown and
 * builds those messages. readCharts opens the file or standard input and converts each array
 * element as soon as it is complete. ChartInput::entries then gives one chart and one slave as the
 * window's ten entry texts.
 */
#include "cli/chart_file.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "cli/file_patterns.h"
#include "cli/shown_texts.h"
#include "numeric/faults.h"
#include "geometry/nomenclature.h"
#include "numeric/text.h"
#include "output/points_table.h"

namespace hg::cli {

namespace {

using nlohmann::json;

class Reader {
 public:
  // Messages name "-" as standard input. Any other path goes through shownText before it appears
  // in them.
  explicit Reader(const std::string& path) : path_(path == "-" ? "standard input" : numeric::shownText(path)) {}

  [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
    throw ChartFileError(path_ + ": " + field + ": " + problem);
  }
  [[noreturn]] void fail(const std::string& problem) const { throw ChartFileError(path_ + ": " + problem); }

  // A text field; a number text is checked as the window converts it.
  std::string text(const json& object, const std::string& where, const char* key, bool number,
                   bool required = true) const {
    // The field's path in messages: where "slaves[2]" and key "x" give "slaves[2].x", and an empty
    // where gives just "x".
    const std::string field = where.empty() ? key : where + "." + key;
    // A value that is not an object counts as having no fields. An optional field that is missing
    // reads as empty text, the same as an empty string.
    if (!object.is_object() || !object.contains(key)) {
      if (required) fail(field, "missing");
      return {};
    }
    const json& value = object.at(key);
    // Even numbers must be JSON strings. A bare 5 is refused, so every number goes through the
    // same parseFloat check.
    if (!value.is_string()) fail(field, "must be a text as typed in the window, in quotes");
    const std::string t = value.get<std::string>();
    if (number && !numeric::parseFloat(t))
      fail(field, "'" + numeric::shownText(t) + "' is not a valid floating point value");
    return t;
  }

  // A sheet's or slave's name, which the tables write as a column.
  std::string name(const json& object, const std::string& where) const {
    const std::string t = text(object, where, "name", false, false);
    // An empty refusal means the name is accepted. The name itself is optional and may be empty.
    if (const std::string refusal = output::tableNameRefusal(t); !refusal.empty()) {
      fail(where.empty() ? "name" : where + ".name", refusal);
    }
    return t;
  }

  ChartInput chart(const json& c, const std::string& where) const {
    if (!c.is_object()) fail(where.empty() ? "chart" : where, "must be an object");
    ChartInput input;
    input.name = name(c, where);
    const std::string sheet = where.empty() ? "sheet" : where + ".sheet";
    if (!c.contains("sheet")) fail(sheet, "missing");
    // A string names the sheet by nomenclature, and its parsed name is what is kept. A chart with
    // no name of its own takes that sheet name. Otherwise the sheet is an object of five edge
    // texts.
    if (c.at("sheet").is_string()) {
      try {
        input.sheetName = geometry::parseSheetName(c.at("sheet").get<std::string>()).name;
      } catch (const geometry::NomenclatureError& e) {
        fail(sheet, e.what());
      }
      if (input.name.empty()) input.name = input.sheetName;
    } else {
      // The order fixes the indices that entries() reads back: 0 is North, 1 South, 2 West, 3 East
      // and 4 Scale.
      const char* const edges[] = {"north", "south", "west", "east", "scale"};
      for (std::size_t i = 0; i < input.sheet.size(); ++i)
        input.sheet[i] = text(c.at("sheet"), sheet, edges[i], true);
    }
    input.crs = text(c, where, "crs", false, false);
    const std::string master = where.empty() ? "master" : where + ".master";
    if (!c.contains("master")) fail(master, "missing");
    input.masterX = text(c.at("master"), master, "x", true);
    input.masterY = text(c.at("master"), master, "y", true);
    const std::string slaves = where.empty() ? "slaves" : where + ".slaves";
    // The slaves must be a non-empty array of at most kMostSlaves elements. An empty array, a
    // missing key and any other type all give the same message.
    if (!c.contains("slaves") || !c.at("slaves").is_array() || c.at("slaves").empty()) {
      fail(slaves, "must list at least one slave");
    }
    if (c.at("slaves").size() > kMostSlaves) {
      fail(slaves, "lists " + std::to_string(c.at("slaves").size()) + " slaves; a chart holds at most " +
                       std::to_string(kMostSlaves));
    }
    for (std::size_t n = 0; n < c.at("slaves").size(); ++n) {
      const json& s = c.at("slaves").at(n);
      const std::string slave = slaves + "[" + std::to_string(n) + "]";
      input.slaves.push_back({text(s, slave, "x", true), text(s, slave, "y", true),
                              text(s, slave, "wavelength", true), name(s, slave),
                              text(s, slave, "colour", false, false)});
      const std::string& colour = input.slaves.back().colour;
      // An optional colour must be "#" and six hexadecimal digits in either case. "#D01c1C"
      // passes; "#d01c1", "d01c1cc" and "#d01c1g" fail.
      if (!colour.empty() && (colour.size() != 7 || colour[0] != '#' ||
                              colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)) {
        fail(slave + ".colour", "'" + numeric::shownText(colour) + "' is not a colour like \"#d01c1c\"");
      }
    }
    return input;
  }

 private:
  std::string path_;
};

}  // namespace

grid::EntryTexts ChartInput::entries(std::size_t n) const {
  using grid::Entry;
  // at() throws std::out_of_range for any n from slaves.size() on.
  const SlaveInput& s = slaves.at(n);
  grid::EntryTexts texts;
  texts[Entry::North] = sheet[0];
  texts[Entry::South] = sheet[1];
  texts[Entry::West] = sheet[2];
  texts[Entry::East] = sheet[3];
  texts[Entry::Scale] = sheet[4];
  texts[Entry::Xa] = masterX;
  texts[Entry::Ya] = masterY;
  texts[Entry::Xb] = s.x;
  texts[Entry::Yb] = s.y;
  texts[Entry::Wavelength] = s.wavelength;
  return texts;
}

std::vector<ChartInput> readCharts(const std::string& path) {
  const Reader reader(path);
  // "-" is the standard input.
  const bool standardInput = path == "-";
  std::ifstream named;
  if (!standardInput) {
    std::error_code error;
    // A folder is refused before the open is tried. The error code keeps the check from throwing,
    // and a check that fails treats the path as not a folder.
    if (std::filesystem::is_directory(utf8Path(path), error)) reader.fail("is a folder, not a chart file");
    named.open(utf8Path(path), std::ios::binary);
    // errno, left by the failed open, supplies the reason in the message.
    if (!named) reader.fail(std::string("cannot be read: ") + std::strerror(errno));
  }
  std::istream& file = standardInput ? std::cin : named;
  // A list of charts is read one chart at a time: each is taken as it is
  // complete and its JSON let go, so a batch of any length is held only as
  // its entries' texts.
  std::vector<ChartInput> charts;
  bool list = false;
  // An array at depth 0 marks a list. At depth 1 a finished element (an object's end, an array's
  // end or a plain value) is converted at once. Returning false then drops it from the document,
  // and every other event is kept. A non-object element fails inside chart() as "[n]: must be an
  // object".
  const json::parser_callback_t takeChart = [&](int depth, json::parse_event_t event, json& parsed) {
    if (depth == 0 && event == json::parse_event_t::array_start) list = true;
    if (!list || depth != 1) return true;
    if (event != json::parse_event_t::object_end && event != json::parse_event_t::array_end &&
        event != json::parse_event_t::value) {
      return true;
    }
    // The element's index comes from the charts taken so far, so messages read "[0].master.x" and
    // so on.
    charts.push_back(reader.chart(parsed, "[" + std::to_string(charts.size()) + "]"));
    return false;
  };
  json document;
  try {
    document = json::parse(file, takeChart);
  } catch (const json::exception& e) {
    reader.fail("not JSON: " + shownIn(e.what()));
  } catch (const ChartFileError&) {
    // A field's error from the callback passes through unchanged instead of being reported as a
    // read failure.
    throw;
  } catch (const std::exception& e) {  // the stream's read failing part-way
    reader.fail("cannot be read: " + shownIn(e.what()));
  }
  // For a list, the callback has already taken every chart, and an empty array is refused.
  // Otherwise the whole document is one chart whose fields carry no prefix, such as "master.x".
  if (list) {
    if (charts.empty()) reader.fail("lists no chart");
  } else {
    charts.push_back(reader.chart(document, ""));
  }
  return charts;
}

}  // namespace hg::cli
