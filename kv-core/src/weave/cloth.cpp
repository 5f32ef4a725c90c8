/*
 * Chooses the packed colour cloth shows for a dye index and tells whether a block carries the
 * woven tag.
 */
#include "kv_core/block.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/weave.hpp"

#include <algorithm>

namespace kv_core::weave {

// Mid grey is used for a dye index past dye_names or for a missing or empty ramp. Otherwise the
// ramp's fourth shade is used, or its last shade if the ramp is shorter.
std::uint32_t cloth_color(const pixel::Palette& palette, std::uint8_t dye) {
  Color base = Color::rgba(128, 128, 128);
  if (dye < pixel::dye_names.size()) {
    const auto ramp = palette.dyes.find(pixel::dye_names[dye]);
    if (ramp != palette.dyes.end() && !ramp->second.empty())
      base = ramp->second[std::min<std::size_t>(3, ramp->second.size() - 1)];
  }
  // Cloth reads lighter than the dye's own shade.
  const auto lighten = [](std::uint8_t c) { return std::min<std::uint32_t>(255, std::uint32_t{c} * 255 / 243); };
  // Red goes in the low byte, then green, then blue, with alpha left zero. Scaling by 255/243
  // lightens each channel: 243 becomes 255 and 128 becomes 134.
  return lighten(base.r) | lighten(base.g) << 8 | lighten(base.b) << 16;
}

bool is_woven(const block::Block& block) { return std::ranges::find(block.tags, "woven") != block.tags.end(); }

}  // namespace kv_core::weave
