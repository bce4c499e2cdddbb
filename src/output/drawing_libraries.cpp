// SPDX-License-Identifier: MIT
// The drawing module's library, for the command line's --version: Qt as it
// is loaded, which needs no application object.
#include <QtGlobal>

#include <string>
#include <type_traits>

#include "geometry/module_libraries.h"

extern "C" __attribute__((visibility("default"))) const char* hypergrid_libraries() {
  static const std::string versions = std::string("Qt ") + qVersion() + "\n";
  return versions.c_str();
}

static_assert(std::is_same_v<decltype(&hypergrid_libraries), hg::geometry::LibrariesEntry>,
              "the entry point is the one the loader calls");
