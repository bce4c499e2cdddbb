// SPDX-License-Identifier: MIT
// A log read line by line for --fixes and --readings: one set of numbers a
// line (a reading per pair, or a point's two coordinates), tab- or
// comma-separated, with an optional first column naming the set: its id, or
// its time in ISO 8601. A first line whose first field is "id" or "time" is a
// header naming that column; without one, a first line whose first field is
// not a number makes the first column the id (the time, when it reads as
// one). Blank lines and lines starting with '#' are passed over. The file is
// never held whole: memory stays the same however long it is.
#pragma once

#include <cstddef>
#include <fstream>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "grid/calculation.h"
#include "numeric/failure.h"

namespace hg::cli {

// One line of numbers.
struct LogLine {
  std::size_t number = 0;  // in the file, from 1
  std::string key;         // the id or time; empty when the log names none
  std::vector<double> values;
};

// A date and time as GPX and ISO 8601 write it: YYYY-MM-DDThh:mm:ss with an
// optional fraction of a second and an optional zone (Z or ±hh:mm, at most
// 14 hours), a day of the calendar (leap years kept) and a time of day from
// 00:00:00 to 23:59:59 (GPX holds no leap second). A time without a zone is
// UTC, as GPX's times are.
bool isoTime(const std::string& text);
// Why `text` is no such time ("month 02 of 2026 has 28 days"), or none.
std::optional<Failure> timeRefusal(const std::string& text);
// The text starts as a date and time does (YYYY-MM-DDT): a first column of
// such texts is a time, not an id.
bool looksLikeTime(const std::string& text);

// Why a point of --readings at grid X, Y has no readings the chain's grid
// can give, as the sheet's entries are checked: coordinates too large for
// single precision to hold to a tenth of a wavelength, an easting carrying
// another zone than the sheet's, a point more than 10 000 km from the sheet,
// or a station itself (`names`: each slave's), where the lanes have no width.
// None when the point is one.
std::optional<Failure> pointRefusal(const std::vector<grid::RunValues>& pairs, const std::vector<std::string>& names,
                                    double X, double Y);

class ReadingLog {
 public:
  // "-" reads the standard input. Throws std::runtime_error with the message
  // when the file cannot be opened or is a folder or a device other than a
  // terminal ("/tmp: is a folder, not a log").
  explicit ReadingLog(const std::string& path);

  // The leading column's name ("id" or "time"), empty when the log has none.
  // Known once the log's first line is read, which the constructor does.
  const std::string& keyName() const { return keyName_; }

  // The next line with numbers, or none at the end of the log; a line that
  // cannot be read comes back as the failure (its number included,
  // "line 7: …").
  std::optional<Outcome<LogLine>> next();

  // The failure of a read that stopped part-way, or none.
  std::optional<Failure> readFailure() const;

 private:
  // The next raw line; false at the end. A line longer than kLongestLine is
  // cut and marked too long, and passed over to its end unless that is more
  // than kLongestSkip further: the log then ends there.
  bool rawLine(std::string& text, bool& tooLong);
  std::optional<Failure> parse(const std::string& text, LogLine& line) const;

  std::ifstream file_;
  std::istream* in_ = nullptr;
  std::string name_;
  std::string keyName_;
  bool keyed_ = false;
  std::size_t lineNumber_ = 0;
  // The first line with numbers, read ahead to tell the leading column.
  bool pending_ = false;
  std::string pendingText_;
  bool pendingTooLong_ = false;
  // A line ran on past kLongestSkip: nothing more is read.
  bool endless_ = false;
  std::size_t pendingNumber_ = 0;
};

}  // namespace hg::cli
