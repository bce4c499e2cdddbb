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

// Reader turns parsed JSON into ChartInput values and checks every field on the way. Each refusal
// goes through fail(), which never returns and throws a ChartFileError naming the file and the
// field's path. path_ is the form used inside messages; shownPath_ is the plain text the error
// carries.
class Reader {
 public:
  // "-" means standard input: the message argument is then a fixed failure text rather than a
  // quoted path, and the shown path is "standard input".
  explicit Reader(const std::string& path)
      : path_(path == "-" ? FailureArgument(Failure(FailureCode::ChartStandardInput))
                          : FailureArgument(Quoted(path))),
        shownPath_(path == "-" ? "standard input" : Quoted(path).text()) {}

  // A field's failure wraps the problem with the file and field. When no detail is given and the
  // kind is BadName, the problem's English text becomes the detail. For example, name() passes
  // checkTableName's failure with no detail, so that failure's text is the detail.
  [[noreturn]] void fail(const std::string& field, Failure problem, Kind kind = Kind::Other,
                         const std::string& detail = {}) const {
    const std::string english = problem.english();
    throw ChartFileError(Failure(FailureCode::ChartFieldFailure, {path_, FailureArgument::own(field), problem}),
                         kind, shownPath_, field, detail.empty() && kind == Kind::BadName ? english : detail);
  }
  // A failure of the whole file rather than of one field: it carries an empty field name.
  [[noreturn]] void fail(Failure problem, Kind kind, const std::string& detail = {}) const {
    throw ChartFileError(Failure(FailureCode::ChartFileFailure, {path_, problem}), kind, shownPath_, {}, detail);
  }

  // A text field; a number text is checked as the window converts it.
  std::string text(const json& object, const std::string& where, const char* key, bool number,
                   bool required = true) const {
    // The field path joins the caller's path and the key, e.g. where "[2].slaves[0]" and key "x"
    // give "[2].slaves[0].x"; at the top level it is the key alone.
    const std::string field = where.empty() ? key : where + "." + key;
    // A value that is not an object counts as lacking every key. So a non-object "sheet" or
    // "master" fails on its first required key (e.g. "sheet.north", Missing). A missing optional
    // field comes back as the empty text.
    if (!object.is_object() || !object.contains(key)) {
      if (required) fail(field, Failure(FailureCode::ChartFieldMissing), Kind::Missing);
      return {};
    }
    const json& value = object.at(key);
    if (!value.is_string()) fail(field, Failure(FailureCode::ChartFieldNotText), Kind::NotText);
    const std::string t = value.get<std::string>();
    // The text is only checked here and is returned as written; the conversion itself happens
    // later.
    if (number && !numeric::parseFloat(t)) {
      fail(field, Failure(FailureCode::ChartFieldNotNumber, {Quoted(t)}), Kind::NotNumber, Quoted(t).text());
    }
    return t;
  }

  // A sheet's or slave's name, which the tables write as a column.
  std::string name(const json& object, const std::string& where) const {
    // The name is optional, so an absent name and an empty one both reach here as "".
    const std::string t = text(object, where, "name", false, false);
    // A slave without a name takes its own (ВЩ1, ВЩ2 …) when the field is left
    // out; an empty one would name its lines and columns nothing.
    if (t.empty() && object.contains("name") && where.find("slaves[") != std::string::npos)
      fail(where + ".name", Failure(FailureCode::ChartSlaveNameEmpty), Kind::BadName);
    // Every name, empty or not, also goes through checkTableName; its failure is reported as
    // BadName.
    if (const Outcome<void> taken = output::checkTableName(t); !taken) {
      fail(where.empty() ? "name" : where + ".name", taken.failure(), Kind::BadName);
    }
    return t;
  }

