// SPDX-License-Identifier: MIT
// The listed points as a table: the line number, the north and east offsets in
// cm of the printed sheet as the lists show them, and, where the sheet's place
// on the Earth is known, latitude and longitude. Written row by row, so a run
// of any size streams through in constant memory.
//
//   tsv/csv: a header "[sheet] [pair] [model] line north_cm east_cm [lat lon] [lane_m]", one row
//            per point (the leading columns name the row's chart and pair;
//            csv quotes them as RFC 4180 does);
//   json:    {"points":[{"line":"235","north":"3.833","east":"4.1415"},...],
//             "first":"210","end":"814"}  or  {"points":[...],"error":"..."}
#pragma once

#include <optional>
#include <ostream>
#include <vector>
#include <string>
#include <string_view>

#include "geometry/chart.h"
#include "output/georeference.h"
#include "numeric/failure.h"

namespace hg::output {

enum class TableFormat { Tsv, Csv, Json };

class PointsTable {
 public:
  // `withLatLon`: the rows carry latitude and longitude (WGS 84, degrees);
  // `keys`: the names of the leading columns that say whose a row is
  // ("sheet", "pair"), none for a single run.
  // `withLaneWidth`: the rows end with the lane's width on the ground, metres.
  PointsTable(std::ostream& out, TableFormat format, bool withLatLon = false, std::vector<std::string> keys = {},
              bool withLaneWidth = false);

  // The leading columns' values of the rows that follow, one per key.
  void setKeys(std::vector<std::string> values);
  // Starts the rows of line G.
  void line(grid::Single G);
  void point(const grid::ListedPoint& point, std::optional<Wgs84Point> place = std::nullopt, double laneMetres = 0);
  // The run completed: its first and end line numbers (json only).
  void finish(grid::Single first, grid::Single end);
  // The run failed with `message` (json only).
  void fail(std::string_view message);

 private:
  std::ostream& out_;
  TableFormat format_;
  bool withLatLon_;
  bool withLaneWidth_;
  std::vector<std::string> keys_;
  std::vector<std::string> values_;
  // A leading column's text as the format writes it (quoted in csv).
  std::string field(const std::string& text) const;

  char delimiter_;
  std::string lineText_;
  bool firstPoint_ = true;
};

// Degrees with 7 decimals (about 1 cm on the ground), as every GIS file writes them.
std::string degreesText(double degrees);

// A field of a csv row as RFC 4180 writes it: in quotes, its quotes doubled,
// when it holds a comma, a quote or a line break; else as it is.
std::string csvField(std::string_view text);

// Whether a sheet's or pair's name can be a column of the tables, or why not:
// a tab-separated table has no way to quote a tab or a line break, and no
// table should carry other control characters to a terminal.
Outcome<void> checkTableName(std::string_view name);

// Metres with 2 decimals, "inf" where infinite (a lane on a baseline's
// extension); in JSON null for infinite.
std::string metresText(double metres, bool json = false);

// Text as a JSON string, quotes included.
std::string jsonString(std::string_view text);

// Every listed point of a chart as a table, for a file; with latitude and
// longitude when the sheet's place is known, and a `model` column after the
// pair's ("ellipsoid") when `model` is given.
std::string pointsTable(const geometry::Chart& chart, TableFormat format, const Georeference* place = nullptr,
                        const std::string& model = {});

}  // namespace hg::output
