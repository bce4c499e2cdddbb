// SPDX-License-Identifier: MIT
#include "output/points_table.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "numeric/text.h"
#include "output/number_text.h"

namespace hg::output {

// Writes the header at once: the key names, the fixed columns, and the optional lat/lon and lane
// columns, or just the JSON object's opening. `values_` starts with one empty string per key, so
// rows written before any `setKeys` still have every leading column.
PointsTable::PointsTable(std::ostream& out, TableFormat format, bool withLatLon, std::vector<std::string> keys,
                         bool withLaneWidth)
    : out_(out),
      format_(format),
      withLatLon_(withLatLon),
      withLaneWidth_(withLaneWidth),
      keys_(std::move(keys)),
      values_(keys_.size()),
      delimiter_(format == TableFormat::Csv ? ',' : '\t') {
  // JSON has no header row; each point object repeats the key names instead.
  if (format_ == TableFormat::Json) {
    out_ << "{\"points\":[";
    return;
  }
  const char d = delimiter_;
  // Each key is followed by the delimiter so the fixed columns come next; `field` quotes only in
  // csv, so in tsv a key is written exactly as given.
  for (const std::string& key : keys_) out_ << field(key) << d;
  out_ << "line" << d << "north_cm" << d << "east_cm";
  if (withLatLon_) out_ << d << "lat" << d << "lon";
  if (withLaneWidth_) out_ << d << "lane_m";
  out_ << '\n';
}

// Quotes only in csv, through `csvField`; tsv and JSON get the text unchanged here.
std::string PointsTable::field(const std::string& text) const {
  return format_ == TableFormat::Csv ? csvField(text) : text;
}

// Resizing pads missing values with empty strings or drops extra ones, so every row keeps exactly
// `keys_.size()` leading columns: keys {"pair","model"} with values {"X"} become {"X",""}.
void PointsTable::setKeys(std::vector<std::string> values) {
  values.resize(keys_.size());
  values_ = std::move(values);
}

// Kept as text and repeated in every row until the next `line` call; points written before any
// call get an empty line column.
void PointsTable::line(grid::Single G) { lineText_ = numeric::singleText(G); }

void PointsTable::point(const grid::ListedPoint& p, std::optional<Wgs84Point> place, double laneMetres) {
  if (format_ == TableFormat::Json) {
    // `firstPoint_` puts a comma before every object except the first, so the array stays valid
    // JSON.
    out_ << (firstPoint_ ? "{" : ",{");
    for (std::size_t k = 0; k < keys_.size(); ++k)
      out_ << jsonString(keys_[k]) << ':' << jsonString(values_[k]) << ',';
    // North and east go out as the lists' own text, in quotes, rather than as reformatted numbers.
    out_ << "\"line\":\"" << lineText_ << "\",\"north\":\"" << p.northText << "\",\"east\":\"" << p.eastText << '"';
    if (withLatLon_ && place) {
      out_ << ",\"lat\":" << degreesText(place->lat) << ",\"lon\":" << degreesText(place->lon);
    }
    // With `json` set, an infinite width is written as null, since JSON has no literal for
    // infinity.
    if (withLaneWidth_) out_ << ",\"lane_m\":" << metresText(laneMetres, true);
    out_ << '}';
    firstPoint_ = false;
    return;
  }
  const char d = delimiter_;
  for (const std::string& value : values_) out_ << field(value) << d;
  out_ << lineText_ << d << p.northText << d << p.eastText;
  if (withLatLon_ && place) out_ << d << degreesText(place->lat) << d << degreesText(place->lon);
  if (withLaneWidth_) out_ << d << metresText(laneMetres);
  out_ << '\n';
}

// Tsv and csv are complete after each row, so only JSON needs its array and object closed here;
// `fail` closes it too, so a run should end with just one of the two.
void PointsTable::finish(grid::Single first, grid::Single end) {
  if (format_ != TableFormat::Json) return;
  out_ << "],\"first\":\"" << numeric::singleText(first) << "\",\"end\":\"" << numeric::singleText(end) << "\"}\n";
}

void PointsTable::fail(std::string_view message) {
  if (format_ != TableFormat::Json) return;
  out_ << "],\"error\":" << jsonString(message) << "}\n";
}

// Seven decimals, through `fixedText`.
std::string degreesText(double degrees) { return fixedText(degrees, 7); }

std::string csvField(std::string_view text) {
  // Text with no comma, quote, CR or LF passes unchanged; otherwise it is wrapped in quotes with
  // each quote doubled: a"b becomes "a""b".
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// Checks in three passes: tab, CR and LF get their own failure code, then every other C0 control
// and DEL, then multi-byte UTF-8 sequences for hidden or line-breaking characters.
Outcome<void> checkTableName(std::string_view name) {
  if (name.find_first_of("\t\r\n") != std::string_view::npos) {
    return Failure(FailureCode::TableNameBreak);
  }
  // Other control characters (an escape, a bell) would reach a terminal raw
  // through the rows.
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return Failure(FailureCode::TableNameControl);
  }
  // Nor may the characters that break a line or reorder or hide text where
  // the name is shown: NEL and the other C1 controls, the line and paragraph
  // separators, the bidirectional marks and the zero-width characters.
  for (std::size_t at = 0; at + 1 < name.size(); ++at) {
    const auto byte = [&name](std::size_t i) { return i < name.size() ? static_cast<unsigned char>(name[i]) : 0u; };
    char32_t code = 0;
    // C2 followed by 80..9F encodes U+0080..U+009F, so the code is the second byte itself: C2 85
    // gives 0x85.
    if (byte(at) == 0xC2 && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) {
      code = byte(at + 1);
    } else if (byte(at) == 0xD8 && byte(at + 1) == 0x9C) {
      code = 0x061C;
    } else if (byte(at) >= 0xE0 && byte(at) <= 0xEF && (byte(at + 1) & 0xC0) == 0x80 &&
               (byte(at + 2) & 0xC0) == 0x80) {
      // Decodes a three-byte sequence from the low 4, 6 and 6 bits: E2 80 8B gives 2<<12 | 0<<6 |
      // 0x0B = 0x200B.
      code = char32_t(byte(at) & 0x0F) << 12 | char32_t(byte(at + 1) & 0x3F) << 6 | (byte(at + 2) & 0x3F);
      const bool hidden = code == 0x180E || (code >= 0x200B && code <= 0x200F) ||
                          (code >= 0x2028 && code <= 0x202E) || (code >= 0x2060 && code <= 0x2069) || code == 0xFEFF;
      // Any other three-byte character is allowed, so its code is reset and the scan goes on.
      if (!hidden) code = 0;
    }
    if (code != 0) {
      char shown[8];
      // The code is at most 0xFFFF, so four hex digits and the terminator fit the buffer: 0x200B
      // becomes "200B".
      std::snprintf(shown, sizeof shown, "%04X", unsigned(code));
      return Failure(FailureCode::TableNameHidden, {FailureArgument::own(shown)});
    }
  }
  return {};
}

// `fixedText` with two decimals for finite values; tsv and csv write "inf", JSON writes null.
std::string metresText(double metres, bool json) {
  if (!std::isfinite(metres)) return json ? "null" : "inf";
  return fixedText(metres, 2);
}

// Escapes the quote, the backslash and every byte below 0x20; bytes from 0x80 up are copied as
// they are, so UTF-8 text stays intact.
std::string jsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
          quoted += escaped;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + '"';
}

