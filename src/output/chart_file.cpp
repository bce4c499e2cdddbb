// SPDX-License-Identifier: MIT
#include "output/chart_file.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "geometry/chart.h"
#include "geometry/nomenclature.h"
#include "geometry/position_fix.h"
#include "numeric/faults.h"
#include "numeric/text.h"
#include "output/points_table.h"
#include "output/shown_texts.h"

namespace hg::output {

namespace {

using nlohmann::json;
using Kind = ChartFileError::Kind;

class Reader {
 public:
  explicit Reader(const std::string& path) : path_(path == "-" ? "standard input" : numeric::shownText(path)) {}

  [[noreturn]] void fail(const std::string& field, const std::string& problem, Kind kind = Kind::Other,
                         const std::string& detail = {}) const {
    throw ChartFileError(path_ + ": " + field + ": " + problem, kind, path_, field, detail);
  }
  [[noreturn]] void fail(const std::string& problem, Kind kind, const std::string& detail = {}) const {
    throw ChartFileError(path_ + ": " + problem, kind, path_, {}, detail);
  }

  // A text field; a number text is checked as the window converts it.
  std::string text(const json& object, const std::string& where, const char* key, bool number,
                   bool required = true) const {
    const std::string field = where.empty() ? key : where + "." + key;
    if (!object.is_object() || !object.contains(key)) {
      if (required) fail(field, "missing", Kind::Missing);
      return {};
    }
    const json& value = object.at(key);
    if (!value.is_string()) fail(field, "must be a text as typed in the window, in quotes", Kind::NotText);
    const std::string t = value.get<std::string>();
    if (number && !numeric::parseFloat(t)) {
      fail(field, "'" + numeric::shownText(t) + "' is not a valid floating point value", Kind::NotNumber,
           numeric::shownText(t));
    }
    return t;
  }

  // A sheet's or slave's name, which the tables write as a column.
  std::string name(const json& object, const std::string& where) const {
    const std::string t = text(object, where, "name", false, false);
    if (const std::string refusal = output::tableNameRefusal(t); !refusal.empty()) {
      fail(where.empty() ? "name" : where + ".name", refusal, Kind::BadName, refusal);
    }
    return t;
  }

  // The fixes kept with a chart of `pairs` pairs.
  std::vector<FixInput> fixes(const json& c, const std::string& where, std::size_t pairs) const {
    const std::string field = where.empty() ? "fixes" : where + ".fixes";
    if (!c.contains("fixes")) return {};
    const json& list = c.at("fixes");
    if (!list.is_array()) fail(field, "must be a list of fixes", Kind::BadFixes);
    if (list.size() > kMostFixes) {
      fail(field,
           "lists " + std::to_string(list.size()) + " fixes; a chart keeps at most " + std::to_string(kMostFixes),
           Kind::TooManyFixes, std::to_string(list.size()));
    }
    std::vector<FixInput> fixes;
    for (std::size_t n = 0; n < list.size(); ++n) {
      const std::string fix = field + "[" + std::to_string(n) + "]";
      const json& f = list.at(n);
      if (!f.is_object()) fail(fix, "must be an object", Kind::NotObject);
      const std::string readings = fix + ".readings";
      if (!f.contains("readings") || !f.at("readings").is_array() || f.at("readings").size() < 2 ||
          f.at("readings").size() > pairs) {
        fail(readings, "must list a reading for each of two pairs or more of the chart", Kind::BadReadings);
      }
      FixInput input;
      for (std::size_t r = 0; r < f.at("readings").size(); ++r) {
        const json& value = f.at("readings").at(r);
        const std::string reading = readings + "[" + std::to_string(r) + "]";
        if (!value.is_string()) fail(reading, "must be a text as typed in the window, in quotes", Kind::NotText);
        const std::string t = value.get<std::string>();
        if (!geometry::readingValue(t)) {
          fail(reading, "'" + numeric::shownText(t) + "' is not a line number (a number such as 485.3)",
               Kind::NotReading, numeric::shownText(t));
        }
        input.readings.push_back(t);
      }
      const std::string model = text(f, fix, "model", false, false);
      if (!model.empty() && model != "plane" && model != "ellipsoid") {
        fail(fix + ".model", "'" + numeric::shownText(model) + "' is not \"plane\" or \"ellipsoid\"", Kind::BadModel,
             numeric::shownText(model));
      }
      if (!model.empty()) input.lattice = *geometry::modelNamed(model);
      fixes.push_back(std::move(input));
    }
    return fixes;
  }

