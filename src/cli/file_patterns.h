// SPDX-License-Identifier: MIT
// The files a run writes, named by the file options. With a chart file each
// name is a pattern: "{name}" stands for the sheet's name, "{n}" for its
// number in the file (from 1).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "output/exports.h"

namespace hg::cli {

// A UTF-8 file name as the file system's path, on every system.
std::filesystem::path utf8Path(const std::string& name);

// The name holds "{name}" or "{n}".
bool isPattern(std::string_view pattern);

// The pattern with every "{name}" and "{n}" replaced, left to right, once:
// the inserted texts are never read again.
std::string filledPattern(std::string_view pattern, std::string_view name, std::size_t n);

// Why `name` cannot stand for "{name}" in a file's name (it would move the
// file out of the pattern's folder, or hide in the name: a separator, a ".."
// or "." component, a control character or an invalid UTF-8 sequence), as a
// message naming the name; an empty string when it can.
std::string nameRefusal(const std::string& name);

// A file a run would write: the option that names it, and the sheet's number
// (from 1; 0 for a run without a chart file).
struct PlannedFile {
  std::string option;  // "--svg"
  output::FileKind kind;
  std::string path;
  std::size_t sheet = 0;
};

// The option of the table when it goes to the standard output; a planned
// file whose path is standardOutputPath() is the standard output.
inline constexpr const char* kTable = "the table";

// The message for two planned files that are one file on the disk (a
// Shapefile's parts included): compared by the device and inode of an
// existing file, links followed, or else of its folder with its name, so that
// "a.svg" and a link to it are one file: "sheets 1 and 3 would both write
// out/dup.svg", "--pdf and --svg would both write a.svg (the same file as link.svg)"; an
// empty string when every file is written once. `within` is set when the two
// come from one sheet (two options naming one file).
// Sheet 0 is a file of the whole run (the table, the GPX): two files of
// which one is the run's are the options' fault and also set `within`. The
// standard output is one of the files, compared by what it leads to when it is
// a file, a pipe or a terminal ("--output and --svg - (the standard output)
// would both write t.tsv").
std::string collision(const std::vector<PlannedFile>& files, bool& within);

// A file a run reads: the option that names it and its name, "-" for the
// standard input.
struct PlannedRead {
  std::string option;  // "--fixes"
  std::string path;
};

// The message for a planned file that would write over a file the run reads,
// compared as collision() compares (the standard input only when it is a
// file): "--svg would write over chart.json, the file --chart reads"; an
// empty string when none would.
std::string overwriting(const std::vector<PlannedFile>& written, const std::vector<PlannedRead>& read);

}  // namespace hg::cli
