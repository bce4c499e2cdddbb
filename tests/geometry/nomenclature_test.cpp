// SPDX-License-Identifier: MIT
// Sheets by their nomenclature: every corner worked out by hand from the
// division of the 1:1 000 000 sheet (4° × 6° from the equator and from 180°).
#include <gtest/gtest.h>

#include "geometry/nomenclature.h"

namespace hg::geometry {
namespace {

// Converts degrees, minutes and seconds of arc to whole seconds, the unit of every edge below. For
// example, dms(50, 40) gives (50·60 + 40)·60 = 182400. Minutes and seconds are added to the
// degrees, so the western edges in the table use whole negative degrees only, as in dms(-180) =
// -648000.
constexpr int dms(int d, int m = 0, int s = 0) { return (d * 60 + m) * 60 + s; }

// One sheet as worked out by hand: the text to parse, the canonical name it must come back as, and
// the sheet's frame.
struct Corners {
  // Input as a user might type it. It may differ from name in letter case, in alphabet or in
  // blanks.
  const char* text;
  const char* name;
  // Scale denominator, for example 100000 for 1:100 000.
  long scale;
  // Zone of the sheet's first column: 34 gives 4, 1 gives 31 and 57 gives 27, so eastern columns
  // sit 30 apart from their zones.
  int zone;
  // Edges in seconds of arc, with south below north and west below east. Longitudes west of
  // Greenwich are negative.
  int south, north, west, east;
};

// Each row's corners follow from its parent's by halving or by dividing into 6, 12 or 2×2. For
// M-34-37, the 1:100 000 grid is 12×12 cells of 20′×30′. Sheet 37 opens the fourth row from the
// north, so its north edge is 52° − 3·20′ = 51° and its west edge is 18°.
const Corners kSheets[] = {
    // M = 48°–52°, column 34 = 18°–24° E, zone 4.
    {"M-34", "M-34", 1000000, 4, dms(48), dms(52), dms(18), dms(24)},
    {"M-34-А", "M-34-А", 500000, 4, dms(50), dms(52), dms(18), dms(21)},
    {"M-34-Г", "M-34-Г", 500000, 4, dms(48), dms(50), dms(21), dms(24)},
    // XVI: third row, fourth column of 40′ × 1°.
    {"M-34-XVI", "M-34-XVI", 200000, 4, dms(50), dms(50, 40), dms(21), dms(22)},
    // 37: fourth row, first column of 20′ × 30′; 144 the south-east one.
    {"M-34-37", "M-34-37", 100000, 4, dms(50, 40), dms(51), dms(18), dms(18, 30)},
    {"M-34-144", "M-34-144", 100000, 4, dms(48), dms(48, 20), dms(23, 30), dms(24)},
    {"M-34-37-А", "M-34-37-А", 50000, 4, dms(50, 50), dms(51), dms(18), dms(18, 15)},
    {"M-34-37-Г", "M-34-37-Г", 50000, 4, dms(50, 40), dms(50, 50), dms(18, 15), dms(18, 30)},
    {"M-34-37-А-а", "M-34-37-А-а", 25000, 4, dms(50, 55), dms(51), dms(18), dms(18, 7, 30)},
    {"M-34-37-Г-г", "M-34-37-Г-г", 25000, 4, dms(50, 40), dms(50, 45), dms(18, 22, 30), dms(18, 30)},
    {"M-34-37-А-а-1", "M-34-37-А-а-1", 10000, 4, dms(50, 57, 30), dms(51), dms(18), dms(18, 3, 45)},
    {"M-34-37-Г-в-4", "M-34-37-Г-в-4", 10000, 4, dms(50, 40), dms(50, 42, 30), dms(18, 18, 45), dms(18, 22, 30)},
    {"A-1", "A-1", 1000000, 31, dms(0), dms(4), dms(-180), dms(-174)},
    // Doubled: P = 60°–64°, column 35 = 24°–30° E.
    {"P-35,36", "P-35,36", 1000000, 5, dms(60), dms(64), dms(24), dms(36)},
    {"P-35-А,Б", "P-35-А,Б", 500000, 5, dms(62), dms(64), dms(24), dms(30)},
    {"P-35-I,II", "P-35-I,II", 200000, 5, dms(63, 20), dms(64), dms(24), dms(26)},
    {"P-35-37,38", "P-35-37,38", 100000, 5, dms(62, 40), dms(63), dms(24), dms(25)},
    {"P-35-37-А,Б", "P-35-37-А,Б", 50000, 5, dms(62, 50), dms(63), dms(24), dms(24, 30)},
    {"P-35-37-А-в,г", "P-35-37-А-в,г", 25000, 5, dms(62, 50), dms(62, 55), dms(24), dms(24, 15)},
    {"P-35-37-А-а-3,4", "P-35-37-А-а-3,4", 10000, 5, dms(62, 55), dms(62, 57, 30), dms(24), dms(24, 7, 30)},
    // Columns 1 and 2 lie west of Greenwich, in zones 31 and 32.
    {"Q-1,2", "Q-1,2", 1000000, 31, dms(64), dms(68), dms(-180), dms(-168)},
    // Quadrupled: T = 76°–80°, in fours of columns from 1, 5, …, 57 (none
    // crosses 180°); three at 1:200 000; 1:100 000 from 1, 5 and 9 of a row.
    {"T-41,42,43,44", "T-41,42,43,44", 1000000, 11, dms(76), dms(80), dms(60), dms(84)},
    {"U-37,38,39,40", "U-37,38,39,40", 1000000, 7, dms(80), dms(84), dms(36), dms(60)},
    {"T-35-1,2,3,4", "T-35-1,2,3,4", 100000, 5, dms(79, 40), dms(80), dms(24), dms(26)},
    {"T-35-9,10,11,12", "T-35-9,10,11,12", 100000, 5, dms(79, 40), dms(80), dms(28), dms(30)},
    {"T-35-IV,V,VI", "T-35-IV,V,VI", 200000, 5, dms(79, 20), dms(80), dms(27), dms(30)},
    {"U-47-I,II,III", "U-47-I,II,III", 200000, 17, dms(83, 20), dms(84), dms(96), dms(99)},
    {"V-57,58,59,60", "V-57,58,59,60", 1000000, 27, dms(84), dms(88), dms(156), dms(180)},
    // Look-alike letters of the other alphabet, a small row letter, blanks.
    {"m-34-37-A-a-1", "M-34-37-А-а-1", 10000, 4, dms(50, 57, 30), dms(51), dms(18), dms(18, 3, 45)},
    {"М-34-B", "M-34-В", 500000, 4, dms(48), dms(50), dms(18), dms(21)},
    {"Р-35-ХV,ХVI", "P-35-XV,XVI", 200000, 5, dms(62), dms(62, 40), dms(26), dms(28)},
    {" Т-41, 42, 43, 44 ", "T-41,42,43,44", 1000000, 11, dms(76), dms(80), dms(60), dms(84)},
};

// Checks every field of each parse, then checks that the canonical name it returned parses again
// to the same sheet.
TEST(Nomenclature, TrapezoidOfEverySheetIsExact) {
  for (const Corners& c : kSheets) {
    // Tags any failure inside the loop with the input text, so one bad row can be found among the
    // rest.
    SCOPED_TRACE(c.text);
    const NamedSheet sheet = parseSheetName(c.text);
    EXPECT_EQ(sheet.name, c.name);
    EXPECT_EQ(sheet.scale, c.scale);
    EXPECT_EQ(sheet.zone, c.zone);
    EXPECT_EQ(sheet.south, c.south);
    EXPECT_EQ(sheet.north, c.north);
    EXPECT_EQ(sheet.west, c.west);
    EXPECT_EQ(sheet.east, c.east);
    // The canonical name reads back as the same sheet.
    const NamedSheet again = parseSheetName(sheet.name);
    EXPECT_EQ(again.name, sheet.name);
    EXPECT_EQ(again.west, sheet.west);
  }
}

TEST(Nomenclature, RefusesNamingTheWrongPart) {
  // Pairs of rejected input and a fragment of the expected message. A fragment is enough, so the
  // full wording can still change around it.
  const std::pair<const char*, const char*> bad[] = {
      {"M-34-145", "a 1:100 000 sheet is numbered 1 to 144: '145'"},
      {"M-34-037", "a 1:100 000 sheet is numbered 1 to 144"},
      {"M-34-0", "a 1:100 000 sheet is numbered 1 to 144"},
      {"M-34-XVI-А", "a 1:100 000 sheet is numbered 1 to 144: 'XVI'"},
      {"M-34-XXXVII", "a 1:200 000 sheet is numbered I to XXXVI"},
      {"M-34-IIII", "a 1:200 000 sheet is numbered I to XXXVI"},
      {"M-34-Д", "the third part is neither"},
      {"M-34-37-Д", "a 1:50 000 sheet is lettered А, Б, В or Г: 'Д'"},
      {"M-34-37-а", "a 1:50 000 sheet is lettered А, Б, В or Г"},
      {"M-34-37-А-Б", "a 1:25 000 sheet is lettered а, б, в or г"},
      {"M-34-37-А-а-5", "a 1:10 000 sheet is numbered 1 to 4"},
      {"M-34-37-А-а-1-1", "at most six parts"},
      {"W-34", "row is a letter A to V"},
      {"Ж-34", "row is a letter A to V"},
      {"MM-34", "row is a letter A to V"},
      {"M-61", "column is numbered 1 to 60"},
      {"M-x", "column is numbered 1 to 60"},
      {"P-35", "between 60° and 76° a 1:1 000 000 sheet joins two along the parallel, as P-35,36"},
      {"P-36,37", "as P-35,36: "},
      {"P-35-38,39", "between 60° and 76° a 1:100 000 sheet joins two along the parallel, as P-35-37,38"},
      {"P-35-37-Б,В", "as P-35-37-А,Б"},
      {"M-34,35", "below 60° a 1:1 000 000 sheet stands alone, as M-34"},
      {"M-34-37,38", "below 60° a 1:100 000 sheet stands alone, as M-34-37"},
      {"T-41,42", "between 76° and 88° a 1:1 000 000 sheet joins four along the parallel, as T-41,42,43,44"},
      {"T-35,36,37,38", "as T-33,34,35,36: "},
      {"T-2", "as T-1,2,3,4: "},
      {"V-59,60,1,2", "as V-57,58,59,60: "},
      {"T-35-II,III,IV", "joins three along the parallel, as T-35-I,II,III"},
      {"T-35-2,3,4,5", "joins four along the parallel, as T-35-1,2,3,4"},
      // Four would span two parent sheets: entered by the edges.
      {"T-35-В,Г", "four 1:500 000 sheets join along the parallel across two sheets of the scale above"},
      {"T-35-А", "enter the sheet by its edges"},
      {"T-35-9-А,Б", "four 1:50 000 sheets"},
      {"T-35-9-А-а,б", "four 1:25 000 sheets"},
      {"U-35-9-А-а-1,2", "four 1:10 000 sheets"},
      {"P-35,36-37,38", "only the last part of a name joins sheets"},
      {"P-35-37,", "a sheet is missing from the list"},
      {"SM-34", "northern hemisphere"},
      {"M-34 (Ю)", "northern hemisphere"},
      {"", "no sheet is named"},
      {"M", "row letter and column joined by '-'"},
      {"M--34", "part 2 of the name is empty"},
      {"M-34-\xff", "not UTF-8"},
  };
  // Each input must throw NomenclatureError. A normal return records "taken" and moves on to the
  // next input, while an exception of any other type escapes and fails the whole test.
  for (const auto& [text, message] : bad) {
    SCOPED_TRACE(text);
    try {
      parseSheetName(text);
      ADD_FAILURE() << "taken";
    } catch (const NomenclatureError& e) {
      // Passes when the fragment occurs anywhere in what(). The full message is printed on a
      // mismatch.
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

// Labels show two-digit minutes, and seconds only where they are not zero. The sign is kept, and
// scales are grouped by thousands with a space.
TEST(Nomenclature, CornerLabelsAndScale) {
  EXPECT_EQ(degreesMinutesText(dms(50, 40)), "50°40′");
  EXPECT_EQ(degreesMinutesText(dms(18, 3, 45)), "18°03′45″");
  EXPECT_EQ(degreesMinutesText(dms(-174)), "-174°00′");
  EXPECT_EQ(scaleText(100000), "1:100 000");
  EXPECT_EQ(scaleText(1000000), "1:1 000 000");
  // 18°03′45″ is 18 + 3/60 + 45/3600 = 18.0625, which a double holds exactly, so exact equality
  // can be expected.
  EXPECT_EQ(secondsToDegrees(dms(18, 3, 45)), 18.0625);
}

}  // namespace
}  // namespace hg::geometry
