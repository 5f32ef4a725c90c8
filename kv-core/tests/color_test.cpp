/*
 * Tests Color. Compile-time checks confirm that hex, rgba, rgb and packed ABGR agree and that a
 * Color can be made only through its named factories. Runtime tests cover from_hex validation, the
 * red-green-blue-alpha byte order in memory, and rgba_pixel reading from a byte buffer.
 */
#include "kv_core/color.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <type_traits>
#include <vector>

namespace {

using kv_core::Color;

// The three notations name the same colour.
static_assert(Color::hex("#3262a3") == Color::rgba(0x32, 0x62, 0xa3, 255));
// ABGR puts alpha in the top byte and red in the low byte, so 0x80a36232 is red 0x32, green 0x62,
// blue 0xa3, alpha 0x80. hex accepts uppercase digits.
static_assert(Color::from_abgr(0x80a36232) == Color::rgba(0x32, 0x62, 0xa3, 0x80));
static_assert(Color::hex("#3262A380").abgr() == 0x80a36232);
static_assert(Color::rgba(1, 2, 3).with_alpha(4) == Color::rgba(1, 2, 3, 4));
// A default Color is all zero: clear black.
static_assert(Color() == Color::from_abgr(0));
static_assert(Color::rgb(0x3262a3) == Color::hex("#3262a3"));
// A brace list of numbers cannot stand for a colour by accident.
static_assert(!std::is_aggregate_v<Color> && !std::is_constructible_v<Color, int, int, int, int>);
// Trivial copyability makes the memcpy byte checks below well defined.
static_assert(!std::is_convertible_v<std::uint32_t, Color>);
static_assert(std::is_trivially_copyable_v<Color>);

// Needs '#' then exactly 6 or 8 hex digits in either case; 6 digits give alpha 255. No hash, wrong
// lengths, non-hex characters, a trailing space or a sign are all rejected.
TEST(Color, FromHexTakesSixOrEightDigitsAfterTheHash) {
  EXPECT_EQ(Color::from_hex("#FFaa00"), Color::rgba(255, 170, 0));
  EXPECT_EQ(Color::from_hex("#ffaa00ff"), Color::rgba(255, 170, 0));
  EXPECT_EQ(Color::from_hex("#0000007f"), Color::rgba(0, 0, 0, 127));
  for (const char* bad :
       {"", "#", "#fff", "#ffaa00f", "#ffaa00fff", "#ggaa00", "ffaa00", "ffaa00ff", "#ffaa0 ", "#-1aa00"})
    EXPECT_EQ(Color::from_hex(bad), std::nullopt) << bad;
}

TEST(Color, RgbKeepsItsBytesInMemoryOrder) {
  const auto bytes = [](Color c) {
    std::array<std::uint8_t, 4> out{};
    std::memcpy(out.data(), &c, 4);
    return out;
  };
  EXPECT_EQ(bytes(Color::rgb(0xFFF6CC)), (std::array<std::uint8_t, 4>{0xFF, 0xF6, 0xCC, 0xFF}));
  EXPECT_EQ(bytes(Color::rgb(0x120D18, 150)), (std::array<std::uint8_t, 4>{0x12, 0x0D, 0x18, 0x96}));
  // Bits above the 24 colour bits are not an alpha.
  EXPECT_EQ(Color::rgb(0x80000000u | 0x010203), Color::rgba(1, 2, 3));
}

// A pixel is read from byte 4 × index and must lie wholly in the buffer, otherwise the result is
// clear. Index 2 needs bytes 8–11 but only 8 and 9 exist. The largest index also gives clear, so
// the offset does not wrap back into range.
TEST(Color, PixelsOfRgbaBytesReadClearPastTheEnd) {
  const std::vector<std::uint8_t> rgba{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(kv_core::rgba_pixel(rgba, 0), Color::rgba(1, 2, 3, 4));
  EXPECT_EQ(kv_core::rgba_pixel(rgba, 1), Color::rgba(5, 6, 7, 8));
  EXPECT_EQ(kv_core::rgba_pixel(rgba, 2), Color());  // two bytes of a pixel
  EXPECT_EQ(kv_core::rgba_pixel(rgba, static_cast<std::size_t>(-1)), Color());
  EXPECT_EQ(kv_core::rgba_pixel({}, 0), Color());
}

// Both factories put red at the lowest address, so an array of Color has the layout of an RGBA
// byte buffer.
TEST(Color, BytesAreRedGreenBlueAlphaInMemory) {
  const std::array<Color, 2> pixels{Color::rgba(1, 2, 3, 4), Color::from_abgr(0x08070605)};
  std::array<std::uint8_t, 8> bytes{};
  std::memcpy(bytes.data(), pixels.data(), bytes.size());
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
