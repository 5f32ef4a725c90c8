/*
 * Pins the saturating casts, floor division and strict decimal parsing in kv_core::numeric to
 * fixed inputs and outputs.
 */
#include "kv_core/numeric.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using kv_core::numeric::div_floor;
using kv_core::numeric::mod_floor;
using kv_core::numeric::parse_decimal;
using kv_core::numeric::saturate_cast;

// Floats truncate toward zero and clamp to the target's range, and NaN gives 0. The literal
// 9223372036854775807.0 rounds in double to 2^63, one past INT64_MAX, yet still lands on
// INT64_MAX.
TEST(Numeric, FloatToIntegerSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(saturate_cast<std::int32_t>(std::nan("")), 0);
  EXPECT_EQ(saturate_cast<std::int32_t>(inf), INT32_MAX);
  EXPECT_EQ(saturate_cast<std::int32_t>(-inf), INT32_MIN);
  EXPECT_EQ(saturate_cast<std::int32_t>(3e9), INT32_MAX);
  EXPECT_EQ(saturate_cast<std::int32_t>(-2.9), -2);
  EXPECT_EQ(saturate_cast<std::int32_t>(2.9), 2);
  EXPECT_EQ(saturate_cast<std::int64_t>(9.3e18), INT64_MAX);
  EXPECT_EQ(saturate_cast<std::int64_t>(9223372036854775807.0), INT64_MAX);
  EXPECT_EQ(saturate_cast<std::uint8_t>(-1.0f), 0);
  EXPECT_EQ(saturate_cast<std::uint8_t>(255.9f), 255);
  EXPECT_EQ(saturate_cast<std::uint16_t>(70000.0), 65535);
}

// Integer sources clamp the same way, including a negative value cast into an unsigned type.
TEST(Numeric, IntegerNarrowingSaturates) {
  EXPECT_EQ(saturate_cast<std::int16_t>(40000), INT16_MAX);
  EXPECT_EQ(saturate_cast<std::int16_t>(-40000), INT16_MIN);
  EXPECT_EQ(saturate_cast<std::uint16_t>(-1), 0);
  EXPECT_EQ(saturate_cast<std::uint32_t>(UINT64_MAX), UINT32_MAX);
  EXPECT_EQ(saturate_cast<std::int32_t>(std::uint64_t{5}), 5);
}

// The quotient rounds toward negative infinity and the remainder takes the divisor's sign: -17 /
// 16 gives -2 with remainder 15, since -2 * 16 + 15 = -17.
TEST(Numeric, FloorDivisionRoundsDown) {
  struct Case {
    int a, b, quotient, remainder;
  };
  for (const Case c : {Case{7, 2, 3, 1}, Case{-7, 2, -4, 1}, Case{7, -2, -4, -1}, Case{-7, -2, 3, -1},
                       Case{-16, 16, -1, 0}, Case{-17, 16, -2, 15}, Case{0, 16, 0, 0}}) {
    EXPECT_EQ(div_floor(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(mod_floor(c.a, c.b), c.remainder) << c.a << " % " << c.b;
  }
  // Both functions are usable in constant expressions.
  static_assert(div_floor(-1, 16) == -1 && mod_floor(-1, 16) == 15);
}

// Only plain decimal digits parse, and leading zeros are allowed. Empty text, signs, spaces,
// fractions, hex and any value past the type's maximum give nullopt.
TEST(Numeric, ParseDecimalTakesDigitsThatFit) {
  EXPECT_EQ(parse_decimal<std::uint8_t>("255"), 255);
  EXPECT_EQ(parse_decimal<std::uint8_t>("0007"), 7);
  EXPECT_EQ(parse_decimal<std::uint32_t>("4294967295"), UINT32_MAX);
  EXPECT_EQ(parse_decimal<std::uint32_t>("4294967296"), std::nullopt);
  for (const char* bad : {"", "256", "+1", "-1", " 1", "1 ", "1.0", "0x1", "x"})
    EXPECT_EQ(parse_decimal<std::uint8_t>(bad), std::nullopt) << '"' << bad << '"';
}

}  // namespace
