// SPDX-License-Identifier: MIT
#include "cli/result_tables.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "numeric/text.h"
#include "output/number_text.h"

namespace hg::cli {

namespace {

using output::TableFormat;

// A number with a fixed count of decimals, "." whatever the locale; "nan",
// "inf" or "-inf" when it is not finite.
std::string fixedText(double v, int decimals) { return output::fixedOrNonFiniteText(v, decimals); }

// A JSON number's text as RFC 8259 has it: -?int(.digits)?([eE][+-]?digits)?
bool jsonNumber(std::string_view t) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    return i > from;
  };
  if (i < t.size() && t[i] == '-') ++i;
  // A leading zero takes no further integer digits: "007" stops after the first 0, then fails the
  // end check below.
  if (i < t.size() && t[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  // The comma expression steps past the '.' and then needs at least one digit after it, so "1." is
  // refused while "1.50" passes.
  if (i < t.size() && t[i] == '.' && (++i, !digits())) return false;
  // The exponent is optional, but once an 'e' or 'E' is seen it needs digits after an optional
  // sign: "1e" fails and "1e+5" passes.
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  // Any leftover character refuses the text. "-0.50" passes. "nan", "inf" and the empty string
  // fail at their first digit check, so jsonValue writes them as null.
  return i == t.size();
}

// A number's text as a JSON value: the number, or null when it is none.
std::string jsonValue(const std::string& text) { return jsonNumber(text) ? text : "null"; }

// A field as the format writes it.
std::string field(std::string_view text, TableFormat format) {
  // Tab-separated text passes as it is, and only csv is quoted. The json writers build their
  // values themselves and never call this.
  return format == TableFormat::Csv ? csvField(text) : std::string(text);
}

// The columns of a fix, in their order.
struct FixColumn {
  // The tsv and csv column name and the json key are kept apart so that json can use lower case
  // ("x" for "X").
  const char* header;  // tsv and csv
  const char* key;     // json
  int decimals;
  // An empty optional is written as an empty field in tsv and csv, and as null in json.
  std::optional<double> (*value)(const FixRow&);
  bool lonlat;  // written with --lonlat only
};
// The array's order is the column order of both the header and every row. The lonlat entries are
// skipped by the same test in both places, so header and rows stay aligned.
constexpr FixColumn kFixColumns[] = {
    {"X", "x", 3, [](const FixRow& r) -> std::optional<double> { return r.x; }, false},
    {"Y", "y", 3, [](const FixRow& r) -> std::optional<double> { return r.y; }, false},
    {"north_cm", "north_cm", 4, [](const FixRow& r) -> std::optional<double> { return r.north_cm; }, false},
    {"east_cm", "east_cm", 4, [](const FixRow& r) -> std::optional<double> { return r.east_cm; }, false},
    {"lat", "lat", 7, [](const FixRow& r) { return r.lat; }, true},
    {"lon", "lon", 7, [](const FixRow& r) { return r.lon; }, true},
    {"drms2_m", "drms2_m", 2, [](const FixRow& r) { return r.drms2_m; }, false},
    {"angle_deg", "angle_deg", 2, [](const FixRow& r) { return r.angle_deg; }, false},
};

std::vector<std::string> splitTabs(const std::string& row) {
  std::vector<std::string> fields;
  std::size_t from = 0;
  // Each tab closes a field, and the text after the last tab is always pushed. "a\t\tb" gives
  // {"a","","b"}, and "" gives {""}.
  for (std::size_t tab; (tab = row.find('\t', from)) != std::string::npos; from = tab + 1) {
    fields.push_back(row.substr(from, tab - from));
  }
  fields.push_back(row.substr(from));
  return fields;
}

std::string lowered(std::string text) {
  // Each byte goes through unsigned char because std::tolower on a negative char is undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

FixTable::FixTable(std::ostream& out, TableFormat format, bool withLatLon, bool bySheet)
    : FixTable(out, format, withLatLon, bySheet ? "sheet" : "", true) {}

FixTable::FixTable(std::ostream& out, TableFormat format, bool withLatLon, std::string key, bool numbered)
    : out_(out), format_(format), withLatLon_(withLatLon), key_(std::move(key)), numbered_(numbered) {
  // In json the column names become each object's keys, so only the opening of the array is
  // written here.
  if (format_ == TableFormat::Json) {
    out_ << "{\"fixes\":[";
    return;
  }
  // The separator starts empty and is set after the first column written, whichever that is: the
  // key, "fix" or "X".
  const char* separator = "";
  if (!key_.empty()) {
    out_ << key_;
    separator = format_ == TableFormat::Csv ? "," : "\t";
  }
  if (numbered_) {
    out_ << separator << "fix";
    separator = format_ == TableFormat::Csv ? "," : "\t";
  }
  for (const FixColumn& c : kFixColumns) {
    if (!c.lonlat || withLatLon_) {
      out_ << separator << c.header;
      separator = format_ == TableFormat::Csv ? "," : "\t";
    }
  }
  out_ << '\n';
}

void FixTable::sheet(const std::string& name, const std::vector<FixRow>& rows) {
  const char* d = format_ == TableFormat::Csv ? "," : "\t";
  // Rows are numbered i + 1 within this call, so numbering restarts at 1 for each sheet or reading
  // set.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (format_ == TableFormat::Json) {
      // first_ outlives the call, so the objects of successive sheets share one json array with
      // commas between them.
      out_ << (first_ ? "{" : ",{");
      first_ = false;
      const char* separator = "";
      if (!key_.empty()) {
        // The key column's name is the json key and the sheet or set name its value; the fix
        // number is not written in json.
        out_ << output::jsonString(key_) << ':' << output::jsonString(name);
        separator = ",";
      }
      for (const FixColumn& c : kFixColumns) {
        if (c.lonlat && !withLatLon_) continue;
        const std::optional<double> v = c.value(rows[i]);
        // A non-finite value prints as "nan" or "inf", which jsonNumber refuses, so it becomes
        // null. An empty optional is null directly.
        out_ << separator << '"' << c.key << "\":" << (v ? jsonValue(fixedText(*v, c.decimals)) : "null");
        separator = ",";
      }
      out_ << '}';
      continue;
    }
    const char* separator = "";
    if (!key_.empty()) {
      out_ << field(name, format_);
      separator = d;
    }
    if (numbered_) {
      out_ << separator << i + 1;
      separator = d;
    }
    for (const FixColumn& c : kFixColumns) {
      if (c.lonlat && !withLatLon_) continue;
      const std::optional<double> v = c.value(rows[i]);
      // An empty optional still writes its separator, so every row has as many fields as the
      // header.
      out_ << separator << (v ? fixedText(*v, c.decimals) : "");
      separator = d;
    }
    out_ << '\n';
  }
}

ReadingTable::ReadingTable(std::ostream& out, TableFormat format, bool withLatLon, std::string key,
                           std::vector<std::string> pairs)
    : out_(out), format_(format), withLatLon_(withLatLon), key_(std::move(key)), pairs_(std::move(pairs)) {
  if (format_ == TableFormat::Json) {
    out_ << "{\"readings\":[";
    return;
  }
  const char* d = format_ == TableFormat::Csv ? "," : "\t";
  if (!key_.empty()) out_ << key_ << d;
  out_ << 'X' << d << 'Y';
  if (withLatLon_) out_ << d << "lat" << d << "lon";
  // Each pair adds two columns: pairs {"A","B"} give "X Y A A_lane_m B B_lane_m drms2_m
  // angle_deg". The key name itself is written unquoted.
  for (const std::string& pair : pairs_) out_ << d << field(pair, format_) << d << field(pair + "_lane_m", format_);
  out_ << d << "drms2_m" << d << "angle_deg\n";
}

// readings and laneWidths are indexed by the position of each pair in pairs_, so each needs at
// least pairs_.size() entries.
void ReadingTable::row(const std::string& key, const ReadingRow& r) {
  const auto number = [](double v, int decimals) { return fixedText(v, decimals); };
  const auto optional = [&](const std::optional<double>& v, int decimals) {
    return v ? number(*v, decimals) : std::string();
  };
  if (format_ == TableFormat::Json) {
    out_ << (first_ ? "{" : ",{");
    first_ = false;
    if (!key_.empty()) out_ << output::jsonString(key_) << ':' << output::jsonString(key) << ',';
    out_ << "\"x\":" << jsonValue(number(r.x, 3)) << ",\"y\":" << jsonValue(number(r.y, 3));
    if (withLatLon_) {
      out_ << ",\"lat\":" << jsonValue(optional(r.lat, 7)) << ",\"lon\":" << jsonValue(optional(r.lon, 7));
    }
    out_ << ",\"pairs\":[";
    for (std::size_t k = 0; k < pairs_.size(); ++k) {
      out_ << (k ? ",{" : "{") << "\"pair\":" << output::jsonString(pairs_[k])
           << ",\"reading\":" << jsonValue(number(r.readings[k], 7))
           << ",\"lane_m\":" << jsonValue(number(r.laneWidths[k], 3)) << '}';
    }
    out_ << "],\"drms2_m\":" << jsonValue(number(r.drms2_m, 2))
         << ",\"angle_deg\":" << jsonValue(optional(r.angle_deg, 2)) << '}';
    return;
  }
  const char* d = format_ == TableFormat::Csv ? "," : "\t";
  if (!key_.empty()) out_ << field(key, format_) << d;
  out_ << number(r.x, 3) << d << number(r.y, 3);
  if (withLatLon_) out_ << d << optional(r.lat, 7) << d << optional(r.lon, 7);
  for (std::size_t k = 0; k < pairs_.size(); ++k) {
    out_ << d << number(r.readings[k], 7) << d << number(r.laneWidths[k], 3);
  }
  out_ << d << number(r.drms2_m, 2) << d << optional(r.angle_deg, 2) << '\n';
}

void ReadingTable::finish() {
  // Tsv and csv rows end their own lines, so only json has anything to close. This must run once,
  // after the last row.
  if (format_ == TableFormat::Json) out_ << "]}\n";
}

void FixTable::finish() {
  if (format_ == TableFormat::Json) out_ << "]}\n";
}

std::string comparisonTable(const geodesy::PlaneComparison& comparison) {
  std::string table = "line\tmetres\tpaper_mm\tX\tY\n";
  for (const geodesy::LineGap& d : comparison.lines) {
    // The columns match the header line: the line in single-precision text, metres to 2 decimals,
    // paper mm to 3, and X and Y to 1.
    table += numeric::singleText(d.G) + '\t' + fixedText(d.metres, 2) + '\t' + fixedText(d.paperMm, 3) + '\t' +
             fixedText(d.at.X, 1) + '\t' + fixedText(d.at.Y, 1) + '\n';
  }
  return table;
}

std::string largestDifference(const geodesy::PlaneComparison& comparison) {
  const geodesy::LineGap& d = comparison.largest;
  // writeComparison reads the numbers back out of this sentence in this order, so rewording it
  // changes the json "largest" object.
  return "Largest difference: " + fixedText(d.metres, 2) + " m on the ground, " + fixedText(d.paperMm, 3) +
         " mm on paper, line " + numeric::singleText(d.G) + " at X " + fixedText(d.at.X, 1) + " Y " +
         fixedText(d.at.Y, 1);
}

void writeComparison(const std::string& table, const std::string& largest, TableFormat format, std::ostream& out) {
  // Tsv is the table's own form and is written unchanged. The other formats re-split its
  // tab-separated lines.
  if (format == TableFormat::Tsv) {
    out << table;
    return;
  }
  std::istringstream rows(table);
  std::string row;
  std::getline(rows, row);
  const std::vector<std::string> header = splitTabs(row);
  if (format == TableFormat::Csv) {
    const auto csvRow = [&](const std::vector<std::string>& fields) {
      for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << csvField(fields[i]);
      out << '\n';
    };
    csvRow(header);
    while (std::getline(rows, row)) csvRow(splitTabs(row));
    return;
  }
  // json: an object per row, its keys the header's names.
  const auto object = [&](const std::vector<std::string>& fields) {
    std::string text = "{";
    for (std::size_t i = 0; i < header.size(); ++i) {
      // Keys are the lowered header names: "line", "metres", "paper_mm", "x", "y". A missing or
      // non-numeric field becomes null.
      text += (i ? "," : "") + output::jsonString(lowered(header[i])) + ":" +
              jsonValue(i < fields.size() ? fields[i] : "");
    }
    return text + '}';
  };
  out << "{\"lines\":[";
  for (bool first = true; std::getline(rows, row); first = false)
    out << (first ? "" : ",") << object(splitTabs(row));
  // The sentence's numbers, in its order: metres, paper_mm, line, X, Y.
  std::vector<std::string> numbers;
  std::istringstream words(largest);
  for (std::string word; words >> word;) {
    // A word ending in a comma is read without it, so a number set just before a comma would still
    // count.
    if (word.ends_with(',')) word.pop_back();
    if (jsonNumber(word)) numbers.push_back(word);
  }
  out << "],\"largest\":";
  // The sentence gives metres, paper_mm, line, X and Y. Indices 2, 0, 1, 3 and 4 put them in
  // header order. Any other count, for example when a value printed as "nan", writes null.
  if (numbers.size() == 5 && header.size() == 5) {
    out << object({numbers[2], numbers[0], numbers[1], numbers[3], numbers[4]});
  } else {
    out << "null";
  }
  out << "}\n";
}

void writeComparisonFailure(const std::string& message, TableFormat format, std::ostream& out) {
  // Tsv and csv write nothing here.
  if (format == TableFormat::Json) out << "{\"lines\":[],\"error\":" << output::jsonString(message) << "}\n";
}

}  // namespace hg::cli
