// The drawings of the command line live in a module of their own, loaded only
// when a drawing is asked for, so that a plain run starts without Qt.
#pragma once

#include <string>

#include "output/exports.h"

namespace hg::cli {

// The drawing module's renderer, loaded on first use: next to the program (as
// built) or in the program's library folder (as installed). Nothing, with
// `error` set, when it cannot be loaded.
const output::Drawing* loadDrawing(std::string& error);

}  // namespace hg::cli
