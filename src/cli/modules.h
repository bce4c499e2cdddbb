// SPDX-License-Identifier: MIT
// The command line's heavy parts live in modules of their own, loaded only
// when they are asked for, so that a plain run starts without Qt or PROJ: the
// drawings (Qt) and the sheet's place on the Earth (PROJ).
#pragma once

#include <string>
#include <vector>

#include "geodesy/module.h"
#include "output/exports.h"
#include "output/geopackage.h"

namespace hg::cli {

// Each loads its module on first use: next to the program (as built) or in
// the program's library folder (as installed). The failure when it cannot be
// loaded: a module that failed once is not tried again, and every later
// request gets the same failure.
Outcome<const output::Drawing*> loadDrawing();
Outcome<const geodesy::Module*> loadGeodesy();
Outcome<const output::GeoPackageWriter*> loadGeoPackage();

// The libraries the modules run with, one a line ("PROJ 9.1.1", "Qt 6.4.2"),
// for --version; for a module that cannot be loaded, its libraries' names and
// why ("Qt: not in this build").
std::string moduleLibraries();

// The entry point `entryPoint` (an interface's name for its `version`) of the
// first module file of `candidates` that exists, loaded. The failure when it
// cannot be loaded names the module `file`, and the candidate that exists
// with why it failed (a module of another version, or the loader's own
// reason), or every candidate when none exists. A module of the wrong version
// is unloaded again.
Outcome<void*> loadEntryPoint(const std::string& file, const std::vector<std::string>& candidates,
                              const std::string& entryPoint, int version);

}  // namespace hg::cli
