// SPDX-License-Identifier: MIT
#include "cli/log_runs.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

#include "cli/reading_log.h"
#include "cli/result_tables.h"
#include "cli/shown_texts.h"
#include "geometry/coverage.h"
#include "geometry/position_fix.h"
#include "numeric/text.h"
#include "output/gpx.h"

namespace hg::cli {

namespace {

// Reading sets (or points) handed to the true model at once: enough to keep
// every core busy, few enough to keep memory flat.
constexpr std::size_t kTrueBatch = 2048;

// The GPX of the run, when asked for: the stations as waypoints.
struct GpxLog {
  // Set by start; while it is false, point and finish do nothing, so a run without a GPX path or
  // without a place on the sheet costs nothing here.
  bool wanted = false;
  output::GpxDocument document;

  // GPX is wanted only when a GPX path was given and the sheet has a place to convert grid points
  // with. The first pair's A station is the first waypoint, named "ВМ"; then comes one waypoint
  // per pair at its B station, named after that pair.
  void start(const CalcOptions& options, const LogSheet& sheet, const char* trackName) {
    wanted = !options.gpx.empty() && sheet.place;
    if (!wanted) return;
    document.name = sheet.name;
    document.trackName = trackName;
    // front() needs at least one pair in derived whenever the GPX is wanted.
    const grid::RunValues& first = sheet.derived.front();
    const auto station = [&](double X, double Y, const std::string& name) {
      const geometry::Wgs84Point g = sheet.place->toWgs84({X, Y});
      document.waypoints.push_back({g.lat, g.lon, name, {}});
    };
    station(double(first.Xa), double(first.Ya), "ВМ");
    for (std::size_t k = 0; k < sheet.derived.size(); ++k) {
      // sheet.pairs is read with the same index as derived, so it must hold a name for every
      // derived pair.
      station(double(sheet.derived[k].Xb), double(sheet.derived[k].Yb), sheet.pairs[k]);
    }
  }
  // The line's key becomes the track point's name, except when the log's key column is "time";
  // then it goes into the time field and the name stays empty.
  void point(const std::string& keyName, const std::string& key, geometry::Wgs84Point at) {
    if (!wanted) return;
    const bool time = keyName == "time";
    document.track.push_back({at.lat, at.lon, time ? std::string() : key, time ? key : std::string()});
  }
  // Returns 1 when the file cannot be written.
  int finish(const CalcOptions& options, std::ostream& err) {
    if (!wanted) return 0;
    // The GPX is written only here, once, after every line has been handled.
    if (const Outcome<void> written = output::writeGpx(document, options.gpx); !written) {
      err << standardOutputNamed(shownIn(written.failure().english(), {options.gpx})) << '\n';
      return 1;
    }
    return 0;
  }
};

// The message of a line, "log.tsv: line 7: …".
std::string lineMessage(const std::string& log, std::size_t number, const std::string& text) {
  // A log path of "-" is reported as standard input; any other path goes through shownText.
  return (log == "-" ? std::string("standard input") : numeric::shownText(log)) + ": line " +
         std::to_string(number) + ": " + text;
}

// What the two logs share: the options and the sheet, the table the rows go
// into, the pairs read, the lines waiting for the true model, the GPX and the
// status. `Log` flushes the lines waiting.
template <class Log, class Table>
class LogRun {
 public:
  // The flush comes first so that lines still waiting for the true model reach the table before
  // table_.finish() closes it.
  int finish() {
    // Calls the derived log's own flush (FixLog or PointLog), not a virtual one.
    static_cast<Log*>(this)->flush();
    table_.finish();
    // The GPX is written even when some lines failed, holding the lines that succeeded; the result
    // is 1 if either the lines or the GPX failed.
    return std::max(status_, gpx_.finish(options_, err_));
  }

