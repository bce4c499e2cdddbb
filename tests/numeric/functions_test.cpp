// SPDX-License-Identifier: MIT
#include "numeric/functions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstring>

namespace hg::numeric {
namespace {

// Runs f and returns the kind of the FloatFault it throws; any other exception passes through. If
// f throws nothing, the test is marked failed and Overflow is returned.
Fault faultOf(auto&& f) {
  try {
    f();
  } catch (const FloatFault& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no fault";
  return Fault::Overflow;
}

// Halves go to the even neighbour, so 2.5 and -2.5 give 2 and -2. 2^62 - 0.5 is held exactly in
// Extended and rounds up to the even 2^62. -2^63 is the one value at the edge that fits.
TEST(Round, NearestWholeNumberTiesToEven) {
  const std::pair<Extended, std::int64_t> cases[] = {
      {0.5L, 0},
      {1.5L, 2},
      {2.5L, 2},
      {3.5L, 4},
      {-2.5L, -2},
      {-0.5L, 0},
      {-1.5L, -2},
      {24.74L, 25},
      {0.49999L, 0},
      {-7.6L, -8},
      {0, 0},
      {-9223372036854775808.0L, INT64_MIN},
      {4611686018427387903.5L, 4611686018427387904},
  };
  for (auto [x, n] : cases) {
    EXPECT_EQ(round(x), n) << static_cast<double>(x);
  }
}

// 2^63 - 0.5 is exact in Extended and lies halfway between an odd and an even whole number, so it
// rounds to the even 2^63, which is out of range. 2^63 - 1.5 rounds down to the even ...806.
TEST(Round, BeyondSixtyFourBitsIsAnInvalidOperation) {
  EXPECT_EQ(faultOf([] { round(9223372036854775808.0L); }), Fault::InvalidOperation);
  EXPECT_EQ(faultOf([] { round(9223372036854775807.5L); }), Fault::InvalidOperation);  // ties to 2^63
  EXPECT_EQ(faultOf([] { round(-9223372036854775809.0L); }), Fault::InvalidOperation);
  EXPECT_EQ(faultOf([] { round(1e30L); }), Fault::InvalidOperation);
  EXPECT_EQ(round(9223372036854775806.5L), 9223372036854775806);
}

TEST(Hypot, LargerTimesRootOfOnePlusRatioSquared) {
  EXPECT_EQ(hypot(0, 0), 0);
  EXPECT_EQ(hypot(-3, 4), 5);
  EXPECT_EQ(hypot(4, -3), 5);
  EXPECT_EQ(hypot(0, -7), 7);
  // 1e4000 squared would be 1e8000, beyond Extended's range. The result is still finite, which
  // shows the squares are never formed.
  EXPECT_EQ(hypot(1e4000L, 1e4000L), 1e4000L * sqrtl(2.0L));
}

TEST(ArcFunctions, DomainAndKnownValues) {
  EXPECT_EQ(arcCos(1), 0);
  // Both sides must be the same Extended value of pi. Arguments just past ±1 raise
  // InvalidOperation.
  EXPECT_EQ(arcCos(-1), arcTan2(0, -1));
  EXPECT_NEAR(static_cast<double>(arcCos(0.5L) * kDegreesPerRadian), 60.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(arcSin(-0.5L) * kDegreesPerRadian), -30.0, 1e-15);
  EXPECT_EQ(arcSin(1) * kDegreesPerRadian, 90.0L);
  EXPECT_EQ(faultOf([] { arcCos(static_cast<Extended>(1.0000001f)); }), Fault::InvalidOperation);
  EXPECT_EQ(faultOf([] { arcCos(-1.0000001L); }), Fault::InvalidOperation);
  EXPECT_EQ(faultOf([] { arcSin(1.0000001L); }), Fault::InvalidOperation);
}

TEST(TrigFunctions, ExtendedAccuracy) {
  // Steps of 7.5 degrees from -360 to 360 are compared with the double library within 1e-15.
  for (Extended deg = -360; deg <= 360; deg += 7.5L) {
    const Extended r = deg * kRadiansPerDegree;
    EXPECT_NEAR(static_cast<double>(cos(r)), std::cos(static_cast<double>(r)), 1e-15) << deg;
    EXPECT_NEAR(static_cast<double>(sin(r)), std::sin(static_cast<double>(r)), 1e-15) << deg;
  }
  // Multiplying by 4 only changes the exponent, so pi/4 times 4 must equal pi bit for bit.
  EXPECT_EQ(arcTan2(1, 1) * 4, arcTan2(0, -1));
}

// The fix takes the sine and cosine of its directions from one fsincos on the
// strength of its giving the bits of fsin and fcos. The directions are Single
// radians within 2 pi; every Single up to 8 in magnitude is sampled densely
// (one in 509 of their codes, both signs), so a processor whose fsincos
// differs is caught.
TEST(TrigFunctions, SinCosGivesTheBitsOfSinAndCos) {
  // Only the 10 value bytes of the Extended are compared; any padding beyond them is ignored.
  auto sameBits = [](Extended a, Extended b) { return std::memcmp(&a, &b, 10) == 0; };
  // Non-negative Single codes are ordered like their values, so codes from 0 to that of 8.0, in
  // steps of 509, sample every magnitude up to 8, subnormals included.
  const std::uint32_t eight = std::bit_cast<std::uint32_t>(8.0f);
  for (std::uint32_t code = 0; code <= eight; code += 509) {
    for (std::uint32_t sign : {0u, 0x80000000u}) {
      const Extended x = ext(std::bit_cast<Single>(code | sign));
      const SineCosine sc = sinCos(x);
      ASSERT_TRUE(sameBits(sc.sin, sin(x)) && sameBits(sc.cos, cos(x))) << std::hexfloat << static_cast<double>(x);
    }
  }
}

TEST(Faults, ChecksAtTheOperation) {
  EXPECT_EQ(faultOf([] { divide(1, 0); }), Fault::DivisionByZero);
  EXPECT_EQ(faultOf([] { divide(-1, 0); }), Fault::DivisionByZero);
  // 0/0 counts as an invalid operation, not as a division by zero.
  EXPECT_EQ(faultOf([] { divide(0, 0); }), Fault::InvalidOperation);
  EXPECT_EQ(faultOf([] { squareRoot(-1e-4000L); }), Fault::InvalidOperation);
  EXPECT_EQ(faultOf([] { store(1e39L); }), Fault::Overflow);
  EXPECT_EQ(faultOf([] { store(-1e39L); }), Fault::Overflow);
  // Rounds to the largest Single: no fault.
  EXPECT_EQ(store(static_cast<Extended>(FLT_MAX) * (1 + 0x1p-26L)), FLT_MAX);
  // Above FLT_MAX the Single spacing is 2^104. A relative excess of 2^-26 adds about 2^102, which
  // is below half a spacing and rounds down. A relative excess of 2^-24 adds about 2^104 and
  // overflows.
  EXPECT_EQ(faultOf([] { store(static_cast<Extended>(FLT_MAX) * (1 + 0x1p-24L)); }), Fault::Overflow);
  // Underflow is no fault: a value below Single's range is stored as zero.
  EXPECT_EQ(store(1e-50L), 0.0f);
  // These three texts are the same messages that the random entries test accepts as known.
  EXPECT_STREQ(FloatFault(Fault::InvalidOperation).what(), "Invalid floating point operation");
  EXPECT_STREQ(FloatFault(Fault::DivisionByZero).what(), "Floating point division by zero");
  EXPECT_STREQ(FloatFault(Fault::Overflow).what(), "Floating point overflow");
}

}  // namespace
}  // namespace hg::numeric
