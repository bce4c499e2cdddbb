// SPDX-License-Identifier: MIT
// The geodesy module's libraries, for the command line's --version.
#include <string>
#include <type_traits>

#include "geodesy/libraries.h"
#include "geometry/module_libraries.h"

extern "C" __attribute__((visibility("default"))) const char* hypergrid_libraries() {
  static const std::string versions = hg::geodesy::libraryVersions();
  return versions.c_str();
}

static_assert(std::is_same_v<decltype(&hypergrid_libraries), hg::geometry::LibrariesEntry>,
              "the entry point is the one the loader calls");