 protected:
  // `path` is the log's as given, for its messages; `track` the GPX track's
  // name; `more` what the table takes beyond the format.
  template <class More>
  LogRun(const CalcOptions& options, const LogSheet& sheet, std::ostream& out, std::ostream& err,
         const std::string& keyName, const std::string& path, const char* track, const More& more)
      : options_(options),
        sheet_(sheet),
        err_(err),
        keyName_(keyName),
        path_(path),
        table_(out, options.format, options.latLon, keyName, more) {
    // One coverage pair per derived pair, in the same order, so pairs_[k] and sheet.derived[k]
    // describe the same pair.
    for (const grid::RunValues& v : sheet.derived) pairs_.push_back(geometry::coveragePair(v));
    gpx_.start(options, sheet, track);
  }

  // A failed line gives no row, but the run goes on with the next line; only the final status
  // records the failure.
  void fail(std::size_t number, const std::string& text) {
    err_ << lineMessage(path_, number, text) << '\n';
    status_ = 1;
  }

  // options_ and sheet_ are references, so the options and the sheet must outlive the run.
  const CalcOptions& options_;
  const LogSheet& sheet_;
  std::ostream& err_;
  std::string keyName_;
  std::string path_;
  Table table_;
  std::vector<geometry::CoveragePair> pairs_;
  // The lines waiting for the true model, in the order they were read; the derived class keeps its
  // requests at the same indexes.
  std::vector<LogLine> pending_;
  GpxLog gpx_;
  int status_ = 0;
};

class FixLog : public LogRun<FixLog, FixTable> {
 public:
  // Messages name the fixes log; the table is told whether every crossing is listed or only the
  // best one.
  FixLog(const CalcOptions& options, const LogSheet& sheet, std::ostream& out, std::ostream& err,
         const std::string& keyName)
      : LogRun(options, sheet, out, err, keyName, options.fixes, "fixes", options.allCrossings) {}

  // A line needs 2 to pairs_.size() readings, read against pairs 0, 1, 2… in order. For example, 1
  // reading on a 3-pair chart gives the message "1 reading for a chart of 3 pairs: …". The
  // crossings always come from the first two pairs.
  void add(LogLine line) {
    const std::size_t count = line.values.size();
    if (count < 2 || count > pairs_.size()) {
      fail(line.number, std::to_string(count) + (count == 1 ? " reading" : " readings") + " for a chart of " +
                            std::to_string(pairs_.size()) + " pairs: a line number for each of two pairs or more");
      return;
    }
    std::vector<geometry::GroundPoint> crossings = geometry::chainFix(sheet_.derived[0], line.values[0],
                                                                      sheet_.derived[1], line.values[1]);
    // In the grid model the chained crossings are final, so the line is finished at once and
    // nothing waits.
    if (!options_.trueLattice()) {
      finishLine(line, std::move(crossings));
      return;
    }
    pending_.push_back(std::move(line));
    // The line has just been moved into pending_, so its readings are taken from pending_.back();
    // request i stays with pending line i.
    requests_.push_back({pending_.back().values[0], pending_.back().values[1], std::move(crossings)});
    // A full batch of 2048 goes to the true model now; the rest wait for finish().
    if (pending_.size() == kTrueBatch) flush();
  }

  // The true model's crossings of the reading sets waiting for it.
  void flush() {
    if (pending_.empty()) return;
    // One call for the whole batch.
    Outcome<std::vector<std::vector<geometry::GroundPoint>>> found = sheet_.place->trueFixes(
        sheet_.derived[0], sheet_.derived[1], requests_);
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      // When the call fails, every waiting line is reported with the same message and gives no
      // row.
      if (!found) {
        fail(pending_[i].number, numeric::shownMessage(found.failure().english()));
        continue;
      }
      // The i-th result belongs to the i-th waiting line.
      finishLine(pending_[i], std::move(found.value()[i]));
    }
    // Both lists are cleared together so that the next batch starts again at index 0 in each.
    pending_.clear();
    requests_.clear();
  }

