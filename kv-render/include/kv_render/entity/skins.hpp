#pragma once

// Creature skins, packed into the "creature skins" atlas. A stand-in until
// the creature skins replace it: the atlas is made and stays empty.

#include "kv_gpu/device.hpp"
#include "kv_render/textures/atlas.hpp"

#include <cstdint>

namespace kv_render::entity::skins {

inline constexpr std::uint32_t skins_side = 1024;

class SkinStore {
 public:
  explicit SkinStore(const kv_gpu::Device& device) : atlas_(device, "creature skins", skins_side) {}

  const textures::atlas::Atlas& atlas() const { return atlas_; }

 private:
  textures::atlas::Atlas atlas_;
};

}  // namespace kv_render::entity::skins
