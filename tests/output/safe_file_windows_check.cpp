// SPDX-License-Identifier: MIT
// The file writer of the Windows build, run under Wine: a target gets the
// whole new content or keeps its old one, no temporary file stays behind, and
// every failure gives the system's reason. Run in an empty folder; prints each
// failed check and exits with 1 when any failed.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "output/safe_file.h"
#include "outcome_words.h"

namespace {

using hg::testing::said;

int failures = 0;

void check(bool ok, const std::string& what) {
  if (!ok) {
    std::cout << "FAIL: " << what << '\n';
    ++failures;
  }
}

// Paths are UTF-8, as the product takes them.
std::string readAll(const std::string& path) {
  std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The names in the current folder.
std::vector<std::wstring> names() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(L"*", &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

}  // namespace

int main() {
  using hg::output::writeFile;

  // A new file, then the same file replaced by a shorter content, with
  // "\n" kept as it is.
  check(said(writeFile("sheet.svg", "old content\n")) == "", "a new file is written");
  check(readAll("sheet.svg") == "old content\n", "the new file has its bytes");
  check(said(writeFile("sheet.svg", "new\n")) == "", "an existing file is replaced");
  check(readAll("sheet.svg") == "new\n", "the replaced file has the new bytes only");
  ::CreateDirectoryA("sub", nullptr);
  check(said(writeFile("sub/lines.geojson", "{}")) == "" && readAll("sub\\lines.geojson") == "{}",
        "a file in a folder named with '/'");
  check(said(writeFile("сетка.csv", "1")) == "" && readAll("сетка.csv") == "1",
        "a name in UTF-8 is written under that name");

  // Failures: the message names the path and the system's reason, and the
  // old file stays.
  check(said(writeFile("", "x")) == "Cannot write a file without a name", "a file without a name");
  check(said(writeFile("sub", "x")) == "Cannot write sub: Is a directory", "a folder as the target");
  const std::string missing = said(writeFile("missing\\x.pdf", "x"));
  check(missing.starts_with("Cannot write missing\\x.pdf: ") && missing.size() > 30 && missing.back() != '.' &&
            missing.back() != '\n',
        "a missing folder gives the system's reason: " + missing);
  const HANDLE locked = ::CreateFileA("sheet.svg", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  const std::string busy = said(writeFile("sheet.svg", "lost"));
  ::CloseHandle(locked);
  check(busy.starts_with("Cannot write sheet.svg: "), "a file held open elsewhere: " + busy);
  check(readAll("sheet.svg") == "new\n", "a failed write leaves the old file");

  // A device is written in place.
  check(said(writeFile("NUL", "discarded")) == "", "NUL is written in place");

  // Any name the folder holds: 255 characters.
  const std::string longest(251, 'n');
  check(said(writeFile(longest + ".svg", "long")) == "" && readAll(longest + ".svg") == "long",
        "a name of 255 characters");

  // A set of files, written as one; a device cannot hold one.
  check(said(hg::output::writeFileSet({{"lines.shp", "shp"}, {"lines.dbf", "dbf"}})) == "" &&
            readAll("lines.shp") == "shp" && readAll("lines.dbf") == "dbf",
        "a set of files is written");
  check(said(hg::output::fileSetRefusal("NUL"))
            .starts_with("Cannot write NUL: a set of files needs a path to a regular file"),
        "a device is refused for a set of files");
  check(said(hg::output::writeFileSet({{"lines.shp", "new"}, {"sub", "x"}})) == "Cannot write sub: Is a directory" &&
            readAll("lines.shp") == "shp",
        "a set with a part that cannot be written leaves the old set");

  const std::vector<std::wstring> left = names();
  check(left.size() == 6, "nothing but the written files is left: " + std::to_string(left.size()) + " names");
  for (const std::wstring& name : left) check(name[0] != L'.', "a temporary file is left behind");
  return failures == 0 ? 0 : 1;
}
