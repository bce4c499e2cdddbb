// SPDX-License-Identifier: MIT
#include "geometry/nomenclature.h"

#include <array>
#include <optional>
#include <vector>

namespace hg::geometry {

namespace {

// Every refusal in this file goes through here, so parsing stops at the first wrong part and the
// caller gets one Failure with its code and quoted arguments.
[[noreturn]] void refuse(FailureCode code, std::initializer_list<FailureArgument> arguments = {}) {
  throw NomenclatureError(Failure(code, arguments));
}

// The name's code points; text that is not UTF-8 is refused.
std::u32string decode(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Length from the lead byte: below 0x80 one byte, 110xxxxx two, 1110xxxx three, 11110xxx four.
    // A continuation byte or 0xF8 and above as lead gives 0 and is refused, as is a sequence cut
    // short by the end of the text.
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) refuse(FailureCode::SheetNameNotUtf8);
    // The mask keeps the lead's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For "Б", bytes D0 91: 0xD0 & 0x1F = 0x10, then (0x10 << 6) | 0x11 = U+0411.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      // Each following byte must be 10xxxxxx; its low six bits are appended to the code point.
      if ((next >> 6) != 0x2) refuse(FailureCode::SheetNameNotUtf8);
      c = (c << 6) | (next & 0x3F);
    }
    out += c;
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// The inverse of decode, used for the canonical names and for quoting what was typed; U+0411 gives
// 0xC0 | 0x10 = D0 and 0x80 | 0x11 = 91.
std::string encode(std::u32string_view text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A part of the name as the user typed it, for a failure to quote.
Quoted quoted(std::u32string_view part) { return Quoted(encode(part)); }

std::u32string trimmed(std::u32string_view text) {
  // Blanks are space, tab and no-break space, stripped from both ends only; a blank inside a part
  // stays, so "3 4" is later refused as a number.
  const auto blank = [](char32_t c) { return c == U' ' || c == U'\t' || c == U'\u00A0'; };
  std::size_t from = 0, to = text.size();
  while (from < to && blank(text[from])) ++from;
  while (to > from && blank(text[to - 1])) --to;
  return std::u32string(text.substr(from, to - from));
}

// There is always at least one part. An empty text gives one empty part, and a separator at either
// end or two in a row give empty parts, which parseSheetName refuses. Trimming each part is how
// blanks after a comma are ignored.
std::vector<std::u32string> split(std::u32string_view text, char32_t separator) {
  std::vector<std::u32string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::u32string_view::npos; from = at + 1) {
    parts.push_back(trimmed(text.substr(from, at - from)));
  }
  parts.push_back(trimmed(text.substr(from)));
  return parts;
}

// A row letter's place in the alphabet (A = 0 … Z = 25), from a Latin letter
// of either case or a Cyrillic one that looks the same.
std::optional<int> latinLetter(char32_t c) {
  if (c >= U'A' && c <= U'Z') return static_cast<int>(c - U'A');
  if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a');
  // Both cases of a look-alike map to the Latin capital's place, so Cyrillic р and Р both give 'P'
  // - 'A' = 15, row P.
  static constexpr std::pair<char32_t, char> kLookAlikes[] = {
      {U'А', 'A'}, {U'В', 'B'}, {U'С', 'C'}, {U'Е', 'E'}, {U'Н', 'H'}, {U'І', 'I'}, {U'Ј', 'J'},
      {U'К', 'K'}, {U'М', 'M'}, {U'О', 'O'}, {U'Р', 'P'}, {U'Т', 'T'}, {U'а', 'A'}, {U'с', 'C'},
      {U'е', 'E'}, {U'о', 'O'}, {U'р', 'P'}, {U'і', 'I'}, {U'ј', 'J'}};
  for (const auto& [cyrillic, latin] : kLookAlikes) {
    if (c == cyrillic) return latin - 'A';
  }
  return std::nullopt;
}

// A positive whole number written without sign or leading zero, at most `max`.
std::optional<int> number(std::u32string_view text, int max) {
  // At most four digits keep the value below 10 000, so it cannot overflow. "0" and "07" fail the
  // leading-zero test, and `max` itself is allowed.
  if (text.empty() || text.size() > 4 || text[0] == U'0') return std::nullopt;
  int value = 0;
  for (const char32_t c : text) {
    if (c < U'0' || c > U'9') return std::nullopt;
    value = value * 10 + static_cast<int>(c - U'0');
  }
  if (value > max) return std::nullopt;
  return value;
}

// Index k holds the numeral of the sheet at place k from 0, so "XVI" at index 15 is the sixteenth
// of the 6 × 6 = 36.
constexpr std::array<const char*, 36> kRoman = {
    "I",    "II",   "III",   "IV",     "V",    "VI",    "VII",  "VIII",  "IX",     "X",     "XI",    "XII",
    "XIII", "XIV",  "XV",    "XVI",    "XVII", "XVIII", "XIX",  "XX",    "XXI",    "XXII",  "XXIII", "XXIV",
    "XXV",  "XXVI", "XXVII", "XXVIII", "XXIX", "XXX",   "XXXI", "XXXII", "XXXIII", "XXXIV", "XXXV",  "XXXVI"};

// The text in Latin I, V and X when it is made of them (Cyrillic Х and
// Ukrainian І taken for X and I).
std::optional<std::string> romanLetters(std::u32string_view text) {
  // This only maps letters. Whether they form a numeral is decided by matching kRoman in item, so
  // "IIII" passes here and fails there.
  std::string out;
  for (const char32_t c : text) {
    if (c == U'I' || c == U'І') {
      out += 'I';
    } else if (c == U'V') {
      out += 'V';
    } else if (c == U'X' || c == U'Х') {
      out += 'X';
    } else {
      return std::nullopt;
    }
  }
  return out;
}

enum class Numbering { Capitals, Small, Roman, Numbers };

// One division of a sheet into n × n.
struct Level {
  // scale is the denominator of the sheets this division makes; n is how many rows and columns it
  // cuts its parent into.
  long scale;
  int n;
  Numbering numbering;
  FailureCode rule;  // how its sheets are named, for the failures
};

constexpr Level k500{500000, 2, Numbering::Capitals, FailureCode::SheetLetter500};
constexpr Level k200{200000, 6, Numbering::Roman, FailureCode::SheetNumeral200};
constexpr Level k100{100000, 12, Numbering::Numbers, FailureCode::SheetNumber100};
constexpr Level k50{50000, 2, Numbering::Capitals, FailureCode::SheetLetter50};
constexpr Level k25{25000, 2, Numbering::Small, FailureCode::SheetLetter25};
constexpr Level k10{10000, 2, Numbering::Numbers, FailureCode::SheetNumber10};

// A sheet's place in its parent (0 for the north-west one, row by row), or
// nothing.
std::optional<int> item(const Level& level, std::u32string_view text) {
  switch (level.numbering) {
    case Numbering::Numbers:
      // Sheets are numbered 1 to n × n (144 for 1:100 000, 4 for 1:10 000), so the place is one
      // less than the number.
      if (const std::optional<int> k = number(text, level.n * level.n)) return *k - 1;
      return std::nullopt;
    case Numbering::Roman:
      if (const std::optional<std::string> latin = romanLetters(text)) {
        for (std::size_t k = 0; k < kRoman.size(); ++k) {
          if (*latin == kRoman[k]) return static_cast<int>(k);
        }
      }
      return std::nullopt;
    case Numbering::Capitals:
    case Numbering::Small: {
      if (text.size() != 1) return std::nullopt;
      const bool capitals = level.numbering == Numbering::Capitals;
      const char32_t first = capitals ? U'А' : U'а';
      // Cyrillic А Б В Г and а б в г are consecutive code points, giving places 0 to 3. Latin A or
      // a stands for the first, and Latin capital B for В, place 2. A small letter is refused
      // where capitals are due, and the reverse.
      if (text[0] >= first && text[0] <= first + 3) return static_cast<int>(text[0] - first);
      if (text[0] == (capitals ? U'A' : U'a')) return 0;
      if (capitals && text[0] == U'B') return 2;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The canonical spelling of place k, the inverse of item for k in range: Cyrillic capitals or
// small letters, a Roman numeral, or a number counted from 1.
std::string itemText(const Level& level, int k) {
  switch (level.numbering) {
    case Numbering::Numbers:
      return std::to_string(k + 1);
    case Numbering::Roman:
      return kRoman[static_cast<std::size_t>(k)];
    case Numbering::Capitals:
      return encode(std::u32string(1, U'А' + static_cast<char32_t>(k)));
    case Numbering::Small:
      return encode(std::u32string(1, U'а' + static_cast<char32_t>(k)));
  }
  return {};
}

// How many sheets of a row `width` sheets wide one joined sheet takes in a
// band of latitude whose sheets join `band` (1, 2 or 4): north of 76° four,
// or three where the parent's row holds six (1:200 000); 0 where four would
// span two parent sheets (a parent's row of two).
int joined(int band, int width) {
  // Bands 1 and 2 join one and two sheets whatever the width. In band 4, width 12 gives 4, width 6
  // gives 3, and width 2 gives 0.
  if (band <= 2) return band;
  return width % 4 == 0 ? 4 : width % 3 == 0 ? 3 : 0;
}

// Where sheets join as they do, as a failure's reason words it.
Failure bandText(int band) {
  // band is 1, 2 or 4, as parseSheetName derives it from the row.
  return Failure(band == 1   ? FailureCode::SheetBandBelow60
                 : band == 2 ? FailureCode::SheetBand60To76
                             : FailureCode::SheetBand76To88);
}

// How a sheet of a band that joins `count` must be named: "as M-34,35: 'M-34'".
[[noreturn]] void refuseGroup(int band, long scale, int count, const std::string& example,
                              std::u32string_view name) {
  // count 1 means the name joined sheets where none join; otherwise it joined the wrong ones or
  // the wrong number. Either way the failure offers `example`, the name as it should be written,
  // beside the name as typed.
  const FailureArgument scaleArgument = FailureArgument::own(scaleText(scale));
  if (count == 1)
    refuse(FailureCode::SheetStandsAlone,
           {bandText(band), scaleArgument, FailureArgument::own(example), quoted(name)});
  const Failure howMany(count == 2   ? FailureCode::SheetCountTwo
                        : count == 3 ? FailureCode::SheetCountThree
                                     : FailureCode::SheetCountFour);
  refuse(FailureCode::SheetJoins,
         {bandText(band), scaleArgument, howMany, FailureArgument::own(example), quoted(name)});
}

// The 1:1 000 000 columns of a joined sheet: pairs from an odd column, fours
// from columns 1, 5, …, 57; none crosses 180°.
int firstColumnOfGroup(int column, int count) { return column - (column - 1) % count; }

// With firstColumnOfGroup, column 43 in fours starts at 43 - 42 % 4 = 41 and runs to 44. Pairs end
// on an even column and fours on a multiple of four, so no group passes column 60 and no wrap back
// to column 1 is needed.
int nextColumn(int column) { return column + 1; }

}  // namespace

double secondsToDegrees(int seconds) { return seconds / 3600.0; }

std::string degreesMinutesText(int seconds) {
  std::string out = seconds < 0 ? "-" : "";
  // The magnitude is taken as long so that negating any int cannot overflow. For 65025″: 65025 /
  // 3600 = 18, 65025 / 60 % 60 = 3 and 65025 % 60 = 45, giving "18°03′45″".
  const long s = seconds < 0 ? -static_cast<long>(seconds) : seconds;
  const auto two = [](long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  out += std::to_string(s / 3600) + "°" + two(s / 60 % 60) + "′";
  if (s % 60 != 0) out += two(s % 60) + "″";
  return out;
}

std::string scaleText(long scale) {
  const std::string digits = std::to_string(scale);
  std::string out = "1:";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes before each group of three digits counted from the right. "1000000" has seven
    // digits, so spaces fall before the second and fifth: "1:1 000 000".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

NamedSheet parseSheetName(std::string_view text) {
  const std::u32string name = trimmed(decode(text));
  if (name.empty()) refuse(FailureCode::SheetNameEmpty);
  // Ю or ю anywhere, or a trailing "(S)", marks a southern name, which is refused before any part
  // is read.
  if (name.find(U'Ю') != std::u32string::npos || name.find(U'ю') != std::u32string::npos || name.ends_with(U"(S)")) {
    refuse(FailureCode::SheetSouthOfEquator, {quoted(name)});
  }
  const std::vector<std::u32string> parts = split(name, U'-');
  // Two parts is a 1:1 000 000 sheet, six a 1:10 000 one (M-34-37-А-а-1). Commas may stand only in
  // the last part, since only the named sheet itself joins its neighbours.
  if (parts.size() < 2) refuse(FailureCode::SheetNameNoColumn, {quoted(name)});
  if (parts.size() > 6) refuse(FailureCode::SheetNameTooLong, {quoted(name)});
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].empty()) refuse(FailureCode::SheetNamePartEmpty, {static_cast<int>(i + 1), quoted(name)});
    if (i + 1 < parts.size() && parts[i].find(U',') != std::u32string::npos) {
      refuse(FailureCode::SheetJoinedNotLast, {quoted(parts[i])});
    }
    for (const std::u32string& joinedSheet : split(parts[i], U',')) {
      if (joinedSheet.empty()) refuse(FailureCode::SheetMissingFromList, {quoted(parts[i])});
    }
  }

  // The 1:1 000 000 sheet's row.
  const std::u32string& row = parts[0];
  // A two-letter row starting with S, such as SM, is a southern row and is refused as one rather
  // than as a bad row.
  if (row.size() == 2 && latinLetter(row[0]) == 'S' - 'A' && latinLetter(row[1])) {
    refuse(FailureCode::SheetSouthOfEquator, {quoted(name)});
  }
  const std::optional<int> rowIndex = row.size() == 1 ? latinLetter(row[0]) : std::nullopt;
  if (!rowIndex || *rowIndex > 'V' - 'A') {
    refuse(FailureCode::SheetRow, {quoted(row)});
  }
  // Row index 15 (P) starts at 15 × 4° = 60° and row 19 (T) at 76°. So rows A…O join nothing, P…S
  // join in pairs and T…V in fours.
  const int band = *rowIndex < 15 ? 1 : *rowIndex < 19 ? 2 : 4;

  // The divisions below it, from the number of parts and the third one's kind.
  std::vector<const Level*> levels;
  // Three parts can be any of three scales, told by the first sheet of the third part. Digits mean
  // 1:100 000, with the range checked only later, so "145" is refused as a 1:100 000 number. Roman
  // letters mean 1:200 000, and a letter of А…Г means 1:500 000.
  if (parts.size() == 3) {
    const std::u32string first = split(parts[2], U',').front();
    if (!first.empty() && first.find_first_not_of(U"0123456789") == std::u32string::npos) {
      levels = {&k100};
    } else if (romanLetters(first)) {
      levels = {&k200};
    } else if (item(k500, first)) {
      levels = {&k500};
    } else {
      refuse(FailureCode::SheetThirdPart, {quoted(parts[2])});
    }
  } else if (parts.size() > 3) {
    // Four or more parts always go through 1:100 000, then 1:50 000, 1:25 000 and 1:10 000, one
    // level for each part after the column.
    const Level* const below[] = {&k100, &k50, &k25, &k10};
    levels.assign(below, below + (parts.size() - 2));
  }

  // Each part is a list of one sheet or of the sheets it joins.
  const std::vector<std::u32string> columns = split(parts[1], U',');
  std::vector<int> columnNumbers;
  for (const std::u32string& column : columns) {
    const std::optional<int> c = number(column, 60);
    if (!c) refuse(FailureCode::SheetColumn, {quoted(column)});
    columnNumbers.push_back(*c);
  }

  NamedSheet sheet;
  // The row letter is written back as the Latin capital, whatever was typed.
  sheet.name = std::string(1, static_cast<char>('A' + *rowIndex)) + "-";
  sheet.scale = 1000000;
  const int column = columnNumbers.front();
  // Column 34 (18° to 24°) is zone 4, and the western columns 1…30 give zones 31…60.
  sheet.zone = column >= 31 ? column - 30 : column + 30;
  // Row M (index 12) runs from 48° to 52°, and column 34 starts at -180 + 6 × 33 = 18°, all held
  // in arc seconds.
  sheet.south = *rowIndex * 4 * 3600;
  sheet.north = sheet.south + 4 * 3600;
  sheet.west = (-180 + 6 * (column - 1)) * 3600;
  sheet.east = sheet.west + 6 * 3600;

  // At 1:1 000 000, the band's count of columns must be listed consecutively from the group's
  // first column. "P-35,36" passes. "P-36,37" is refused with the example "P-35,36", and "M-34,35"
  // in band 1 is refused with "M-34".
  if (levels.empty()) {
    const int count = band;
    const int start = count == 1 ? column : firstColumnOfGroup(column, count);
    std::string group;
    for (int k = 0, c = start; k < count; ++k, c = nextColumn(c)) group += (k ? "," : "") + std::to_string(c);
    bool right = columnNumbers.size() == static_cast<std::size_t>(count) && start == column;
    for (int k = 1, c = nextColumn(column); right && k < count; ++k, c = nextColumn(c))
      right = columnNumbers[k] == c;
    if (!right) refuseGroup(band, sheet.scale, count, sheet.name + group, name);
    sheet.name += group;
    // Joining widens only the east edge; the zone stays that of the western column.
    sheet.east = sheet.west + count * 6 * 3600;
    return sheet;
  }
  // The column cannot join when finer parts follow, since only the last level joins.
  if (columnNumbers.size() != 1) refuse(FailureCode::SheetJoinedNotLast, {quoted(parts[1])});
  sheet.name += std::to_string(column);

  // Each level cuts the current trapezoid into n × n. Only the last level may join, so every
  // parent being cut is a single sheet and the cuts come out in whole seconds (1:100 000: 4° / 12
  // = 1200″, 6° / 12 = 1800″).
  for (std::size_t l = 0; l < levels.size(); ++l) {
    const Level& level = *levels[l];
    const std::u32string& part = parts[l + 2];
    std::vector<int> items;
    for (const std::u32string& written : split(part, U',')) {
      const std::optional<int> k = item(level, written);
      if (!k) refuse(level.rule, {quoted(written)});
      items.push_back(*k);
    }
    const int height = (sheet.north - sheet.south) / level.n;
    const int width = (sheet.east - sheet.west) / level.n;
    const bool last = l + 1 == levels.size();
    // At the last level, band 4 joins four sheets of a row of 12 and three of a row of 6. A row of
    // two cannot hold four, so a name at those scales north of 76° is refused.
    const int count = last ? joined(band, level.n) : 1;
    if (count == 0) {
      refuse(FailureCode::SheetJoinAcrossParents,
             {bandText(band), FailureArgument::own(scaleText(level.scale)), quoted(name)});
    }
    const int first = items.front();
    // Aligns the sheet's column within its row down to a multiple of count. For T-41-6,7,8,9:
    // first = 5, 5 % 12 % 4 = 1 and start = 4, so the expected name is T-41-5,6,7,8.
    const int start = first - first % level.n % count;
    bool right = items.size() == static_cast<std::size_t>(count) && start == first;
    for (int k = 1; right && k < count; ++k) right = items[static_cast<std::size_t>(k)] == first + k;
    if (!right) {
      std::string group;
      for (int k = 0; k < count; ++k) group += (k ? "," : "") + itemText(level, start + k);
      refuseGroup(band, level.scale, count, sheet.name + "-" + group, name);
    }
    std::string group;
    for (int k = 0; k < count; ++k) group += (k ? "," : "") + itemText(level, start + k);
    sheet.name += "-" + group;
    sheet.scale = level.scale;
    // Place 36 of 1:100 000 under M-34 is row 3, column 0. That gives north 52° - 3 × 1200″ = 51°,
    // south 50°40′, west 18° and east 18°30′: sheet M-34-37.
    sheet.north -= first / level.n * height;
    sheet.south = sheet.north - height;
    sheet.west += first % level.n * width;
    sheet.east = sheet.west + count * width;
  }
  return sheet;
}

Outcome<NamedSheet> readSheetName(std::string_view text) {
  return outcomeOf([&] { return parseSheetName(text); });
}

}  // namespace hg::geometry
