// SPDX-License-Identifier: MIT
#include "cli/file_patterns.h"

#include <system_error>
#include <tuple>
#include <unordered_map>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/options.h"
#include "cli/shown_texts.h"
#include "numeric/faults.h"
#include "output/shapefile.h"

namespace hg::cli {

namespace {

constexpr std::string_view kName = "{name}", kNumber = "{n}";

// The files behind a target: a Shapefile is a set of files beside each other.
std::vector<std::string> filesOf(const PlannedFile& file) {
  if (file.kind != output::FileKind::Shapefile) return {file.path};
  return output::shapefileParts(file.path);
}

// Two spellings of one path are one key: "out/./a.svg" is "out/a.svg".
std::string pathKey(const std::string& path) {
  const std::u8string key = utf8Path(path).lexically_normal().generic_u8string();
  return std::string(key.begin(), key.end());
}

#ifndef _WIN32
// The name a symbolic link finally points to (a chain of them followed), as
// the safe writer writes through it; the path itself when it is no link, or
// when the chain does not end within 40 links.
std::filesystem::path finalName(std::filesystem::path path) {
  std::error_code error;
  for (int hop = 0; hop < 40; ++hop) {
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, error))) return path;
    const std::filesystem::path to = std::filesystem::read_symlink(path, error);
    if (error) return path;
    path = to.is_absolute() ? to : path.parent_path() / to;
  }
  return path;
}
#endif

// What a standard stream leads to, as targetKey names a file: the standard
// output when it is a file, a pipe or a terminal (what a file option naming
// /dev/stdout or /dev/tty would mix into), the standard input only when it is
// a file (a terminal or pipe read is no file to write over). Another device,
// such as /dev/null, or a closed stream gives a key of its own.
std::string standardStreamKey(int fd) {
#ifndef _WIN32
  struct stat found {};
  if (::fstat(fd, &found) == 0 &&
      (S_ISREG(found.st_mode) || (fd == 1 && (S_ISFIFO(found.st_mode) || ::isatty(fd))))) {
    return "file " + std::to_string(found.st_dev) + ':' + std::to_string(found.st_ino);
  }
#endif
  return "stream " + std::to_string(fd);
}

// What a target is on the disk: the device and inode of an existing file
// (links followed), else of its folder with the file's name, so that a link,
// a second hard link or another spelling of one file is one key. A target
// whose folder does not exist either keeps its spelling as its key.
std::string targetKey(const std::string& path) {
#ifndef _WIN32
  if (path == standardOutputPath()) return standardStreamKey(1);
  struct stat found {};
  // An existing file, through every link (those of /proc to a pipe too).
  if (::stat(utf8Path(path).c_str(), &found) == 0) {
    return "file " + std::to_string(found.st_dev) + ':' + std::to_string(found.st_ino);
  }
  const std::filesystem::path file = finalName(utf8Path(path));
  if (::stat(file.c_str(), &found) == 0) {
    return "file " + std::to_string(found.st_dev) + ':' + std::to_string(found.st_ino);
  }
  const std::filesystem::path name = file.filename();
  if (!name.empty() && name != "." && name != "..") {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::stat(folder.c_str(), &found) == 0 && S_ISDIR(found.st_mode)) {
      return "in " + std::to_string(found.st_dev) + ':' + std::to_string(found.st_ino) + ' ' + name.string();
    }
  }
#endif
  return "path " + pathKey(path);
}

FailureArgument sheetNumber(const PlannedFile& f) { return static_cast<long long>(f.sheet); }

bool toStandardOutput(const PlannedFile& f) { return f.path == standardOutputPath(); }

// The option as a message names it: "--svg", "--svg - (the standard output)",
// "the table on the standard output".
FailureArgument optionText(const PlannedFile& f) {
  if (!toStandardOutput(f)) return FailureArgument::own(f.option);
  if (f.option == kTable) return Failure(FailureCode::CalcTableOnStandardOutput);
  return Failure(FailureCode::CalcOptionOnStandardOutput, {FailureArgument::own(f.option)});
}

// A file's name as a message shows it, the standard output as the user names
// it ("-").
FailureArgument shownPath(const std::string& path) {
  return Quoted::message(standardOutputNamed(numeric::shownText(path)));
}

}  // namespace

std::filesystem::path utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

bool isPattern(std::string_view pattern) {
  return pattern.find(kName) != std::string_view::npos || pattern.find(kNumber) != std::string_view::npos;
}

