// SPDX-License-Identifier: MIT
// The files a run writes, named by the file options. With a chart file each
// name is a pattern: "{name}" stands for the sheet's name, "{n}" for its
// number in the file (from 1).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/failure.h"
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
// failure quoting the name; nothing when it can.
std::optional<Failure> nameRefusal(const std::string& name);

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

// Two planned files that are one file on the disk (a Shapefile's parts
// included): compared by the device and inode of an existing file, links
// followed, or else of its folder with its name, so that "a.svg" and a link to
// it are one file: "sheets 1 and 3 would both write out/dup.svg", "--pdf and
// --svg would both write a.svg (the same file as link.svg)". The standard
// output is named "-" as the user gives it.
struct Collision {
  Failure failure;
  // The two come from one sheet (two options naming one file), or one is a
  // file of the whole run (sheet 0: the table, the GPX): the options' fault.
  bool within = false;
};
// The first collision of `files`; nothing when every file is written once.
// The standard output is one of the files, compared by what it leads to when
// it is a file, a pipe or a terminal ("--output and --svg - (the standard
// output) would both write t.tsv").
std::optional<Collision> collision(const std::vector<PlannedFile>& files);

// A file a run reads: the option that names it and its name, "-" for the
// standard input.
struct PlannedRead {
  std::string option;  // "--fixes"
  std::string path;
};

// A planned file that would write over a file the run reads, compared as
// collision() compares (the standard input only when it is a file): "--svg
// would write over chart.json, the file --chart reads"; nothing when none
// would.
std::optional<Failure> overwriting(const std::vector<PlannedFile>& written, const std::vector<PlannedRead>& read);

}  // namespace hg::cli
