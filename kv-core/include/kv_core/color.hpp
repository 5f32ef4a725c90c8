#pragma once

// One colour: red, green, blue and alpha bytes in that memory order, alpha 255
// opaque. Colours come in three notations, each with its own named maker so
// that they cannot be mixed up:
//
//   Color::rgba(50, 98, 163)        four bytes (alpha defaults to opaque)
//   Color::from_abgr(0xffa36232)    a packed 32-bit value, red in the lowest byte
//   Color::hex("#3262a3")           a hexadecimal literal, checked while compiling
//   Color::rgb(0x3262a3)            a packed 0xRRGGBB value (alpha defaults to opaque)
//
// A picture is a plain array of these (four bytes a pixel), and abgr() gives
// the packed value the draw list carries.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kv_core {

class Color {
 public:
  std::uint8_t r = 0, g = 0, b = 0, a = 0;

  // Transparent black. Declaring it keeps Color from being an aggregate, so a
  // brace list of numbers cannot silently stand for a colour.
  constexpr Color() = default;

  static constexpr Color rgba(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255) {
    Color c;
    c.r = red;
    c.g = green;
    c.b = blue;
    c.a = alpha;
    return c;
  }

  // 0xRRGGBB, the notation the interface's colours are written in.
  static constexpr Color rgb(std::uint32_t rrggbb, std::uint8_t alpha = 255) {
    return rgba(static_cast<std::uint8_t>(rrggbb >> 16), static_cast<std::uint8_t>(rrggbb >> 8),
                static_cast<std::uint8_t>(rrggbb), alpha);
  }

  // 0xAABBGGRR.
  static constexpr Color from_abgr(std::uint32_t packed) {
    return rgba(static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
                static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 24));
  }

  // "#rrggbb" (opaque) or "#rrggbbaa", digits in either case; none for any
  // other text.
  static constexpr std::optional<Color> from_hex(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    std::uint8_t bytes[4] = {0, 0, 0, 255};
    for (std::size_t i = 1; i < text.size(); ++i) {
      const int digit = hex_digit(text[i]);
      if (digit < 0) return std::nullopt;
      bytes[(i - 1) / 2] = static_cast<std::uint8_t>(i % 2 == 1 ? digit << 4 : bytes[(i - 1) / 2] | digit);
    }
    return rgba(bytes[0], bytes[1], bytes[2], bytes[3]);
  }

  // A colour literal in the notation of from_hex; a malformed one does not compile.
  static consteval Color hex(std::string_view text) {
    const std::optional<Color> color = from_hex(text);
    if (!color) malformed_hex_literal();
    return *color;
  }

  constexpr std::uint32_t abgr() const {
    return std::uint32_t{r} | std::uint32_t{g} << 8 | std::uint32_t{b} << 16 | std::uint32_t{a} << 24;
  }

  constexpr Color with_alpha(std::uint8_t alpha) const { return rgba(r, g, b, alpha); }

  // Red, green and blue times `factor` in single precision, at most 255, cut
  // toward zero; alpha kept.
  constexpr Color scaled(float factor) const {
    const auto channel = [factor](std::uint8_t value) {
      const float product = static_cast<float>(value) * factor;
      return static_cast<std::uint8_t>(product < 255.0f ? product : 255.0f);
    };
    return rgba(channel(r), channel(g), channel(b), a);
  }

  friend constexpr bool operator==(Color, Color) = default;

 private:
  static constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Never defined: reaching it while compiling Color::hex is the error.
  static void malformed_hex_literal();
};

static_assert(sizeof(Color) == 4 && alignof(Color) == 1);

// Pixel `index` of a picture kept as RGBA bytes; transparent black where the
// bytes end before it, so a short picture from outside reads clear.
constexpr Color rgba_pixel(std::span<const std::uint8_t> rgba, std::size_t index) {
  if (index >= rgba.size() / 4) return Color();
  const std::uint8_t* p = rgba.data() + index * 4;
  return Color::rgba(p[0], p[1], p[2], p[3]);
}

}  // namespace kv_core
