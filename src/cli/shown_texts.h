// SPDX-License-Identifier: MIT
// Texts from the user or from a file as the command line's messages show them
// (see output/shown_texts.h, which the window shares).
#pragma once

#include "output/shown_texts.h"

namespace hg::cli {

using output::shownAsIs;
using output::shownIn;

}  // namespace hg::cli
