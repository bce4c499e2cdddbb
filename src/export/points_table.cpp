/*
 * Builds the points table's header and rows as text, joining the line text and a point's stored
 * north and east texts with the caller's delimiter.
 */
#include "points_table.h"

#include "numeric/text.h"

namespace hg::exporting {

std::string pointsHeader(char d) { return std::string("line") + d + "north_cm" + d + "east_cm"; }

std::string lineText(grid::Single line) { return numeric::floatToStr(numeric::ext(line)); }

std::string pointsRow(const std::string& line, const grid::ListedPoint& p, char d) {
  std::string row;
  // The 2 is for the two delimiters, so the row fits in one allocation.
  row.reserve(line.size() + p.northText.size() + p.eastText.size() + 2);
  row.append(line).append(1, d).append(p.northText).append(1, d).append(p.eastText);
  return row;
}

}  // namespace hg::exporting