std::string filledPattern(std::string_view pattern, std::string_view name, std::size_t n) {
  std::string filled;
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern.substr(at, kName.size()) == kName) {
      filled += name;
      at += kName.size();
    } else if (pattern.substr(at, kNumber.size()) == kNumber) {
      filled += std::to_string(n);
      at += kNumber.size();
    } else {
      filled += pattern[at++];
    }
  }
  return filled;
}

std::optional<Failure> nameRefusal(const std::string& name) {
  std::optional<FailureCode> reason;
  if (name.size() > 255) {
    reason = FailureCode::CalcNameTooLong;
  } else if (name == "." || name == "..") {
    reason = FailureCode::CalcNameFolder;
  } else if (name.find_first_of("/\\") != std::string::npos) {
    reason = FailureCode::CalcNameSeparator;
#ifdef _WIN32
  } else if (name.find(':') != std::string::npos) {
    reason = FailureCode::CalcNameDrive;
#endif
  } else if (!shownAsIs(name)) {
    reason = FailureCode::CalcNameHidden;
  }
  if (!reason) return std::nullopt;
  return Failure(FailureCode::CalcNameRefused, {Quoted(name), Failure(*reason)});
}

std::optional<Collision> collision(const std::vector<PlannedFile>& files) {
  std::unordered_map<std::string, std::pair<const PlannedFile*, std::string>> written;
  for (const PlannedFile& file : files) {
    for (const std::string& path : filesOf(file)) {
      // One file on the disk, or one spelling (of a file whose folder is
      // not there yet, say).
      const auto entry = std::make_pair(&file, path);
      auto [at, added] = written.emplace("disk " + targetKey(path), entry);
      if (added) std::tie(at, added) = written.emplace(pathKey(path), entry);
      if (added) continue;
      const PlannedFile& first = *at->second.first;
      // Two names of one file are both named; the standard output by its option.
      const std::string& firstPath = at->second.second;
      FailureArgument shown = shownPath(path);
      if (toStandardOutput(first) || toStandardOutput(file)) {
        shown = shownPath(toStandardOutput(first) ? path : firstPath);
      } else if (pathKey(firstPath) != pathKey(path)) {
        shown = Failure(FailureCode::CalcSameFileAs, {shownPath(path), shownPath(firstPath)});
      }
      // A file of the whole run (sheet 0) against a sheet's is the options' fault.
      const bool within = first.sheet == file.sheet || first.sheet == 0 || file.sheet == 0;
      const auto named = [](const PlannedFile& f) {
        return f.sheet == 0 ? optionText(f)
                            : FailureArgument(Failure(FailureCode::CalcSheetFile, {sheetNumber(f), optionText(f)}));
      };
      if (first.sheet == file.sheet)
        return Collision{Failure(FailureCode::CalcBothWrite, {optionText(first), optionText(file), shown}), within};
      if (!within && first.option == file.option) {
        return Collision{Failure(FailureCode::CalcSheetsBothWrite, {sheetNumber(first), sheetNumber(file), shown}),
                         within};
      }
      return Collision{Failure(FailureCode::CalcBothWrite, {named(first), named(file), shown}), within};
    }
  }
  return std::nullopt;
}

std::optional<Failure> overwriting(const std::vector<PlannedFile>& written, const std::vector<PlannedRead>& read) {
  for (const PlannedRead& input : read) {
    const bool standardInput = input.path == "-";
    const std::string key = standardInput ? standardStreamKey(0) : "disk " + targetKey(input.path);
    for (const PlannedFile& file : written) {
      for (const std::string& path : filesOf(file)) {
        const bool same = standardInput ? targetKey(path) == key
                                        : "disk " + targetKey(path) == key || pathKey(path) == pathKey(input.path);
        if (!same) continue;
        const FailureArgument option = file.sheet == 0
                                           ? optionText(file)
                                           : Failure(FailureCode::CalcSheetFile,
                                                     {sheetNumber(file), FailureArgument::own(file.option)});
        const FailureArgument reader = FailureArgument::own(input.option);
        if (standardInput && toStandardOutput(file))
          return Failure(FailureCode::CalcOutputOverStandardInput, {option, reader});
        if (standardInput)
          return Failure(FailureCode::CalcWritesOverStandardInput, {option, shownPath(path), reader});
        return Failure(FailureCode::CalcWritesOverRead, {option, shownPath(input.path), reader});
      }
    }
  }
  return std::nullopt;
}

}  // namespace hg::cli
