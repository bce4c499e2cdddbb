// SPDX-License-Identifier: MIT
// The command line's tables beside the points, in each output format: the
// position fixes of --fix and the comparison of the two models of --compare.
// Every number is written with "." whatever the locale.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "geodesy/module.h"
#include "geometry/position_fix.h"
#include "output/points_table.h"

namespace hg::cli {

// One crossing of the readings' lines, by named column. A further column is a
// member of geometry::FixRow and a row in the column list of result_tables.cpp.
using geometry::FixRow;

// The fixes, row by row:
//   tsv/csv: "[sheet] fix X Y north_cm east_cm [lat lon] drms2_m angle_deg", the crossings of
//            each sheet numbered from 1, nearest first;
//   json:    {"fixes":[{["sheet":"…",]"x":…,"y":…,"north_cm":…,"east_cm":…[,"lat":…,"lon":…],"drms2_m":…,"angle_deg":…},…]}
//
// A log's fixes (--fixes) lead with the reading set's `id` or `time` where
// the log gives one, and number the crossings only with every crossing.
class FixTable {
 public:
  // `withLatLon`: the lat and lon columns; `bySheet`: the leading sheet column.
  FixTable(std::ostream& out, output::TableFormat format, bool withLatLon, bool bySheet);
  // `key`: the leading column's name, none when empty; `numbered`: the fix column.
  FixTable(std::ostream& out, output::TableFormat format, bool withLatLon, std::string key, bool numbered);
  // The crossings of one sheet (or reading set), nearest first.
  void sheet(const std::string& name, const std::vector<FixRow>& rows);
  // Closes the json document.
  void finish();

 private:
  std::ostream& out_;
  output::TableFormat format_;
  bool withLatLon_;
  std::string key_;
  bool numbered_ = true;
  bool first_ = true;
};

// What a receiver reads at a point: per pair its reading (line number and
// fraction of a lane) and the lane's width there, and how good a fix is there.
struct ReadingRow {
  double x = 0, y = 0;              // grid metres
  std::optional<double> lat, lon;   // WGS 84 degrees, with --lonlat
  std::vector<double> readings;     // per pair, lanes
  std::vector<double> laneWidths;   // per pair, metres (inf on a baseline's extension)
  double drms2_m = 0;               // of every pair by least squares
  std::optional<double> angle_deg;  // of the first two pairs
};

// The readings at points (--readings), row by row:
//   tsv/csv: "[key] X Y [lat lon] PAIR PAIR_lane_m … drms2_m angle_deg";
//   json:    {"readings":[{["id":"…",]"x":…,"y":…[,"lat":…,"lon":…],"pairs":[{"pair":"…","reading":…,
//            "lane_m":…},…],"drms2_m":…,"angle_deg":…},…]}
class ReadingTable {
 public:
  ReadingTable(std::ostream& out, output::TableFormat format, bool withLatLon, std::string key,
               std::vector<std::string> pairs);
  void row(const std::string& key, const ReadingRow& row);
  void finish();

 private:
  std::ostream& out_;
  output::TableFormat format_;
  bool withLatLon_;
  std::string key_;
  std::vector<std::string> pairs_;
  bool first_ = true;
};

// The comparison of the true model with the plane one as a tab-separated
// table "line metres paper_mm X Y", a row per drawn line.
std::string comparisonTable(const geodesy::PlaneComparison& comparison);
// "Largest difference: … m on the ground, … mm on paper, line … at X … Y …"
std::string largestDifference(const geodesy::PlaneComparison& comparison);

// The comparison of --compare as the true model gives it (a tab-separated
// table "line metres paper_mm X Y", a row per drawn line, and its largest
// difference as a sentence) in `format`: tsv as it is, csv, or json
// {"lines":[{"line":…,"metres":…,"paper_mm":…,"x":…,"y":…},…],"largest":{…}}
// (the sentence's numbers; in tsv and csv the sentence goes to the messages).
void writeComparison(const std::string& table, const std::string& largest, output::TableFormat format,
                     std::ostream& out);

// A comparison that failed with `message`: json {"lines":[],"error":"…"},
// nothing in tsv and csv (the message goes to the messages).
void writeComparisonFailure(const std::string& message, output::TableFormat format, std::ostream& out);

// The fields of these tables are quoted as the points table's (RFC 4180).
using output::csvField;

}  // namespace hg::cli
