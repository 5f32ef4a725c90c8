#pragma once

// The registry's pictures: every block, item, particle and environment
// picture, 16 × 16, under a key such as "block/stone" and a 16-bit id handed
// out the first time something refers to it. Id 0 is the missing picture.

#include "kv_core/block.hpp"
#include "kv_core/pixel/image.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/pixel/px.hpp"
#include "kv_core/result.hpp"
#include "kv_core/string_map.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::registry {

using block::TextureId;

struct TextureSet {
  // How many pictures the set holds at most. One short of what 16 bits can
  // count, so that 65535 always means "no picture".
  static constexpr std::size_t capacity = 65535;

  std::vector<std::string> names;        // the key of each id
  std::vector<pixel::PxImage> pictures;  // the picture of each id
  StringMap<TextureId> ids;
  StringMap<pixel::PxSource> sources;  // every picture found, parsed but not decoded
  StringMap<pixel::PxImage> supplied;  // pictures handed in decoded; used before a source

  std::optional<TextureId> id(std::string_view key) const;
  bool has_source(std::string_view key) const;

  // The key `name` stands for: the name itself when it holds a "/", else the
  // first of DEFAULT/name, block/name, item/name, particle/name and
  // environment/name that has a source or an id.
  std::optional<std::string> key_for(std::string_view name, std::string_view default_folder) const;

  // The id of `name`, decoding its picture on first use; none when there is
  // no such picture, an error text when it does not decode.
  Result<std::optional<TextureId>> try_get(std::string_view name, std::string_view default_folder,
                                           const pixel::Palette& palette);

  // Appends a picture, scaled to 16 × 16 (nearest pixel), under a new id;
  // `key` has none yet. Fails when the set is full.
  Result<TextureId> insert(std::string key, pixel::PxImage picture);
  // The id `key` has already, or insert().
  Result<TextureId> add_generated(std::string key, pixel::PxImage picture);
};

}  // namespace kv_core::registry