  ChartInput chart(const json& c, const std::string& where) const {
    if (!c.is_object()) fail(where.empty() ? "chart" : where, "must be an object", Kind::NotObject);
    ChartInput input;
    input.name = name(c, where);
    const std::string sheet = where.empty() ? "sheet" : where + ".sheet";
    if (!c.contains("sheet")) fail(sheet, "missing", Kind::Missing);
    if (c.at("sheet").is_string()) {
      try {
        input.sheetName = geometry::parseSheetName(c.at("sheet").get<std::string>()).name;
      } catch (const geometry::NomenclatureError& e) {
        fail(sheet, e.what(), Kind::BadSheet, e.what());
      }
      if (input.name.empty()) input.name = input.sheetName;
    } else {
      const char* const edges[] = {"north", "south", "west", "east", "scale"};
      for (std::size_t i = 0; i < input.edgesAndScale.size(); ++i)
        input.edgesAndScale[i] = text(c.at("sheet"), sheet, edges[i], true);
    }
    input.crs = text(c, where, "crs", false, false);
    const std::string master = where.empty() ? "master" : where + ".master";
    if (!c.contains("master")) fail(master, "missing", Kind::Missing);
    input.masterX = text(c.at("master"), master, "x", true);
    input.masterY = text(c.at("master"), master, "y", true);
    const std::string slaves = where.empty() ? "slaves" : where + ".slaves";
    if (!c.contains("slaves") || !c.at("slaves").is_array() || c.at("slaves").empty()) {
      fail(slaves, "must list at least one slave", Kind::NoSlave);
    }
    if (c.at("slaves").size() > kMostSlaves) {
      fail(slaves,
           "lists " + std::to_string(c.at("slaves").size()) + " slaves; a chart holds at most " +
               std::to_string(kMostSlaves),
           Kind::TooManySlaves, std::to_string(c.at("slaves").size()));
    }
    for (std::size_t n = 0; n < c.at("slaves").size(); ++n) {
      const json& s = c.at("slaves").at(n);
      const std::string slave = slaves + "[" + std::to_string(n) + "]";
      input.slaves.push_back({text(s, slave, "x", true), text(s, slave, "y", true),
                              text(s, slave, "wavelength", true), name(s, slave),
                              text(s, slave, "colour", false, false)});
      const std::string& colour = input.slaves.back().colour;
      if (!colour.empty() && (colour.size() != 7 || colour[0] != '#' ||
                              colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)) {
        fail(slave + ".colour", "'" + numeric::shownText(colour) + "' is not a colour like \"#d01c1c\"",
             Kind::BadColour, numeric::shownText(colour));
      }
    }
    refuseSameNames(input, slaves);
    input.fixes = fixes(c, where, input.slaves.size());
    return input;
  }

 private:
  // Two slaves of one name cannot be told apart in the outputs, nor two whose
  // names agree as far as a Shapefile's field keeps them.
  void refuseSameNames(const ChartInput& input, const std::string& slaves) const {
    const auto named = [&input](std::size_t n) {
      return input.slaves[n].name.empty() ? geometry::slaveName(n) : input.slaves[n].name;
    };
    const auto cut = [](std::string_view name) {
      constexpr std::size_t kFieldBytes = 254;  // a Shapefile's text field
      if (name.size() <= kFieldBytes) return name;
      std::size_t end = kFieldBytes;
      while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
      return name.substr(0, end);
    };
    for (std::size_t a = 0; a < input.slaves.size(); ++a) {
      for (std::size_t b = a + 1; b < input.slaves.size(); ++b) {
        const std::string first = named(a), second = named(b);
        const std::string pair = "slaves " + std::to_string(a) + " and " + std::to_string(b);
        if (first == second) {
          const std::string why = pair + " are both named '" + numeric::shownText(first) +
                                  "': their lines could not be told apart";
          fail(slaves, why, Kind::BadName, why);
        }
        if (cut(first) == cut(second)) {
          const std::string why = pair +
                                  " have names that agree in their first 254 bytes, all that a Shapefile keeps";
          fail(slaves, why, Kind::BadName, why);
        }
      }
    }
  }

