// The overlay at true scale, 1 cm of the printed sheet on 1 cm of paper, north
// up, for printing on film to lay over the map sheet.
#pragma once

#include <QString>

#include "grid/lattice.h"

namespace hg::plot {

// Each writes the file and returns an empty string, or the reason it could
// not, as a message for the user.
QString writeOverlayPdf(const grid::Lattice& lattice, const QString& path);
QString writeOverlaySvg(const grid::Lattice& lattice, const QString& path);

}  // namespace hg::plot
