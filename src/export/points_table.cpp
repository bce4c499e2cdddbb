#include "points_table.h"

#include "numeric/text.h"

namespace hg::exporting {

std::string pointsHeader(char d) { return std::string("line") + d + "north_cm" + d + "east_cm"; }

std::string pointsRow(const grid::ListedPoint& p, char d) {
  return numeric::floatToStr(numeric::ext(p.line)) + d + p.northText + d + p.eastText;
}

}  // namespace hg::exporting
