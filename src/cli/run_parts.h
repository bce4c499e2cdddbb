// SPDX-License-Identifier: MIT
// The parts of a run that the single run and the chart run share: deriving
// the values, the sheet's place and its warnings, the points into the table,
// and the output stream's state.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/options.h"
#include "cli/run_end.h"
#include "geodesy/module.h"
#include "geometry/coverage.h"
#include "geometry/lattice.h"
#include "grid/calculation.h"
#include "numeric/failure.h"
#include "output/georeference.h"
#include "output/points_table.h"

namespace hg::cli {

// A sweep's points as the command line lists them: each line and point into
// the table, with latitude and longitude where the sheet's place is given,
// and into the recorded grid when files are wanted.
class TableSink : public grid::PointSink {
 public:
  TableSink(output::PointsTable& table, const grid::RunValues& values, const output::Georeference* latLon,
            geometry::LatticeRecorder* recorder)
      : table_(table), values_(values), latLon_(latLon), recorder_(recorder) {
    if (recorder_) recorder_->sweepStarting(values);
  }

  void lineStarting(grid::Single G) override {
    table_.line(G);
    if (recorder_) recorder_->lineStarting(G);
  }
  void pointListed(const grid::ListedPoint& p) override {
    const geometry::GroundPoint at = geometry::groundPoint(values_, p);
    const double lane = laneWidth ? geometry::laneWidth(geometry::coveragePair(values_), at) : 0;
    if (latLon_) {
      table_.point(p, latLon_->toWgs84(at), lane);
    } else {
      table_.point(p, std::nullopt, lane);
    }
    if (recorder_) recorder_->pointListed(p);
  }

  bool laneWidth = false;  // each point with its lane's width

 private:
  output::PointsTable& table_;
  const grid::RunValues& values_;
  const output::Georeference* latLon_;
  geometry::LatticeRecorder* recorder_;
};

// The run's values from its entries, or the calculation's failure as shown.
Outcome<grid::RunValues> derive(const grid::EntryTexts& entries);

// The usage error of a named CRS that cannot serve the sheet: `reason` is the
// sheet's place's message, which may quote the CRS's text.
Failure crsRefused(const std::string& reason, const std::string& crs);

// The output stream's state after the last row: a failed write is reported
// with the system's reason; a reader that stopped early (a broken pipe) is no
// failure.
bool outputWritten(std::ostream& out, std::ostream& err);

// What the user must know about the sheet's place (a ballpark way to WGS 84
// where WGS 84 is shown, a centre outside the CRS's area of use, entries in
// another zone), each on a line starting "Warning:". The run goes on.
void warnAboutPlace(const geodesy::Placement* place, const CalcOptions& options, std::ostream& err,
                    const std::string& sheet = {});

// The module of the sheet's place when a file or option needs the place or a
// CRS is named (it is then checked against the sheet); none when nothing needs
// it; the loader's failure when it cannot be loaded.
Outcome<const geodesy::Module*> loadGeodesyWhenNeeded(const CalcOptions& options, bool named);

// The points of a true lattice into the table, line by line, with latitude
// and longitude and the lane's width when asked for.
void listTrueLattice(const geometry::Lattice& lattice, const CalcOptions& options, const output::Georeference* place,
                     output::PointsTable& table);

}  // namespace hg::cli
