// SPDX-License-Identifier: MIT
#include "cli/file_patterns.h"

#include <system_error>
#include <tuple>
#include <unordered_map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "cli/shown_texts.h"
#include "numeric/faults.h"

namespace hg::cli {

namespace {

constexpr std::string_view kName = "{name}", kNumber = "{n}";

// The files behind a target: a Shapefile is a set of files beside each other.
std::vector<std::string> filesOf(const PlannedFile& file) {
  if (file.kind != output::FileKind::Shapefile) return {file.path};
  const std::string base = file.path.ends_with(".shp") ? file.path.substr(0, file.path.size() - 4) : file.path;
  std::vector<std::string> parts;
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"}) parts.push_back(base + extension);
  return parts;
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

// What a target is on the disk: the device and inode of an existing file
// (links followed), else of its folder with the file's name, so that a link,
// a second hard link or another spelling of one file is one key. A target
// whose folder does not exist either keeps its spelling as its key.
std::string targetKey(const std::string& path) {
#ifndef _WIN32
  const std::filesystem::path file = finalName(utf8Path(path));
  struct stat found {};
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

std::string sheetText(const PlannedFile& f) { return std::to_string(f.sheet); }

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

std::string nameRefusal(const std::string& name) {
  std::string reason;
  if (name.size() > 255) {
    reason = "it is longer than a file name may be (255 bytes)";
  } else if (name == "." || name == "..") {
    reason = "it names a folder";
  } else if (name.find_first_of("/\\") != std::string::npos) {
    reason = "it holds a folder separator";
#ifdef _WIN32
  } else if (name.find(':') != std::string::npos) {
    reason = "it holds a drive separator";
#endif
  } else if (!shownAsIs(name)) {
    reason = "it holds a control character or an invalid character";
  }
  if (reason.empty()) return {};
  return "the name '" + numeric::shownText(name) + "' cannot stand for {name} in a file name: " + reason;
}

std::string collision(const std::vector<PlannedFile>& files, bool& within) {
  within = false;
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
      // Two names of one file are both named.
      const std::string& firstPath = at->second.second;
      const std::string shown = pathKey(firstPath) == pathKey(path)
                                    ? numeric::shownText(path)
                                    : numeric::shownText(path) + " (the same file as " +
                                          numeric::shownText(firstPath) + ")";
      within = first.sheet == file.sheet;
      if (within) return first.option + " and " + file.option + " would both write " + shown;
      if (first.option == file.option) {
        return "sheets " + sheetText(first) + " and " + sheetText(file) + " would both write " + shown;
      }
      return "sheet " + sheetText(first) + "'s " + first.option + " and sheet " + sheetText(file) + "'s " +
             file.option + " would both write " + shown;
    }
  }
  return {};
}

}  // namespace hg::cli
