// The listed points as a table: line number, north and east offsets in cm of
// the printed sheet, as the lists show them.
#pragma once

#include <string>

#include "grid/calculation.h"

namespace hg::exporting {

// "line<d>north_cm<d>east_cm"
std::string pointsHeader(char delimiter);
// The line number as its number text ("235").
std::string lineText(grid::Single line);
// "<line text><d><north text><d><east text>"
std::string pointsRow(const std::string& lineText, const grid::ListedPoint& point, char delimiter);

}  // namespace hg::exporting
