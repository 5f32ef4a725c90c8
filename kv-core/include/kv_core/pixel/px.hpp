#pragma once

// The .px picture text format: a head of directives and colour keys, then one
// or more frames of pixel rows, each after a "---" line:
//
//   # a comment
//   size 4 2
//   a water.2
//   b #17131d
//   ---
//   .ab.
//   abba
//
// A picture may name a base picture whose keys, size and frames it builds on.

#include "kv_core/pixel/image.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/result.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_core::pixel {

// A picture's text as parsed, before its colours and base are looked up.
struct PxSource {
  // Finds a base picture by name; none when there is no such picture.
  using BaseLookup = std::function<std::optional<PxSource>(std::string_view name)>;

  // Key character and colour word, in file order.
  std::vector<std::pair<char32_t, std::string>> keys;
  // Each frame's rows, trailing whitespace removed.
  std::vector<std::vector<std::string>> frames;
  std::optional<std::string> base;
  std::uint32_t width = 16;
  std::uint32_t height = 16;
  std::uint16_t frame_time = 2;
  bool interpolate = false;

  // Checks the syntax only: neither the palette nor other pictures are looked at.
  static Result<PxSource> parse(std::string_view text);

  // Decodes the picture through its chain of bases (at most eight) and the
  // palette. `depth` counts the bases already followed by an outer call.
  Result<PxImage> resolve(const Palette& palette, const BaseLookup& find_base, std::uint32_t depth = 0) const;
};

}  // namespace kv_core::pixel
