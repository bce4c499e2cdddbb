#include "cli/chart_file.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "geometry/nomenclature.h"
#include "numeric/text.h"

namespace hg::cli {

namespace {

using nlohmann::json;

class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)) {}

  [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
    throw ChartFileError(path_ + ": " + field + ": " + problem);
  }

  // A text field; a number text is checked as the window converts it.
  std::string text(const json& object, const std::string& where, const char* key, bool number,
                   bool required = true) const {
    const std::string field = where.empty() ? key : where + "." + key;
    if (!object.is_object() || !object.contains(key)) {
      if (required) fail(field, "missing");
      return {};
    }
    const json& value = object.at(key);
    if (!value.is_string()) fail(field, "must be a text as typed in the window, in quotes");
    const std::string t = value.get<std::string>();
    if (number && !numeric::parseFloat(t)) fail(field, "'" + t + "' is not a valid floating point value");
    return t;
  }

  ChartInput chart(const json& c, const std::string& where) const {
    if (!c.is_object()) fail(where.empty() ? "chart" : where, "must be an object");
    ChartInput input;
    input.name = text(c, where, "name", false, false);
    const std::string sheet = where.empty() ? "sheet" : where + ".sheet";
    if (!c.contains("sheet")) fail(sheet, "missing");
    if (c.at("sheet").is_string()) {
      try {
        input.sheetName = geometry::parseSheetName(c.at("sheet").get<std::string>()).name;
      } catch (const geometry::NomenclatureError& e) {
        fail(sheet, e.what());
      }
      if (input.name.empty()) input.name = input.sheetName;
    } else {
      const char* const edges[] = {"north", "south", "west", "east", "scale"};
      for (std::size_t i = 0; i < input.sheet.size(); ++i) input.sheet[i] = text(c.at("sheet"), sheet, edges[i], true);
    }
    input.crs = text(c, where, "crs", false, false);
    const std::string master = where.empty() ? "master" : where + ".master";
    if (!c.contains("master")) fail(master, "missing");
    input.masterX = text(c.at("master"), master, "x", true);
    input.masterY = text(c.at("master"), master, "y", true);
    const std::string slaves = where.empty() ? "slaves" : where + ".slaves";
    if (!c.contains("slaves") || !c.at("slaves").is_array() || c.at("slaves").empty()) {
      fail(slaves, "must list at least one slave");
    }
    for (std::size_t n = 0; n < c.at("slaves").size(); ++n) {
      const json& s = c.at("slaves").at(n);
      const std::string slave = slaves + "[" + std::to_string(n) + "]";
      input.slaves.push_back({text(s, slave, "x", true), text(s, slave, "y", true),
                             text(s, slave, "wavelength", true), text(s, slave, "name", false, false),
                             text(s, slave, "colour", false, false)});
      const std::string& colour = input.slaves.back().colour;
      if (!colour.empty() && (colour.size() != 7 || colour[0] != '#' ||
                              colour.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)) {
        fail(slave + ".colour", "'" + colour + "' is not a colour like \"#d01c1c\"");
      }
    }
    return input;
  }

 private:
  std::string path_;
};

}  // namespace

std::array<std::string, 10> ChartInput::entries(std::size_t n) const {
  const SlaveInput& s = slaves.at(n);
  return {sheet[0], sheet[1], sheet[2], sheet[3], sheet[4], masterX, masterY, s.x, s.y, s.wavelength};
}

std::vector<ChartInput> readCharts(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ChartFileError(path + ": cannot be read");
  json document;
  try {
    document = json::parse(file);
  } catch (const json::parse_error& e) {
    throw ChartFileError(path + ": not JSON: " + e.what());
  }
  const Reader reader(path);
  std::vector<ChartInput> charts;
  if (document.is_array()) {
    if (document.empty()) throw ChartFileError(path + ": lists no chart");
    for (std::size_t i = 0; i < document.size(); ++i) {
      charts.push_back(reader.chart(document.at(i), "[" + std::to_string(i) + "]"));
    }
  } else {
    charts.push_back(reader.chart(document, ""));
  }
  return charts;
}

}  // namespace hg::cli
