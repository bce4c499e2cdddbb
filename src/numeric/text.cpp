// SPDX-License-Identifier: MIT
#include "numeric/text.h"

#include <array>
#include <atomic>
#include <cstring>
#include <vector>

#include "numeric/functions.h"

namespace hg::numeric {

namespace {

std::atomic<char> gDecimalSeparator{'.'};

// Largest power of ten whose nearest Extended value is finite in the tables
// (10^4932 is the last finite one; the tables need no more than 10^4608).
constexpr std::int64_t kLargestTablePower = 512 * 9;

// Big whole numbers as little-endian arrays of 32-bit words.
using BigWhole = std::vector<std::uint32_t>;

void multiply(BigWhole& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (auto& w : n) {
    const std::uint64_t p = std::uint64_t{w} * factor + carry;
    w = static_cast<std::uint32_t>(p);
    carry = p >> 32;
  }
  if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

// fivePower * 2^k, with fivePower = 5^k, rounded to 64 significant bits,
// nearest with ties to even: the Extended value nearest to 10^k.
Extended nearestExtended(const BigWhole& fivePower, std::int64_t k) {
  auto bit = [&](std::int64_t i) -> unsigned {
    return (fivePower[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1u;
  };
  std::int64_t length = static_cast<std::int64_t>(fivePower.size()) * 32;
  while (length > 1 && bit(length - 1) == 0) --length;

  std::uint64_t mantissa = 0;
  const std::int64_t top = length < 64 ? length : 64;
  for (std::int64_t i = 0; i < top; ++i) mantissa = (mantissa << 1) | bit(length - 1 - i);
  std::int64_t shift = length - top;  // bits dropped below the mantissa
  if (shift > 0) {
    const unsigned roundBit = bit(shift - 1);
    bool sticky = false;
    for (std::int64_t i = 0; i < shift - 1 && !sticky; ++i) sticky = bit(i) != 0;
    if (roundBit && (sticky || (mantissa & 1u))) {
      ++mantissa;
      if (mantissa == 0) {  // carried out of 64 bits
        mantissa = std::uint64_t{1} << 63;
        ++shift;
      }
    }
  }
  return std::ldexp(static_cast<Extended>(mantissa), static_cast<int>(shift + k));
}

// The nearest Extended values to 10^k for the ascending exponents asked for.
std::vector<Extended> nearestPowersOfTen(const std::vector<std::int64_t>& exponents) {
  std::vector<Extended> powers;
  BigWhole fivePower{1};
  std::int64_t k = 0;
  for (std::int64_t wanted : exponents) {
    // 5^13 is the largest power of five in 32 bits.
    for (; wanted - k >= 13; k += 13) multiply(fivePower, 1220703125u);
    for (; k < wanted; ++k) multiply(fivePower, 5);
    powers.push_back(nearestExtended(fivePower, k));
  }
  return powers;
}

Extended nearestPowerOfTen(std::int64_t k) { return nearestPowersOfTen({k}).front(); }

struct PowerTables {
  std::array<Extended, 32> units{};     // 10^0 .. 10^31
  std::array<Extended, 16> thirties{};  // 10^(32 i), i = 0 .. 15
  std::array<Extended, 10> fives{};     // 10^(512 j), j = 0 .. 9

  PowerTables() {
    std::vector<std::int64_t> exponents;
    for (int i = 0; i < 32; ++i) exponents.push_back(i);
    for (int i = 1; i < 16; ++i) exponents.push_back(32 * i);
    for (int j = 1; j < 10; ++j) exponents.push_back(512 * j);
    const std::vector<Extended> p = nearestPowersOfTen(exponents);
    for (int i = 0; i < 32; ++i) units[i] = p[i];
    thirties[0] = fives[0] = 1;
    for (int i = 1; i < 16; ++i) thirties[i] = p[31 + i];
    for (int j = 1; j < 10; ++j) fives[j] = p[46 + j];
  }
};

const PowerTables& tables() {
  static const PowerTables t;
  return t;
}

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

char decimalSeparator() noexcept { return gDecimalSeparator.load(std::memory_order_relaxed); }

void setDecimalSeparator(char separator) noexcept { gDecimalSeparator.store(separator, std::memory_order_relaxed); }

Extended powerOfTen(std::int64_t k) {
  if (k < 0 || k > kLargestTablePower) {
    return k < 0 ? 0 : std::numeric_limits<Extended>::infinity();
  }
  const PowerTables& t = tables();
  if (k < 32) return t.units[static_cast<std::size_t>(k)];
  if (k % 512 == 0) return t.fives[static_cast<std::size_t>(k / 512)];
  if (k % 32 == 0 && k < 512) return t.thirties[static_cast<std::size_t>(k / 32)];
  return nearestPowerOfTen(k);
}

Extended scaleByPowerOfTen(Extended v, std::int64_t n) {
  if (n == 0) return v;
  const std::int64_t m = n < 0 ? -n : n;
  const PowerTables& t = tables();
  const Extended first = t.units[static_cast<std::size_t>(m % 32)];
  const std::int64_t middle = (m / 32) % 16;
  const std::int64_t outer = m / 512;
  const Extended last = outer < static_cast<std::int64_t>(t.fives.size())
                            ? t.fives[static_cast<std::size_t>(outer)]
                            : std::numeric_limits<Extended>::infinity();
  if (n > 0) {
    v = v * first;
    if (middle != 0) v = v * t.thirties[static_cast<std::size_t>(middle)];
    if (outer != 0) v = v * last;
  } else {
    v = v / first;
    if (middle != 0) v = v / t.thirties[static_cast<std::size_t>(middle)];
    if (outer != 0) v = v / last;
  }
  return v;
}

std::optional<Extended> parseFloat(std::string_view text) {
  const char separator = decimalSeparator();
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size && text[i] == ' ') ++i;

  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  Extended acc = 0;
  std::int64_t fractionDigits = 0;
  bool consumed = false;
  for (; i < size && isDigit(text[i]); ++i) {
    acc = acc * 10;
    acc = acc + (text[i] - '0');
    consumed = true;
  }
  if (i < size && text[i] == separator) {
    ++i;
    consumed = true;
    for (; i < size && isDigit(text[i]); ++i) {
      acc = acc * 10;
      acc = acc + (text[i] - '0');
      ++fractionDigits;
    }
  }
  if (!consumed) return std::nullopt;

  std::int64_t exponent = 0;
  if (i < size && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool negativeExponent = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      ++i;
    }
    // Reading stops once the exponent reaches 500; a digit left over then
    // makes the text invalid, so 4999 is the largest readable exponent.
    while (i < size && isDigit(text[i])) {
      exponent = exponent * 10 + (text[i] - '0');
      ++i;
      if (exponent >= 500) break;
    }
    if (negativeExponent) exponent = -exponent;
  }

  while (i < size && text[i] == ' ') ++i;
  if (i != size) return std::nullopt;
  if (std::isinf(acc)) return std::nullopt;

  Extended value = scaleByPowerOfTen(acc, exponent - fractionDigits);
  if (std::isinf(value) || std::isnan(value)) return std::nullopt;
  return negative ? -value : value;
}

Extended strToFloat(const std::string& text) {
  if (auto v = parseFloat(text)) return *v;
  throw ConversionError(text);
}

// The 80-bit format in memory (little-endian): the 64-bit significand with
// its explicit leading bit, then one 16-bit word of sign and exponent.
constexpr std::size_t kSignificandBytes = 8;
constexpr unsigned kSignBit = 0x8000u;
// The exponent field: all ones for infinities and NaNs, zero for zero and the
// subnormals, else the binary exponent plus the bias.
constexpr unsigned kExponentField = 0x7FFFu;
constexpr int kExponentBias = 16383;
// log10(2) as 19728 / 2^16, a little below it (0.3010254 against 0.30103):
// floor(e * log10(2)) from whole-number arithmetic. For negative e below
// about -680 the product can come out one above, and the estimate of the
// decimal exponent then overshoots by one (the text keeps a leading zero).
constexpr int kLog10Of2Scaled = 19728;
constexpr int kLog10Of2Shift = 16;
// The first rounding keeps 18 decimal digits (within the 64-bit range), the
// second cuts them to the 15 that are shown.
constexpr int kFirstDigits = 18;
constexpr int kShownDigits = 15;
constexpr std::int64_t kTenToFirstDigits = 1000000000000000000;
// Decimal exponents k (the value is 0.D1D2... * 10^k) written without an
// exponent: up to 15 digits before the separator, up to 3 zeros after it.
constexpr int kLargestPlainExponent = kShownDigits;
constexpr int kSmallestPlainExponent = -3;

std::string floatToStr(Extended v) {
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &v, sizeof bytes);
  std::uint64_t significand;
  std::memcpy(&significand, bytes, kSignificandBytes);
  const unsigned signAndExponent = bytes[kSignificandBytes] | (unsigned{bytes[kSignificandBytes + 1]} << 8);
  const bool negative = (signAndExponent & kSignBit) != 0;
  const int exponentField = static_cast<int>(signAndExponent & kExponentField);

  if (exponentField == 0) return "0";
  if (exponentField == static_cast<int>(kExponentField)) {
    if ((significand << 1) != 0) return "NAN";  // any fraction besides the leading bit
    return negative ? "-INF" : "INF";
  }

  // First rounding: 18 digits D1..D18 of |v| * 10^(18 - k), with the decimal
  // exponent k estimated from the binary one.
  const int e = exponentField - kExponentBias;
  int k = ((e * kLog10Of2Scaled) >> kLog10Of2Shift) + 1;
  const Extended magnitude = negative ? -v : v;
  std::int64_t s = round(scaleByPowerOfTen(magnitude, kFirstDigits - k));
  if (s >= kTenToFirstDigits) {
    s = round(static_cast<Extended>(s) / 10);
    ++k;
  }
  char d[kFirstDigits];
  for (int i = kFirstDigits - 1; i >= 0; --i) {
    d[i] = static_cast<char>('0' + s % 10);
    s /= 10;
  }

  // Second rounding: cut to 15 digits, half away from zero on D16.
  int m = kShownDigits;
  if (d[kShownDigits] >= '5') {
    int i = kShownDigits - 1;
    while (i >= 0 && d[i] == '9') d[i--] = '0';
    if (i < 0) {  // carried past D1
      d[0] = '1';
      m = 1;
      ++k;
    } else {
      ++d[i];
    }
  }
  while (m > 1 && d[m - 1] == '0') --m;
  const std::string_view digits(d, static_cast<std::size_t>(m));
  const char separator = decimalSeparator();

  std::string out;
  if (negative) out += '-';
  if (k > kLargestPlainExponent || k < kSmallestPlainExponent) {
    out += digits[0];
    if (m > 1) {
      out += separator;
      out.append(digits.substr(1));
    }
    out += 'E';
    if (k - 1 < 0) out += '-';
    out += std::to_string(k - 1 < 0 ? 1 - k : k - 1);
  } else if (k <= 0) {
    out += '0';
    out += separator;
    out.append(static_cast<std::size_t>(-k), '0');
    out += digits;
  } else {
    if (m <= k) {
      out += digits;
      out.append(static_cast<std::size_t>(k - m), '0');
    } else {
      out.append(digits.substr(0, static_cast<std::size_t>(k)));
      out += separator;
      out.append(digits.substr(static_cast<std::size_t>(k)));
    }
  }
  return out;
}

}  // namespace hg::numeric
