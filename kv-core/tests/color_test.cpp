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
static_assert(Color::from_abgr(0x80a36232) == Color::rgba(0x32, 0x62, 0xa3, 0x80));
static_assert(Color::hex("#3262A380").abgr() == 0x80a36232);
static_assert(Color::rgba(1, 2, 3).with_alpha(4) == Color::rgba(1, 2, 3, 4));
static_assert(Color() == Color::from_abgr(0));
// A brace list of numbers cannot stand for a colour by accident.
static_assert(!std::is_aggregate_v<Color> && !std::is_constructible_v<Color, int, int, int, int>);
static_assert(!std::is_convertible_v<std::uint32_t, Color>);
static_assert(std::is_trivially_copyable_v<Color>);

TEST(Color, FromHexTakesSixOrEightDigitsAfterTheHash) {
  EXPECT_EQ(Color::from_hex("#FFaa00"), Color::rgba(255, 170, 0));
  EXPECT_EQ(Color::from_hex("#ffaa00ff"), Color::rgba(255, 170, 0));
  EXPECT_EQ(Color::from_hex("#0000007f"), Color::rgba(0, 0, 0, 127));
  for (const char* bad :
       {"", "#", "#fff", "#ffaa00f", "#ffaa00fff", "#ggaa00", "ffaa00", "ffaa00ff", "#ffaa0 ", "#-1aa00"})
    EXPECT_EQ(Color::from_hex(bad), std::nullopt) << bad;
}

TEST(Color, PixelsOfRgbaBytesReadClearPastTheEnd) {
  const std::vector<std::uint8_t> rgba{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(kv_core::rgba_pixel(rgba, 0), Color::rgba(1, 2, 3, 4));
  EXPECT_EQ(kv_core::rgba_pixel(rgba, 1), Color::rgba(5, 6, 7, 8));
  EXPECT_EQ(kv_core::rgba_pixel(rgba, 2), Color());  // two bytes of a pixel
  EXPECT_EQ(kv_core::rgba_pixel(rgba, static_cast<std::size_t>(-1)), Color());
  EXPECT_EQ(kv_core::rgba_pixel({}, 0), Color());
}

TEST(Color, BytesAreRedGreenBlueAlphaInMemory) {
  const std::array<Color, 2> pixels{Color::rgba(1, 2, 3, 4), Color::from_abgr(0x08070605)};
  std::array<std::uint8_t, 8> bytes{};
  std::memcpy(bytes.data(), pixels.data(), bytes.size());
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