 private:
  void finishLine(const LogLine& line, std::vector<geometry::GroundPoint> crossings) {
    // A third reading picks the crossing it agrees with best.
    if (line.values.size() > 2 && crossings.size() > 1) {
      const grid::RunValues& third = sheet_.derived[2];
      std::stable_sort(crossings.begin(), crossings.end(), [&](auto a, auto b) {
        return std::abs(geometry::readingAt(third, a) - line.values[2]) <
               std::abs(geometry::readingAt(third, b) - line.values[2]);
      });
    }
    if (crossings.empty()) {
      fail(line.number, "the lines of these readings do not cross");
      return;
    }
    // Without allCrossings, only the best-ranked crossing remains.
    if (!options_.allCrossings) crossings.resize(1);
    // Only the pairs this line has readings for, which are the first values.size() pairs, enter
    // the error measure.
    const std::span<const geometry::CoveragePair> read(pairs_.data(), line.values.size());
    const grid::RunValues& first = sheet_.derived[0];
    const double cmOnGround = double(first.c) * 1000;
    rows_.clear();
    std::optional<geometry::Wgs84Point> firstPlace;
    try {
      for (const geometry::GroundPoint& p : crossings) {
        // The third and fourth fields are the offsets from first.Xs and first.Yw divided by
        // c·1000. For example, with c = 50 and X − Xs = 12500, the value is 12500 / 50000 = 0.25.
        FixRow row{p.X, p.Y, (p.X - first.Xs) / cmOnGround, (p.Y - first.Yw) / cmOnGround, {}, {}, {}, {}};
        // The place is converted only when lat/lon columns or the GPX need it; the first
        // crossing's place is kept for the GPX.
        if (options_.latLon || gpx_.wanted) {
          const geometry::Wgs84Point g = sheet_.place->toWgs84(p);
          if (!firstPlace) firstPlace = g;
          if (options_.latLon) row.lat = g.lat, row.lon = g.lon;
        }
        row.drms2_m = geometry::drms2(read, options_.sigma, p);
        row.angle_deg = geometry::crossingAngle(read[0], read[1], p);
        rows_.push_back(row);
      }
    } catch (const std::exception& e) {
      fail(line.number, numeric::shownMessage(e.what()));
      return;
    }
    table_.sheet(line.key, rows_);
    // The GPX gets only the first listed crossing of each line.
    if (firstPlace) gpx_.point(keyName_, line.key, *firstPlace);
    // The collected fixes get the first crossing, together with its drms2 and angle.
    if (sheet_.fixes)
      sheet_.fixes->push_back({line.key, crossings.front(), rows_.front().drms2_m, rows_.front().angle_deg});
  }

  std::vector<FixRow> rows_;
  std::vector<geodesy::TrueFixRequest> requests_;
};

class PointLog : public LogRun<PointLog, ReadingTable> {
 public:
  // Messages name the readings log; the table gets the pair names for its reading columns.
  PointLog(const CalcOptions& options, const LogSheet& sheet, std::ostream& out, std::ostream& err,
           const std::string& keyName)
      : LogRun(options, sheet, out, err, keyName, options.readingsAt, "points", sheet.pairs) {}

  void add(LogLine line) {
    // The message follows how points are read: as lat/lon when inputLonLat is set, otherwise as
    // grid X and Y.
    if (line.values.size() != 2) {
      fail(line.number, options_.inputLonLat ? "a point is its latitude and longitude, two numbers"
                                             : "a point is its grid X and Y, two numbers");
      return;
    }
    geometry::GroundPoint p{line.values[0], line.values[1]};
    if (options_.inputLonLat) {
      const double lat = line.values[0], lon = line.values[1];
      // Latitude comes first: swapped values such as 120, 45 are refused here rather than placed
      // wrongly.
      if (std::abs(lat) > 90 || std::abs(lon) > 180) {
        fail(line.number, "latitude within 90 and longitude within 180 degrees, latitude first");
        return;
      }
      try {
        p = sheet_.place->fromWgs84({lat, lon});
      } catch (const std::exception& e) {
        fail(line.number, numeric::shownMessage(e.what()));
        return;
      }
    }
    // A grid point the chart cannot take is reported with the refusal's reason.
    if (const std::optional<Failure> refused = pointRefusal(sheet_.derived, sheet_.pairs, p.X, p.Y)) {
      fail(line.number, refused->english());
      return;
    }
    if (!options_.trueLattice()) {
      std::vector<double> readings;
      for (const grid::RunValues& v : sheet_.derived) readings.push_back(geometry::readingAt(v, p));
      finishLine(line, p, readings);
      return;
    }
    // pending_ and points_ stay in step: point i belongs to pending line i.
    pending_.push_back(std::move(line));
    points_.push_back(p);
    if (pending_.size() == kTrueBatch) flush();
  }