  // The fixes kept with a chart of `pairs` pairs.
  std::vector<FixInput> fixes(const json& c, const std::string& where, std::size_t pairs) const {
    const std::string field = where.empty() ? "fixes" : where + ".fixes";
    // Fixes are optional: without the key the chart keeps none.
    if (!c.contains("fixes")) return {};
    const json& list = c.at("fixes");
    if (!list.is_array()) fail(field, Failure(FailureCode::ChartBadFixes), Kind::BadFixes);
    // More than kMostFixes entries are refused before any entry is read; the detail is the count
    // found.
    if (list.size() > kMostFixes) {
      fail(field,
           Failure(FailureCode::ChartTooManyFixes,
                   {static_cast<long long>(list.size()), static_cast<long long>(kMostFixes)}),
           Kind::TooManyFixes, std::to_string(list.size()));
    }
    std::vector<FixInput> fixes;
    for (std::size_t n = 0; n < list.size(); ++n) {
      const std::string fix = field + "[" + std::to_string(n) + "]";
      const json& f = list.at(n);
      if (!f.is_object()) fail(fix, Failure(FailureCode::ChartNotObject), Kind::NotObject);
      const std::string readings = fix + ".readings";
      // A fix needs between 2 readings and one per slave. With 3 slaves, 2 or 3 readings pass; 1
      // or 4 are refused.
      if (!f.contains("readings") || !f.at("readings").is_array() || f.at("readings").size() < 2 ||
          f.at("readings").size() > pairs) {
        fail(readings, Failure(FailureCode::ChartBadReadings), Kind::BadReadings);
      }
      FixInput input;
      for (std::size_t r = 0; r < f.at("readings").size(); ++r) {
        const json& value = f.at("readings").at(r);
        const std::string reading = readings + "[" + std::to_string(r) + "]";
        if (!value.is_string()) fail(reading, Failure(FailureCode::ChartFieldNotText), Kind::NotText);
        const std::string t = value.get<std::string>();
        // Each reading is kept as its text once readingValue accepts it.
        if (!geometry::readingValue(t)) {
          fail(reading, Failure(FailureCode::ChartNotReading, {Quoted(t)}), Kind::NotReading, Quoted(t).text());
        }
        input.readings.push_back(t);
      }
      const std::string model = text(f, fix, "model", false, false);
      // The model is optional and may only be "plane" or "ellipsoid"; when it is absent, lattice
      // keeps FixInput's own default.
      if (!model.empty() && model != "plane" && model != "ellipsoid") {
        fail(fix + ".model", Failure(FailureCode::ChartBadModel, {Quoted(model)}), Kind::BadModel,
             Quoted(model).text());
      }
      // The dereference is reached only for the two names the check above lets through.
      if (!model.empty()) input.lattice = *geometry::modelNamed(model);
      fixes.push_back(std::move(input));
    }
    return fixes;
  }

  ChartInput chart(const json& c, const std::string& where) const {
    // A chart that is not an object is reported under its index in a list, or as "chart" at the
    // top level.
    if (!c.is_object()) fail(where.empty() ? "chart" : where, Failure(FailureCode::ChartNotObject), Kind::NotObject);
    ChartInput input;
    input.name = name(c, where);
    const std::string sheet = where.empty() ? "sheet" : where + ".sheet";
    if (!c.contains("sheet")) fail(sheet, Failure(FailureCode::ChartFieldMissing), Kind::Missing);
    // A text sheet is parsed as a sheet name and stored in the form the parser returns. Otherwise
    // the sheet must be an object with five number texts. A NomenclatureError becomes a BadSheet
    // field failure with its message as detail.
    if (c.at("sheet").is_string()) {
      try {
        input.sheetName = geometry::parseSheetName(c.at("sheet").get<std::string>()).name;
      } catch (const geometry::NomenclatureError& e) {
        fail(sheet, e.failure(), Kind::BadSheet, e.what());
      }
      // Falling back to the sheet's name pairs with chartText, which leaves out a name equal to
      // the sheet's.
      if (input.name.empty()) input.name = input.sheetName;
    } else {
      // These keys follow edgesAndScale's order (north, south, west, east, scale), which entries()
      // and chartText index by number.
      const char* const edges[] = {"north", "south", "west", "east", "scale"};
      for (std::size_t i = 0; i < input.edgesAndScale.size(); ++i)
        input.edgesAndScale[i] = text(c.at("sheet"), sheet, edges[i], true);
    }
    // The coordinate system is optional and is kept without any check.
    input.crs = text(c, where, "crs", false, false);
    const std::string master = where.empty() ? "master" : where + ".master";
    if (!c.contains("master")) fail(master, Failure(FailureCode::ChartFieldMissing), Kind::Missing);
    input.masterX = text(c.at("master"), master, "x", true);
    input.masterY = text(c.at("master"), master, "y", true);
    const std::string slaves = where.empty() ? "slaves" : where + ".slaves";
    // There must be a non-empty array of slaves, and no more than kMostSlaves of them.
    if (!c.contains("slaves") || !c.at("slaves").is_array() || c.at("slaves").empty()) {
      fail(slaves, Failure(FailureCode::ChartNoSlave), Kind::NoSlave);
    }
    if (c.at("slaves").size() > kMostSlaves) {
      fail(slaves,
           Failure(FailureCode::ChartTooManySlaves,
                   {static_cast<long long>(c.at("slaves").size()), static_cast<long long>(kMostSlaves)}),
           Kind::TooManySlaves, std::to_string(c.at("slaves").size()));
    }
    for (std::size_t n = 0; n < c.at("slaves").size(); ++n) {
      const json& s = c.at("slaves").at(n);
      const std::string slave = slaves + "[" + std::to_string(n) + "]";
      // A braced list evaluates left to right. So a slave's failures are reported in the order x,
      // y, wavelength, name, colour, the order of SlaveInput's members.
      input.slaves.push_back({text(s, slave, "x", true), text(s, slave, "y", true),
                              text(s, slave, "wavelength", true), name(s, slave),
                              text(s, slave, "colour", false, false)});
      const std::string& colour = input.slaves.back().colour;
      // A colour is "#" and six hex digits of either case: "#1a2B3c" passes, while "#12345" fails
      // on its length.
      if (!colour.empty() && (colour.size() != 7 || colour[0] != '#' ||
                              colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)) {
        fail(slave + ".colour", Failure(FailureCode::ChartBadColour, {Quoted(colour)}), Kind::BadColour,
             Quoted(colour).text());
      }
    }
    // Names are checked before the fixes, and the fixes then take their limit from the slave
    // count.
    refuseSameNames(input, slaves);
    input.fixes = fixes(c, where, input.slaves.size());
    return input;
  }

