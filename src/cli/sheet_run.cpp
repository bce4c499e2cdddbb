// SPDX-License-Identifier: MIT
#include "cli/sheet_run.h"

#include <exception>
#include <functional>
#include <utility>

#include "cli/run_end.h"
#include "cli/run_parts.h"
#include "cli/shown_texts.h"
#include "numeric/text.h"

namespace hg::cli {

namespace {

// One pair's lattice listed into the table: the plane sweep, recorded when
// `record`, or the pair's true run on the sheet's place. Returns the failure,
// none when the pair ran.
std::optional<Failure> listPair(const grid::RunValues& values, const grid::EntryTexts& entries,
                                const CalcOptions& options, const geodesy::Placement* place, bool record,
                                output::PointsTable& table, geometry::Lattice& lattice,
                                std::unique_ptr<output::LineModel>& lines, const std::function<void()>& warn) {
  // This branch dereferences `place` unchecked, so the true lattice needs the sheet's place. Here
  // `warn` runs before the run, while the plane branch calls it after the sweep.
  if (options.trueLattice()) {
    // Listed as the plane run lists it; the first pair's line model serves
    // every pair of the sheet (it reads each pair's stations from the pair's
    // values).
    warn();
    Outcome<geodesy::TrueModelRun> outcome = place->trueRun(values, entries, false);
    // A failing true run becomes the pair's failure, with its message as shown.
    if (!outcome) return reported(numeric::shownMessage(outcome.failure().english()));
    geodesy::TrueModelRun* run = &outcome.value();
    try {
      listTrueLattice(run->lattice, options, place, table);
    } catch (const std::exception& e) {
      return reported(numeric::shownMessage(e.what()));
    }
    // Only the first pair's line model is kept; later pairs' models are dropped.
    if (!lines) lines = std::move(run->lines);
    lattice = std::move(run->lattice);
    return std::nullopt;
  }
  geometry::LatticeRecorder recorder;
  // The sink gets the place only with --lat-lon, and gets the recorder only when `record` is set.
  TableSink sink(table, values, options.latLon ? place : nullptr, record ? &recorder : nullptr);
  sink.laneWidth = options.laneWidth;
  try {
    grid::sweep(values, sink);
  } catch (const std::exception& e) {  // numeric::Error, or memory running out
    return reported(numeric::shownMessage(e.what()));
  }
  // Called after the sweep, so for the first pair its warnings follow that pair's rows.
  warn();
  lattice = recorder.take();
  return std::nullopt;
}

}  // namespace

SheetRun runSheet(SheetJob job, const CalcOptions& options, const geodesy::Module* geodesy,
                  output::PointsTable& table, std::ostream& err) {
  SheetRun run;
  run.place = std::move(job.place);
  run.failure = std::move(job.failure);
  run.chart.namedPairs = job.ofChart;
  run.chart.frame = job.frame;
  // The lattice is recorded when any file is written or --fix is given.
  const bool record = options.anyFile() || !options.fix.empty();
  // The loop stops at the first failure. A failure carried in from the job means no pair runs at
  // all.
  for (std::size_t s = 0; s < job.pairs.size() && !run.failure; ++s) {
    const SheetPair& pair = job.pairs[s];
    // In a chart, the keys are reset for each pair: the pair's name, or the sheet's name and the
    // pair's name, then the model column when the true lattice is listed.
    if (job.ofChart) {
      table.setKeys(modelKeys(options,
                              job.keyName.empty() ? std::vector<std::string>{pair.name}
                                                  : std::vector<std::string>{job.keyName, pair.name},
                              true));
    }
    const Outcome<grid::RunValues> values = derive(pair.entries);
    if (!values) run.failure = values.failure();
    // Only the first pair makes a place, and only when the job brought none and a module was
    // given. A place named beforehand is never remade here.
    if (values && s == 0 && geodesy && !run.place) {  // the zone's default: named ones are made
      Outcome<std::unique_ptr<geodesy::Placement>> placed = geodesy->place(job.crs, *values, "--crs");
      if (placed) {
        run.place = std::move(placed).value();
      } else {
        run.failure = reported(shownIn(numeric::shownMessage(placed.failure().english()), {job.crs}));
      }
    }
    if (!run.failure) {
      geometry::Lattice lattice;
      const auto warn = [&] {
        // Only the first pair warns, so a sheet's warnings appear once.
        if (s == 0) warnAboutPlace(run.place.get(), options, err, numeric::shownText(job.keyName));
      };
      run.failure = listPair(*values, pair.entries, options, run.place.get(), record, table, lattice, run.lines,
                             warn);
      if (!run.failure) {
        run.derived.push_back(*values);
        // With the true lattice, `last` holds the values the true run listed rather than the plane
        // derivation's.
        run.last = options.trueLattice() ? lattice.values : *values;
        lattice.entries = pair.entries;
        run.chart.pairs.push_back({pair.name, pair.colour, std::move(lattice)});
      }
    }
    // Wraps the failure with the pair's quoted name. The loop then ends, so it is wrapped only
    // once.
    if (run.failure && job.ofChart) {
      run.failure = Failure(FailureCode::CalcNamedFailure, {Quoted(pair.name), *run.failure});
    }
  }
  return run;
}

std::vector<std::string> modelKeys(const CalcOptions& options, std::vector<std::string> keys, bool values) {
  // With `values`, the appended key is the model's name for the ellipsoid; without it, the column
  // name "model".
  if (options.trueLattice()) keys.emplace_back(values ? geometry::modelName(geometry::Model::Ellipsoid) : "model");
  return keys;
}

void writeLineCaptions(const CalcOptions& options, const grid::RunValues& values, std::ostream& err) {
  // JSON output carries the first and end line itself, so no caption is written.
  if (options.format == output::TableFormat::Json) return;
  err << "Начальная " << numeric::singleText(values.Gmin) << '\t' << "Конечная " << numeric::singleText(values.Gmax)
      << '\n';
}

}  // namespace hg::cli
