#include "cli/file_patterns.h"

#include <unordered_map>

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
  std::unordered_map<std::string, const PlannedFile*> written;
  for (const PlannedFile& file : files) {
    for (const std::string& path : filesOf(file)) {
      const auto [at, added] = written.emplace(pathKey(path), &file);
      if (added) continue;
      const PlannedFile& first = *at->second;
      const std::string shown = numeric::shownText(path);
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
