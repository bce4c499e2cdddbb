// SPDX-License-Identifier: MIT
#include "output/legend_date.h"

#include <charconv>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace hg::output {

std::string legendDate() {
  std::time_t when = std::time(nullptr);
  bool universal = false;
  // An unset or empty variable leaves the current time in the local calendar.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch && *epoch) {
    const std::string_view text(epoch);
    long long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Up to the year 9999, which the date's four digits hold.
    if (error == std::errc() && end == text.data() + text.size() && seconds >= 0 && seconds < 253402300800LL) {
      when = static_cast<std::time_t>(seconds);
      universal = true;
    }
  }
  std::tm date{};
#ifdef _WIN32
  // The epoch is read in UTC and the clock in local time; a failing conversion leaves the date
  // empty.
  const bool known = (universal ? ::gmtime_s(&date, &when) : ::localtime_s(&date, &when)) == 0;
#else
  const bool known = (universal ? ::gmtime_r(&when, &date) : ::localtime_r(&when, &date)) != nullptr;
#endif
  char text[16] = "";
  // Sixteen bytes hold "YYYY-MM-DD" and its terminator.
  if (known) std::strftime(text, sizeof text, "%Y-%m-%d", &date);
  return text;
}

}  // namespace hg::output