  void flush() {
    if (pending_.empty()) return;
    // The result is flat, with n readings per point: point i's readings sit at [i·n, (i+1)·n).
    // With 3 pairs, point 2 uses indexes 6 to 8.
    const Outcome<std::vector<double>> found = sheet_.place->trueReadings(sheet_.derived, points_);
    const std::size_t n = sheet_.derived.size();
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (!found) {
        fail(pending_[i].number, numeric::shownMessage(found.failure().english()));
        continue;
      }
      const std::vector<double> readings(found->begin() + i * n, found->begin() + (i + 1) * n);
      // A reading that is not finite fails the line with no row.
      if (std::any_of(readings.begin(), readings.end(), [](double r) { return !std::isfinite(r); })) {
        fail(pending_[i].number, "the point lies outside the grid's projection");
        continue;
      }
      finishLine(pending_[i], points_[i], readings);
    }
    pending_.clear();
    points_.clear();
  }

 private:
  void finishLine(const LogLine& line, geometry::GroundPoint p, const std::vector<double>& readings) {
    ReadingRow row;
    row.x = p.X;
    row.y = p.Y;
    row.readings = readings;
    try {
      if (options_.latLon || gpx_.wanted) {
        const geometry::Wgs84Point g = sheet_.place->toWgs84(p);
        if (options_.latLon) row.lat = g.lat, row.lon = g.lon;
        // point() itself checks whether the GPX is wanted, so lat/lon alone adds no track point.
        gpx_.point(keyName_, line.key, g);
      }
    } catch (const std::exception& e) {
      fail(line.number, numeric::shownMessage(e.what()));
      return;
    }
    for (const geometry::CoveragePair& pair : pairs_) row.laneWidths.push_back(geometry::laneWidth(pair, p));
    // With a single pair, drms2 is infinite and no angle is set, since both need two pairs.
    row.drms2_m = pairs_.size() > 1 ? geometry::drms2(pairs_, options_.sigma, p) : INFINITY;
    if (pairs_.size() > 1) row.angle_deg = geometry::crossingAngle(pairs_[0], pairs_[1], p);
    table_.row(line.key, row);
  }

  std::vector<geometry::GroundPoint> points_;
};

template <class Run>
int readLog(const std::string& path, const CalcOptions& options, LogSheet& sheet, std::ostream& out,
            std::ostream& err) {
  // The log is opened inside try: a constructor that throws ends the run with status 1 before any
  // table is made.
  std::optional<ReadingLog> log;
  try {
    log.emplace(path);
  } catch (const std::exception& e) {
    err << e.what() << '\n';
    return 1;
  }
  // The key column's name is stored on the sheet before the run is built, so it is available to
  // the caller afterwards.
  sheet.keyName = log->keyName();
  Run run(options, sheet, out, err, log->keyName());
  int status = 0;
  while (std::optional<Outcome<LogLine>> line = log->next()) {
    // An unreadable line is reported and skipped; reading goes on.
    if (!line->ok()) {
      err << line->failure().english() << '\n';
      status = 1;
      continue;
    }
    run.add(std::move(*line).value());
  }
  // A read failure is checked only after next() reports the end of the log.
  if (const std::optional<Failure> failure = log->readFailure()) {
    err << failure->english() << '\n';
    status = 1;
  }
  // finish() always runs, so waiting lines are flushed and the GPX is written even after failures.
  return std::max(status, run.finish());
}

}  // namespace

int runLog(const CalcOptions& options, LogSheet& sheet, std::ostream& out, std::ostream& err) {
  // A fixes log takes precedence: the readings log is used only when no fixes log was given.
  if (!options.fixes.empty()) {
    // Fixes need two pairs to cross, so a one-pair chart is refused before the log is opened.
    if (sheet.derived.size() < 2) {
      err << "The fixes need a chart of two pairs or more\n";
      return 1;
    }
    return readLog<FixLog>(options.fixes, options, sheet, out, err);
  }
  return readLog<PointLog>(options.readingsAt, options, sheet, out, err);
}

}  // namespace hg::cli
