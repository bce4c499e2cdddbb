// The overlay at true scale, 1 cm of the printed sheet on 1 cm of paper, north
// up, for printing on film to lay over the map sheet: PDF and SVG, drawn with
// Qt by the one painter of the grid.
#pragma once

#include "output/exports.h"

namespace hg::output {

// The renderer; needs a Qt application object for its fonts.
const Drawing& overlayDrawing();

}  // namespace hg::output
