// SPDX-License-Identifier: MIT
#include "numeric/text.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <random>

namespace hg::numeric {
namespace {

struct Parsed {
  const char* text;
  Extended value;
};

TEST(StrToFloat, ReadsTheNumbersUsersType) {
  const Parsed cases[] = {
      {"5600000", 5600000.0L},
      {"  12  ", 12.0L},
      {".", 0.0L},
      {"+.", 0.0L},
      {"1.", 1.0L},
      {".5", 0.5L},
      {"1e", 1.0L},
      {"1E+", 1.0L},
      {"1.5e3", 1500.0L},
      {"15e-1", 1.5L},
      {"-2.5", -2.5L},
      {"0.18", 0.18L},
      {"00000000000000000000000000000000001", 1.0L},
      {"123456789012345678", 123456789012345678.0L},
      {"1e27", 1e27L},
      {"1e-27", 1e-27L},
      {"0.000000000000000000000000001", 1e-27L},
  };
  for (const auto& c : cases) {
    auto v = parseFloat(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(*v, c.value) << c.text;
  }
}

TEST(StrToFloat, MinusDotIsNegativeZero) {
  auto v = parseFloat("-.");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(*v, 0.0L);
  EXPECT_TRUE(std::signbit(*v));
  EXPECT_EQ(floatToStr(*v), "0");
}

TEST(StrToFloat, RejectsWhatIsNotANumber) {
  for (const char* text :
       {"",   " ",      "+",      "-",   "\t12", "1,5",   "1 000", "1.2.3", "INF",   "NAN",       "0x10",
        "e5", "1e5000", "1e4933", "--1", "+-1",  "1e--1", "١",     "12\n",  "1e0.5", "99999e4930"}) {
    EXPECT_FALSE(parseFloat(text).has_value()) << text;
  }
}

TEST(StrToFloat, ExponentDigitsStopAtFiveHundred) {
  // 4999 is read whole; "e05000" stops at 500 and leaves a digit over.
  EXPECT_TRUE(parseFloat("1e-4999").has_value());
  EXPECT_EQ(*parseFloat("1e-4999"), 0.0L);
  EXPECT_TRUE(parseFloat("1e0500").has_value());
  EXPECT_FALSE(parseFloat("1e05000").has_value());
  EXPECT_TRUE(parseFloat("0.001e4935").has_value());
}

TEST(StrToFloat, ConversionErrorQuotesTheWholeText) {
  try {
    strToFloat(" 1,5 ");
    FAIL();
  } catch (const ConversionError& e) {
    EXPECT_STREQ(e.what(), "' 1,5 ' is not a valid floating point value");
  }
}

// The message shows what was typed, as far as a message box can show it.
TEST(StrToFloat, ConversionErrorShowsTheTextSafely) {
  const std::string fffd = "\xEF\xBF\xBD";  // U+FFFD
  const std::string ellipsis = "\xE2\x80\xA6";
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {std::string("0.1\0"
                   "5",
                   5),
       "0.1" + fffd + "5"},  // NUL no longer cuts the message
      {"\t1\r\n", fffd + "1" + fffd + fffd},
      {"1\x7F\xC2\x85", "1" + fffd + fffd},  // DEL and NEL (C1)
      {"\xE2\x80\xAE"
       "1,5",
       fffd + "1,5"},  // right-to-left override
      {"1\xE2\x80\xA8"
       "2",
       "1" + fffd + "2"},  // line separator
      {"\xE2\x80\x8B"
       "z\xEF\xBB\xBF",
       fffd + "z" + fffd},  // zero-width space and byte order mark hide a difference
      {"\xFF"
       "1\xC3",
       fffd + "1" + fffd},       // not UTF-8
      {"١٢ шесть", "١٢ шесть"},  // other scripts stay
      {std::string(40, 'z'), std::string(40, 'z')},
      {std::string(41, 'z'), std::string(40, 'z') + ellipsis},
      {std::string(1 << 20, 'x'), std::string(40, 'x') + ellipsis},  // a 1 MB paste
  };
  for (const auto& c : cases) {
    try {
      strToFloat(c.text);
      ADD_FAILURE() << c.shown;
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.what(), "'" + c.shown + "' is not a valid floating point value");
      EXPECT_EQ(e.text(), c.text);
    }
  }
  // Forty characters are counted, not bytes: a character is never cut.
  std::string cyrillic;
  for (int i = 0; i < 50; ++i) cyrillic += "ж";
  EXPECT_EQ(shownText(cyrillic), cyrillic.substr(0, 80) + ellipsis);
  EXPECT_EQ(shownText("1" + cyrillic), "1" + cyrillic.substr(0, 78) + ellipsis);
}

TEST(StrToFloat, SingleStoreOverflowsOrUnderflows) {
  EXPECT_THROW(store(strToFloat("1e39")), FloatFault);
  EXPECT_EQ(store(strToFloat("1e-50")), 0.0f);
  EXPECT_EQ(store(strToFloat("3.40282346638529E38")), FLT_MAX);
}

TEST(StrToFloat, ReadsTheProcessWideSeparator) {
  setDecimalSeparator(',');
  EXPECT_EQ(*parseFloat("1,5"), 1.5L);
  EXPECT_FALSE(parseFloat("1.5").has_value());
  EXPECT_EQ(floatToStr(2.5L), "2,5");
  setDecimalSeparator('.');
  EXPECT_EQ(floatToStr(2.5L), "2.5");
}

TEST(PowersOfTen, SmallPowersAreExactAndLargeOnesNearest) {
  Extended p = 1;
  for (int k = 0; k <= 27; ++k) {
    EXPECT_EQ(powerOfTen(k), p) << k;
    p *= 10;
  }
  // 10^28 needs 65 significant bits: 2^28 * 5^28, 5^28 = 37252902984619140625,
  // rounded to 64 bits (nearest, ties to even) is 37252902984619140624 / ...
  EXPECT_EQ(powerOfTen(28), 1e28L);
  EXPECT_EQ(powerOfTen(4608), 1e4608L);
  EXPECT_EQ(powerOfTen(512), 1e512L);
  EXPECT_EQ(powerOfTen(320), 1e320L);
  EXPECT_TRUE(std::isinf(powerOfTen(5120)));
}

struct Printed {
  Extended value;
  const char* text;
};

TEST(FloatToStr, GeneralFormatWithFifteenDigits) {
  const Printed cases[] = {
      {3.833L, "3.833"},
      {4.1415L, "4.1415"},
      {0.0615L, "0.0615"},
      {0.0001L, "0.0001"},
      {0.00009999L, "9.999E-5"},
      {1e-5L, "1E-5"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {-2.5L, "-2.5"},
      {210, "210"},
      {999999999999999.5L, "1E15"},
      {1000000000000005.0L, "1.00000000000001E15"},
      {1e20L, "1E20"},
      {1.5e-7L, "1.5E-7"},
      {static_cast<Extended>(0.18f), "0.180000007152557"},
      {5600000, "5600000"},
      {0, "0"},
      {-0.0L, "0"},
      {1, "1"},
      {10, "10"},
      {0.5L, "0.5"},
      {123456789012345.0L, "123456789012345"},
      {1234567890123456.0L, "1.23456789012346E15"},
      {-1e-300L, "-1E-300"},
      {std::numeric_limits<Extended>::infinity(), "INF"},
      {-std::numeric_limits<Extended>::infinity(), "-INF"},
      {std::numeric_limits<Extended>::quiet_NaN(), "NAN"},
      {std::numeric_limits<Extended>::denorm_min(), "0"},
      {std::numeric_limits<Extended>::max(), "1.18973149535723E4932"},
  };
  for (const auto& c : cases) EXPECT_EQ(floatToStr(c.value), c.text) << static_cast<double>(c.value);
}

// The decimal exponent is estimated from the binary one with log10(2) taken
// a little low. For 620 powers of two from 2^-16374 to 2^-681 the estimate
// comes out one too high, and the text keeps the leading zero of its first
// rounding: "0." and then 14 digits where the others show 15.
TEST(FloatToStr, DecimalExponentEstimatedOneHighKeepsALeadingZero) {
  EXPECT_EQ(floatToStr(std::ldexp(1.0L, -681)), "0.99671949510976E-205");
  EXPECT_EQ(floatToStr(std::ldexp(1.0L, -682)), "4.98359747554878E-206");
  EXPECT_EQ(floatToStr(std::ldexp(1.0L, -16374)), "0.8606984046367E-4929");
  int leadingZero = 0;
  for (int e = -16445; e <= 16383; ++e) {
    const std::string text = floatToStr(std::ldexp(1.0L, e));
    if (text.starts_with("0.") && text.find('E') != std::string::npos) {
      EXPECT_TRUE(e >= -16374 && e <= -681) << e << " " << text;
      ++leadingZero;
    }
  }
  EXPECT_EQ(leadingZero, 620);
}

// Fifteen digits are more than the nine a Single needs: every Single comes
// back from its text unchanged.
TEST(FloatToStr, EverySingleReadsBackFromItsText) {
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t b = bits(rng);
    float f;
    std::memcpy(&f, &b, sizeof f);
    if (!std::isfinite(f) || std::fpclassify(f) == FP_SUBNORMAL) continue;
    const std::string text = floatToStr(ext(f));
    auto back = parseFloat(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(static_cast<float>(*back), f) << text;
  }
}

// Up to 19 significant digits with a decimal exponent within 27 convert to
// the nearest Extended value: the digits accumulate exactly and one exact
// power of ten leaves a single rounding. The separator may stand anywhere.
TEST(StrToFloat, NineteenDigitsWithinTenToTheTwentySevenAreNearest) {
  std::mt19937_64 rng(42);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t m = rng() % 10000000000000000000ull;
    std::string digits = std::to_string(m);
    const int fraction = static_cast<int>(rng() % (digits.size() + 1));
    const int n = static_cast<int>(rng() % 55) - 27;
    digits.insert(digits.size() - static_cast<std::size_t>(fraction), ".");
    const std::string text = digits + "e" + std::to_string(n + fraction);
    Extended expected = static_cast<Extended>(m);  // m < 2^64: exact
    expected = n >= 0 ? expected * powerOfTen(n) : expected / powerOfTen(-n);
    ASSERT_EQ(*parseFloat(text), expected) << text;
  }
}

}  // namespace
}  // namespace hg::numeric
