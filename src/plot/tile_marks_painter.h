// SPDX-License-Identifier: MIT
// The marks around a tile of a printed overlay that let the tiles be cut and
// laid together: cut marks at the window's corners, alignment marks (a circle
// with a cross) inside each overlap with a neighbour, and ticks in the band
// where the next tile's window begins.
#pragma once

class QPainter;

namespace hg::plot {

// A tile's window of the overlay on its page, in device units, and which of
// its sides have a neighbouring tile.
struct TileMarks {
  double left = 0, top = 0, width = 0, height = 0;
  double unitsPerMm = 1;  // device units per mm of paper
  double overlapMm = 0;   // how much of the overlay neighbouring windows share
  bool west = false, east = false, north = false, south = false;  // a neighbour on that side
};

// Draws the tile's cut marks, its alignment marks and the overlap's ticks in
// black; the painter's state is kept.
void paintTileMarks(QPainter& painter, const TileMarks& tile);

}  // namespace hg::plot