  std::string path_;
};

// A UTF-8 file name as the file system's path, on every system.
std::filesystem::path utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

grid::EntryTexts ChartInput::entries(std::size_t n) const {
  using grid::Entry;
  const SlaveInput& s = slaves.at(n);
  grid::EntryTexts texts;
  texts[Entry::North] = edgesAndScale[0];
  texts[Entry::South] = edgesAndScale[1];
  texts[Entry::West] = edgesAndScale[2];
  texts[Entry::East] = edgesAndScale[3];
  texts[Entry::Scale] = edgesAndScale[4];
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
    if (std::filesystem::is_directory(utf8Path(path), error))
      reader.fail("is a folder, not a chart file", Kind::Folder);
    named.open(utf8Path(path), std::ios::binary);
    if (!named) {
      const std::string reason = std::strerror(errno);
      reader.fail("cannot be read: " + reason, Kind::Unreadable, reason);
    }
  }
  std::istream& file = standardInput ? std::cin : named;
  // A list of charts is read one chart at a time: each is taken as it is
  // complete and its JSON let go, so a batch of any length is held only as
  // its entries' texts.
  std::vector<ChartInput> charts;
  bool list = false;
  const json::parser_callback_t takeChart = [&](int depth, json::parse_event_t event, json& parsed) {
    if (depth == 0 && event == json::parse_event_t::array_start) list = true;
    if (!list || depth != 1) return true;
    if (event != json::parse_event_t::object_end && event != json::parse_event_t::array_end &&
        event != json::parse_event_t::value) {
      return true;
    }
    charts.push_back(reader.chart(parsed, "[" + std::to_string(charts.size()) + "]"));
    return false;
  };
  json document;
  try {
    document = json::parse(file, takeChart);
  } catch (const json::exception& e) {
    const std::string reason = shownIn(e.what());
    reader.fail("not JSON: " + reason, Kind::NotJson, reason);
  } catch (const ChartFileError&) {
    throw;
  } catch (const std::exception& e) {  // the stream's read failing part-way
    const std::string reason = shownIn(e.what());
    reader.fail("cannot be read: " + reason, Kind::Unreadable, reason);
  }
  if (list) {
    if (charts.empty()) reader.fail("lists no chart", Kind::NoChart);
  } else {
    charts.push_back(reader.chart(document, ""));
  }
  return charts;
}

std::string chartText(const ChartInput& chart) {
  using ordered = nlohmann::ordered_json;
  ordered c = ordered::object();
  if (!chart.name.empty() && chart.name != chart.sheetName) c["name"] = chart.name;
  if (!chart.sheetName.empty()) {
    c["sheet"] = chart.sheetName;
  } else {
    c["sheet"] = ordered{{"north", chart.edgesAndScale[0]},
                         {"south", chart.edgesAndScale[1]},
                         {"west", chart.edgesAndScale[2]},
                         {"east", chart.edgesAndScale[3]},
                         {"scale", chart.edgesAndScale[4]}};
  }
  if (!chart.crs.empty()) c["crs"] = chart.crs;
  c["master"] = ordered{{"x", chart.masterX}, {"y", chart.masterY}};
  ordered slaves = ordered::array();
  for (const SlaveInput& s : chart.slaves) {
    ordered slave{{"x", s.x}, {"y", s.y}, {"wavelength", s.wavelength}};
    if (!s.name.empty()) slave["name"] = s.name;
    if (!s.colour.empty()) slave["colour"] = s.colour;
    slaves.push_back(std::move(slave));
  }
  c["slaves"] = std::move(slaves);
  if (!chart.fixes.empty()) {
    ordered fixes = ordered::array();
    for (const FixInput& f : chart.fixes) {
      fixes.push_back(ordered{{"readings", f.readings}, {"model", geometry::modelName(f.lattice)}});
    }
    c["fixes"] = std::move(fixes);
  }
  // Invalid UTF-8 (which no chart read or typed holds) is written as U+FFFD.
  return c.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace hg::output