// Buffers the whole table in a string stream, driving `PointsTable` in the order it needs:
// `setKeys` per pair, `line` per drawn line, `point` per listed point, then `finish`.
std::string pointsTable(const geometry::Chart& chart, TableFormat format, const Georeference* place,
                        const std::string& model) {
  std::ostringstream text;
  std::vector<std::string> keys;
  // Keys and the values pushed for each pair below follow the same two conditions in the same
  // order, so every value lands under its own column.
  if (chart.showsPairs()) keys.push_back("pair");
  if (!model.empty()) keys.push_back("model");
  PointsTable table(text, format, place != nullptr, keys);
  for (const geometry::ChartPair& pair : chart.pairs) {
    std::vector<std::string> values;
    if (chart.showsPairs()) values.push_back(pair.name);
    if (!model.empty()) values.push_back(model);
    table.setKeys(std::move(values));
    const geometry::Lattice& lattice = pair.lattice;
    for (const geometry::DrawnLine& line : lattice.lines) {
      table.line(line.G);
      for (std::size_t i = 0; i < line.listed.size(); ++i) {
        if (place) {
          // Each point's place on the sheet is converted to WGS 84 through the georeference.
          table.point(line.listed[i], place->toWgs84(geometry::listedPlace(lattice.values, line, i)));
        } else {
          table.point(line.listed[i]);
        }
      }
    }
  }
  // Reads the last pair, so the chart must have at least one; the first and end lines written are
  // that pair's.
  const grid::RunValues& last = chart.pairs.back().lattice.values;
  table.finish(last.Gmin, last.Gmax);
  return text.str();
}

}  // namespace hg::output
