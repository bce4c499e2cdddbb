// SPDX-License-Identifier: MIT
// Each module the command line loads names the libraries it runs with, for
// --version: an extern "C" function without arguments, hypergrid_libraries,
// returning one library a line ("PROJ 9.1.1\n"), a text the module holds for
// its life. It stands beside the module's versioned entry point and keeps its
// form whatever the interface's version.
#pragma once

namespace hg::geometry {

inline constexpr char kLibrariesEntryPoint[] = "hypergrid_libraries";
using LibrariesEntry = const char* (*)();

}  // namespace hg::geometry
