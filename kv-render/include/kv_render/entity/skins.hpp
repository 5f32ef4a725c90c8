#pragma once

// Creature skins, packed into the "creature skins" atlas. A stand-in until
// the creature skins replace it: the atlas is made and stays empty.

#include "kv_gpu/device.hpp"
#include "kv_render/textures/atlas.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace kv_render::entity::skins {

inline constexpr std::uint32_t skins_side = 1024;

// One rectangle of the atlas per box face, in the order +z, -z, +x, -x, +y,
// -y (front, back, left, right, top, bottom); none for a face without a
// visible pixel, which is then not drawn.
using FaceRects = std::array<std::optional<textures::atlas::AtlasRect>, 6>;

// The faces of a model in the atlas, shared and never changed once made.
struct Skin {
  // The part drawn slimmer: the body of a shorn creature that has no coat part.
  std::optional<std::size_t> bare_body{};
  std::vector<FaceRects> faces{};  // one entry per model part (or garment box), in part order
};

class SkinStore {
 public:
  explicit SkinStore(const kv_gpu::Device& device) : atlas_(device, "creature skins", skins_side) {}

  const textures::atlas::Atlas& atlas() const { return atlas_; }

 private:
  textures::atlas::Atlas atlas_;
};

}  // namespace kv_render::entity::skins
