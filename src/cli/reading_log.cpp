// SPDX-License-Identifier: MIT
#include "cli/reading_log.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <iostream>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/file_patterns.h"
#include "numeric/text.h"
#include "output/number_text.h"

namespace hg::cli {

namespace {

// No line of numbers comes near this; a longer one is refused, not held.
constexpr std::size_t kLongestLine = 64 * 1024;
// A line longer than kLongestLine is passed over to its end, but only so far:
// a log with no line end within this many bytes (a device of endless zeros, a
// binary file) is read no further.
constexpr std::size_t kLongestSkip = 1024 * 1024;
// An id or time longer than this is refused.
constexpr std::size_t kLongestKey = 255;

// A line without its blanks at either end; a tab there separates an empty field.
std::string trimmedLine(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// The fields of a line: at its tabs when it has any, else at its commas, else
// at its runs of blanks.
std::vector<std::string> fields(const std::string& text) {
  std::vector<std::string> out;
  if (text.find_first_of("\t,") == std::string::npos) {
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
      const std::size_t end = text.find(' ', at);
      out.push_back(text.substr(at, end == std::string::npos ? end : end - at));
      at = end;
    }
    if (out.empty()) out.emplace_back();
    return out;
  }
  const char separator = text.find('\t') != std::string::npos ? '\t' : ',';
  for (std::size_t from = 0;;) {
    const std::size_t at = text.find(separator, from);
    out.push_back(trimmed(std::string_view(text).substr(from, at == std::string::npos ? at : at - from)));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

// A finite number, "." whatever the locale.
bool number(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (*begin == '+') ++begin;  // from_chars takes no plus sign
  const auto [stop, error] = std::from_chars(begin, end, value);
  return error == std::errc() && stop == end && std::isfinite(value);
}

bool digits(const std::string& t, std::size_t at, std::size_t count) {
  if (at + count > t.size()) return false;
  for (std::size_t i = at; i < at + count; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
  }
  return true;
}

// Well-formed UTF-8 without control characters: a key goes into tables,
// JSON and XML as it is.
bool plainText(const std::string& t) {
  for (std::size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x20 || c == 0x7f) return false;
    std::size_t extra = 0;
    if (c >= 0xc2 && c <= 0xdf) {
      extra = 1;
    } else if (c >= 0xe0 && c <= 0xef) {
      extra = 2;
    } else if (c >= 0xf0 && c <= 0xf4) {
      extra = 3;
    } else if (c >= 0x80) {
      return false;
    }
    if (i + extra >= t.size() && extra > 0) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(t[i + k]) & 0xc0) != 0x80) return false;
    }
    const auto second = extra ? static_cast<unsigned char>(t[i + 1]) : 0;
    if ((c == 0xc2 && second < 0xa0) ||                                  // C1 controls
        (c == 0xe0 && second < 0xa0) || (c == 0xed && second > 0x9f) ||  // overlong, surrogates
        (c == 0xf0 && second < 0x90) || (c == 0xf4 && second > 0x8f)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::optional<Failure> timeRefusal(const std::string& t) {
  // YYYY-MM-DDThh:mm:ss
  if (!(looksLikeTime(t) && t.size() >= 19 && digits(t, 11, 2) && t[13] == ':' && digits(t, 14, 2) && t[16] == ':' &&
        digits(t, 17, 2))) {
    return Failure(FailureCode::TimeNotOfForm);
  }
  const int year = std::stoi(t.substr(0, 4)), month = std::stoi(t.substr(5, 2)), day = std::stoi(t.substr(8, 2));
  const int hour = std::stoi(t.substr(11, 2)), minute = std::stoi(t.substr(14, 2)),
            second = std::stoi(t.substr(17, 2));
  if (year == 0) return Failure(FailureCode::TimeNoYearZero);
  if (month < 1 || month > 12) return Failure(FailureCode::TimeNoMonth, {FailureArgument::own(t.substr(5, 2))});
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int days = kDays[month - 1] + (month == 2 && leap);
  if (day < 1 || day > days) {
    return Failure(FailureCode::TimeMonthDays,
                   {FailureArgument::own(t.substr(5, 2)), FailureArgument::own(t.substr(0, 4)), days});
  }
  // A GPX time (XML Schema's dateTime) has no leap second.
  if (hour > 23 || minute > 59 || second > 59) return Failure(FailureCode::TimeOfDay);
  std::size_t at = 19;
  if (at < t.size() && t[at] == '.') {
    const std::size_t from = ++at;
    while (at < t.size() && t[at] >= '0' && t[at] <= '9') ++at;
    if (at == from) return Failure(FailureCode::TimeFractionDigits);
  }
  if (at == t.size() || (t[at] == 'Z' && at + 1 == t.size())) return {};
  if ((t[at] == '+' || t[at] == '-') && at + 6 == t.size() && digits(t, at + 1, 2) && t[at + 3] == ':' &&
      digits(t, at + 4, 2)) {
    const int zoneHours = std::stoi(t.substr(at + 1, 2)), zoneMinutes = std::stoi(t.substr(at + 4, 2));
    if (zoneMinutes <= 59 && (zoneHours < 14 || (zoneHours == 14 && zoneMinutes == 0))) return {};
    return Failure(FailureCode::TimeZoneRange);
  }
  return Failure(FailureCode::TimeZoneForm);
}

bool looksLikeTime(const std::string& t) {
  return digits(t, 0, 4) && t.size() > 10 && t[4] == '-' && digits(t, 5, 2) && t[7] == '-' && digits(t, 8, 2) &&
         t[10] == 'T';
}

bool isoTime(const std::string& t) { return !timeRefusal(t); }

std::optional<Failure> pointRefusal(const std::vector<grid::RunValues>& pairs, const std::vector<std::string>& names,
                                    double X, double Y) {
  if (pairs.empty()) return {};
  const grid::RunValues& v = pairs.front();
  const auto metres = [](double value) { return output::fixedText(value, 0); };
  // Single precision holds a coordinate to 2^-24 of itself; the sheet's
  // coordinates are held to a tenth of a wavelength.
  const double tenth = std::abs(double(v.W)) * 100;
  if (!(std::max(std::abs(X), std::abs(Y)) * 0x1p-24 <= tenth)) {
    return Failure(FailureCode::PointTooLarge);
  }
  // The zone the sheet's eastings carry as their leading digits, when they carry one.
  const auto zoneOf = [](double easting) { return static_cast<long long>(std::floor(easting / 1e6)); };
  const double west = double(v.Yw), east = double(v.Ye);
  if (west >= 1e6 && zoneOf(west) == zoneOf(east) && zoneOf(Y) != zoneOf(west)) {
    return Failure(FailureCode::PointOtherZone, {FailureArgument::own(metres(Y)), zoneOf(Y), zoneOf(west)});
  }
  constexpr double kFarthest = 1e7;  // metres: a quarter of the Earth's circumference
  const double centreX = (double(v.Xn) + double(v.Xs)) / 2, centreY = (west + east) / 2;
  if (!(std::hypot(X - centreX, Y - centreY) <= kFarthest)) {
    return Failure(FailureCode::PointTooFar);
  }
  const auto at = [X, Y](double x, double y) { return std::hypot(X - x, Y - y) < 1e-3; };
  if (at(double(v.Xa), double(v.Ya))) return Failure(FailureCode::PointAtStation, {FailureArgument::own("ВМ")});
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (at(double(pairs[k].Xb), double(pairs[k].Yb))) {
      return Failure(FailureCode::PointAtStation, {Quoted(k < names.size() ? names[k] : "ВЩ")});
    }
  }
  return {};
}

namespace {

// Why a log cannot be read from what `found` describes: a folder, or a device
// that is not a terminal (its reads may never end); empty for a file, a pipe,
// a socket or a terminal.
#ifndef _WIN32
std::string notALog(const struct stat& found, bool terminal) {
  if (S_ISDIR(found.st_mode)) return "is a folder, not a log";
  if ((S_ISCHR(found.st_mode) && !terminal) || S_ISBLK(found.st_mode)) return "is a device, not a log";
  return {};
}
#endif

}  // namespace

ReadingLog::ReadingLog(const std::string& path) : name_(path == "-" ? "standard input" : numeric::shownText(path)) {
#ifndef _WIN32
  struct stat found {};
  if (path == "-" ? ::fstat(0, &found) == 0 : ::stat(utf8Path(path).c_str(), &found) == 0) {
    bool terminal = false;
    if (path == "-") {
      terminal = ::isatty(0);
    } else if (S_ISCHR(found.st_mode)) {  // a terminal is known by an open descriptor
      if (const int fd = ::open(utf8Path(path).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK); fd >= 0) {
        terminal = ::isatty(fd);
        ::close(fd);
      }
    }
    if (const std::string why = notALog(found, terminal); !why.empty()) throw std::runtime_error(name_ + ": " + why);
  }
#endif
  if (path == "-") {
    in_ = &std::cin;
  } else {
    file_.open(utf8Path(path), std::ios::binary);
    if (!file_) throw std::runtime_error(name_ + ": cannot be read: " + std::strerror(errno));
    in_ = &file_;
  }
  // The first line with numbers, or the header before it.
  std::string text;
  bool tooLong = false;
  bool first = true;
  while (rawLine(text, tooLong)) {
    // A spreadsheet's CSV may open with a byte order mark.
    if (first && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    first = false;
    const std::string line = trimmedLine(text);
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string> first = fields(line);
    std::string head = first.front();
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!tooLong && (head == "id" || head == "time")) {  // a header
      keyName_ = head;
      keyed_ = true;
      return;
    }
    double ignored = 0;
    if (!tooLong && !number(first.front(), ignored)) {
      keyed_ = true;
      // A field that looks like a time is one, and a wrong one is refused.
      keyName_ = looksLikeTime(first.front()) ? "time" : "id";
    }
    pending_ = true;
    pendingText_ = std::move(text);
    pendingTooLong_ = tooLong;
    pendingNumber_ = lineNumber_;
    return;
  }
}

bool ReadingLog::rawLine(std::string& text, bool& tooLong) {
  text.clear();
  tooLong = false;
  if (endless_) return false;
  std::streambuf* buffer = in_->rdbuf();
  if (!buffer || !*in_) return false;
  bool any = false;
  std::size_t skipped = 0;
  try {
    for (;;) {
      const int c = buffer->sbumpc();
      if (c == std::char_traits<char>::eof()) {
        in_->setstate(std::ios::eofbit);
        break;
      }
      any = true;
      if (c == '\n') break;
      if (text.size() < kLongestLine) {
        text += static_cast<char>(c);
      } else {
        tooLong = true;
        if (++skipped > kLongestSkip) {
          endless_ = true;
          break;
        }
      }
    }
  } catch (const std::exception&) {  // the system's read failed
    in_->setstate(std::ios::badbit);
    return false;
  }
  if (!any) return false;
  ++lineNumber_;
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return true;
}

std::optional<Failure> ReadingLog::readFailure() const {
  if (in_->bad()) return Failure(FailureCode::LogReadFailed, {Quoted::message(name_)});
  return std::nullopt;
}

std::optional<Failure> ReadingLog::parse(const std::string& text, LogLine& line) const {
  const Quoted name = Quoted::message(name_);
  const FailureArgument at = static_cast<long long>(line.number);
  std::vector<std::string> all = fields(text);
  std::size_t from = 0;
  if (keyed_) {
    line.key = all.front();
    from = 1;
    if (line.key.size() > kLongestKey || !plainText(line.key)) {
      return Failure(FailureCode::LogKeyNotText, {name, at, FailureArgument::own(keyName_), Quoted(line.key)});
    }
    if (keyName_ == "time") {
      if (const std::optional<Failure> why = timeRefusal(line.key)) {
        return Failure(FailureCode::LogNotATime, {name, at, Quoted(line.key), *why});
      }
    }
  }
  for (std::size_t i = from; i < all.size(); ++i) {
    double value = 0;
    if (!number(all[i], value)) {
      line.values.clear();
      return Failure(FailureCode::LogNotANumber, {name, at, Quoted(all[i])});
    }
    line.values.push_back(value);
  }
  return std::nullopt;
}

std::optional<Outcome<LogLine>> ReadingLog::next() {
  LogLine line;
  line.key.clear();
  line.values.clear();
  std::string text;
  bool tooLong = false;
  for (;;) {
    if (pending_) {
      pending_ = false;
      text = std::move(pendingText_);
      tooLong = pendingTooLong_;
      line.number = pendingNumber_;
    } else {
      if (!rawLine(text, tooLong)) return std::nullopt;
      line.number = lineNumber_;
    }
    if (tooLong) {
      return Outcome<LogLine>(Failure(endless_ ? FailureCode::LogLineEndless : FailureCode::LogLineTooLong,
                                      {Quoted::message(name_), static_cast<long long>(line.number)}));
    }
    const std::string trimmedText = trimmedLine(text);
    if (trimmedText.empty() || trimmedText.front() == '#') continue;
    if (std::optional<Failure> failure = parse(trimmedText, line)) return Outcome<LogLine>(std::move(*failure));
    return Outcome<LogLine>(std::move(line));
  }
}

}  // namespace hg::cli
