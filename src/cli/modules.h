// The command line's heavy parts live in modules of their own, loaded only
// when they are asked for, so that a plain run starts without Qt or PROJ: the
// drawings (Qt) and the sheet's place on the Earth (PROJ).
#pragma once

#include <string>

#include "geodesy/module.h"
#include "output/exports.h"

namespace hg::cli {

// Each loads its module on first use: next to the program (as built) or in
// the program's library folder (as installed). Nothing, with `error` set, when
// it cannot be loaded: a module that failed once is not tried again, and every
// later request gets the same message.
const output::Drawing* loadDrawing(std::string& error);
const geodesy::Module* loadGeodesy(std::string& error);

}  // namespace hg::cli
