// SPDX-License-Identifier: MIT
// The libraries the sheet's place and the true lattice run with.
#pragma once

#include <string>

namespace hg::geodesy {

// "PROJ 9.1.1\nGeographicLib 2.1.2\n": PROJ's version as the loaded library
// states it, GeographicLib's as its headers state it (the library states none;
// its shared object's name carries the interface's version).
std::string libraryVersions();

}  // namespace hg::geodesy
