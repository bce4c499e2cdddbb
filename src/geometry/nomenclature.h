// SPDX-License-Identifier: MIT
// Standard topographic sheets by their nomenclature: the name of a sheet of
// the northern hemisphere at 1:1 000 000 to 1:10 000 and the trapezoid of
// meridians and parallels it covers, in whole arc seconds so that every
// corner is exact.
//
//   1:1 000 000  M-34            row A…V of 4° from the equator, column 1…60 of 6° from 180°
//   1:500 000    M-34-А          2×2 of it, А Б В Г row by row from the north-west
//   1:200 000    M-34-XVI        6×6, I…XXXVI
//   1:100 000    M-34-37         12×12, 1…144
//   1:50 000     M-34-37-А       2×2 of the 1:100 000 sheet, А Б В Г
//   1:25 000     M-34-37-А-а     2×2 of that, а б в г
//   1:10 000     M-34-37-А-а-1   2×2 of that, 1 2 3 4
//
// From 60° to 76° (rows P to S) every sheet joins two neighbours along the
// parallel (P-35,36; P-35-37,38; P-35-37-А,Б); from 76° to 88° (rows T to V)
// four (T-41,42,43,44; T-41-1,2,3,4), except 1:200 000 sheets, which join in
// threes (U-47-I,II,III). Joined 1:1 000 000 sheets pair from an odd column
// and go in fours from columns 1, 5, 9, …, 57, so that none crosses 180°;
// finer ones group from the west edge of their parent (1:100 000: 1,2,3,4,
// 5,6,7,8, 9,10,11,12). A joined sheet is named by its western sheet and the
// last index of each of the others. Four sheets of 1:500 000, 1:50 000,
// 1:25 000 or 1:10 000 north of 76° would span two parent sheets: such a
// sheet has no name here and is entered by its edges.
//
// Plain C++: no PROJ, no Qt.
#pragma once

#include <string>
#include <string_view>

#include "numeric/failure.h"

namespace hg::geometry {

// A name that is not a sheet's; its failure names the part that is wrong,
// as "a 1:100 000 sheet is numbered 1 to 144: '145'", quoting it as typed.
class NomenclatureError : public FailureError {
 public:
  using FailureError::FailureError;
};

// A sheet and its trapezoid. Latitudes and longitudes are whole arc seconds
// on the sheet CRS's own ellipsoid and datum; longitudes count east from
// Greenwich, west negative, and the east edge of the sheet that crosses 180°
// from the west lies beyond 180° (648 000″).
struct NamedSheet {
  std::string name;  // as written canonically: Latin row letter, Cyrillic А Б В Г, а б в г
  long scale = 0;    // the denominator: 1000000 … 10000
  int zone = 0;      // the Gauss–Krüger zone of its (west) 1:1 000 000 column
  int south = 0, north = 0, west = 0, east = 0;  // arc seconds
};

// Reads a name. Takes the row letter in either case and letters typed in the
// other alphabet where they look the same (Latin A, B, a for Cyrillic А, В, а;
// Cyrillic М, Р, Т and the like for the row letters; Cyrillic Х and Ukrainian
// І in Roman numerals); surrounding blanks and blanks after a comma are
// ignored. Throws NomenclatureError for anything else.
NamedSheet parseSheetName(std::string_view text);

// parseSheetName at the floor's edge: the sheet, or why the name is none.
Outcome<NamedSheet> readSheetName(std::string_view text);

// Arc seconds in degrees, the double nearest the exact value.
double secondsToDegrees(int seconds);

// An angle as a map's corner label: "50°20′", "18°03′45″" (seconds only when
// there are any); negative angles with a leading minus.
std::string degreesMinutesText(int seconds);

// "1:100 000"
std::string scaleText(long scale);

}  // namespace hg::geometry