 private:
  // Two slaves of one name cannot be told apart in the outputs, nor two whose
  // names agree as far as a Shapefile's field keeps them.
  void refuseSameNames(const ChartInput& input, const std::string& slaves) const {
    // An unnamed slave is compared under its default name, so a slave explicitly given another
    // slave's default name is caught.
    const auto named = [&input](std::size_t n) {
      return input.slaves[n].name.empty() ? geometry::slaveName(n) : input.slaves[n].name;
    };
    // A name is cut to the 254 bytes a Shapefile text field keeps, moving back while the byte at
    // the cut is a UTF-8 continuation byte (10xxxxxx). If byte 254 is the second byte of a
    // two-byte character, the cut falls at 253 and drops that whole character.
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
        // Identical names are reported first and quoted. Names that differ only beyond the cut are
        // reported by index alone. Only the first such pair (by a, then b) is reported.
        if (first == second) {
          fail(slaves,
               Failure(FailureCode::ChartSlavesSameName,
                       {static_cast<long long>(a), static_cast<long long>(b), Quoted(first)}),
               Kind::BadName);
        }
        if (cut(first) == cut(second)) {
          fail(slaves,
               Failure(FailureCode::ChartSlavesNamesAgree, {static_cast<long long>(a), static_cast<long long>(b)}),
               Kind::BadName);
        }
      }
    }
  }

  FailureArgument path_;
  std::string shownPath_;
};

// A UTF-8 file name as the file system's path, on every system.
std::filesystem::path utf8Path(const std::string& name) {
  // Building the path from a u8string makes its bytes read as UTF-8, whatever the platform's
  // narrow encoding.
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

}  // namespace

// The grid's entry texts for slave n: the chart's edges, scale and master, with that slave's x, y
// and wavelength. at() throws std::out_of_range when n is not below the slave count.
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
    // A folder is reported as its own failure before the open. The error_code overload does not
    // throw; if the query fails, the result is false and the open below reports the failure.
    if (std::filesystem::is_directory(utf8Path(path), error))
      reader.fail(Failure(FailureCode::ChartFolder), Kind::Folder);
    named.open(utf8Path(path), std::ios::binary);
    if (!named) {
      // errno is read right after the failed open, before any other call can change it.
      const std::string reason = std::strerror(errno);
      reader.fail(Failure(FailureCode::ChartUnreadable, {Quoted::message(reason)}), Kind::Unreadable, reason);
    }
  }
  std::istream& file = standardInput ? std::cin : named;
  // A list of charts is read one chart at a time: each is taken as it is
  // complete and its JSON let go, so a batch of any length is held only as
  // its entries' texts.
  std::vector<ChartInput> charts;
  bool list = false;
  // A top-level array switches to list mode. Each element ending at depth 1 (an object, an array
  // or a scalar) is converted at once under the name "[index]", and returning false drops it from
  // the document. A top-level object leaves list false, so the whole document is kept for the call
  // below.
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
    // The callback runs during the parse, so a chart's ChartFileError arrives here. It is caught
    // ahead of std::exception and rethrown unchanged, so it is not reported as an unreadable file.
    document = json::parse(file, takeChart);
  } catch (const json::exception& e) {
    const Quoted reason = Quoted::message(e.what());
    reader.fail(Failure(FailureCode::ChartNotJson, {reason}), Kind::NotJson, reason.text());
  } catch (const ChartFileError&) {
    throw;
  } catch (const std::exception& e) {  // the stream's read failing part-way
    const Quoted reason = Quoted::message(e.what());
    reader.fail(Failure(FailureCode::ChartUnreadable, {reason}), Kind::Unreadable, reason.text());
  }
  if (list) {
    // An empty list "[]" is refused as holding no chart.
    if (charts.empty()) reader.fail(Failure(FailureCode::ChartNoChart), Kind::NoChart);
  } else {
    charts.push_back(reader.chart(document, ""));
  }
  return charts;
}

// Writes a chart back as tab-indented JSON with keys in reading order. Optional fields are left
// out when empty, and a name equal to the sheet's is omitted. A fix's model is always written out,
// even when it was absent on reading.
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
