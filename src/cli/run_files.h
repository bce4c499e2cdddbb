// SPDX-License-Identifier: MIT
// The files of a run: their names checked before anything runs, and the
// files written from a completed run.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/chart_file.h"
#include "cli/options.h"
#include "geometry/chart.h"
#include "numeric/failure.h"
#include "output/exports.h"
#include "output/geopackage.h"

namespace hg::cli {

// A file option's name for one chart of a batch: "{name}" and "{n}" replaced.
std::string fileName(const std::string& pattern, const std::string& name, std::size_t n);

// The file options, by the name the user gave.
struct FileOption {
  const char* option;
  output::FileKind kind;
  const std::string* path;
};
std::vector<FileOption> fileOptions(const CalcOptions& options);

// The files of a run without a chart file are named once each: two options
// naming one file are a usage error.
Outcome<void> checkSingleRunFiles(const CalcOptions& options);

// The chart's name as its files and rows name it: its own, or "sheetN" for the
// Nth chart of a file that names none.
std::string chartName(const ChartInput& input, std::size_t n);

// Checks a chart file's sheets before any is run: readings for pairs the
// charts have, and the names of the files each sheet writes, every pattern
// filled for every sheet. Returns, per sheet, the refusal of a sheet whose
// name cannot stand in a file's name (it fails, the others run). Two sheets
// that would write one file end the run before anything is written (exit 1),
// a sheet's file that is another option's, a file the run reads or the
// standard output is a usage error (exit 2). With one sheet, --gpx and
// --output are filled in `options` (the sheets' own files are filled as they
// are written).
Outcome<std::vector<std::optional<Failure>>> checkChartFiles(CalcOptions& options,
                                                             const std::vector<ChartInput>& inputs);

// Writes the files that were asked for; returns the failures, none when every
// file was written. Every file is checked before any is written. With a
// sheet's `name` and number `n` (from 1) the names are those of that sheet of
// a chart file; `lines`: the true model's, when the lattice is the true one.
// `fixes`: the fixes of a log for the GeoPackage, their key's name `fixKey`.
std::vector<Failure> writeFiles(geometry::Chart chart, const CalcOptions& options, const output::Georeference* place,
                                const std::string& name = {}, std::size_t n = 0,
                                const output::LineModel* lines = nullptr,
                                const std::vector<output::PointRow>* fixes = nullptr,
                                const std::string& fixKey = {});

// The files' failures as the messages give them, one a line, each a sentence
// with its full stop.
std::vector<std::string> failureLines(const std::vector<Failure>& failures);

}  // namespace hg::cli
