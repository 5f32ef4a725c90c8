#pragma once

// Creature skins: the face pictures of creatures, player skins, custom player
// bodies, garments and photos, packed into the "creature skins" atlas on
// demand and cached. A full atlas is emptied with every cache and the request
// packed once more, so holders ask again each frame instead of keeping skins.

#include "kv_core/mobdef.hpp"
#include "kv_core/skin.hpp"
#include "kv_gpu/device.hpp"
#include "kv_render/textures/atlas.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv_core::garment {
struct Garment;
}
namespace kv_core::playermodel {
struct PlayerModel;
}
namespace kv_core::registry {
struct Registry;
}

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

using SkinRef = std::shared_ptr<const Skin>;
using MobRef = std::shared_ptr<const kv_core::mobdef::Mob>;

// A registry creature's skin as asked for: its variant, dye and shearing.
struct SkinKey {
  std::uint16_t mob = 0;  // into the registry's creature list
  std::uint8_t variant = 0;
  std::optional<std::uint8_t> dye{};  // 0..15 in the dye order; anything else is undyed
  bool shorn = false;
  friend bool operator==(const SkinKey&, const SkinKey&) = default;
};

struct SkinKeyHash {
  std::size_t operator()(const SkinKey& key) const;
};

// A custom player body fitted to the player creature, with its skin.
struct Shaped {
  MobRef model;
  SkinRef skin;
  bool matches_player = false;  // head, arms and legs where the player's are: garments fit
};

// The list builders packing works from, kept apart so they can be tested
// without a device.

// One face set per player part, in part order, from the pictures cut from a
// player skin; a part the picture has no faces for gets six clear pixels.
std::vector<kv_core::mobdef::PartFaces> player_face_list(std::span<const kv_core::mobdef::MobPart> parts,
                                                         std::span<const kv_core::skin::NamedFaces> cut);
// One face set per garment piece, in piece order.
std::vector<kv_core::mobdef::PartFaces> garment_face_list(const kv_core::garment::Garment& garment);
// At most `count` pixels of `channels` bytes each, made opaque from their
// first three bytes; none with fewer than three channels.
std::vector<kv_core::Color> opaque_pixels(std::span<const std::uint8_t> bytes, std::size_t channels,
                                          std::size_t count);
// Every pixel of the faces with a non-zero alpha, in order.
std::vector<kv_core::Color> visible_pixels(std::span<const kv_core::mobdef::PartFaces> faces);

// Colouring a creature's copied faces before packing (one face set per part).
// `dye_faces` recolours onto the ramp: only neckwear parts when there are
// any, else the colours of the body's light three quarters wherever they
// occur. `shear_faces` clears the coat parts, or with none tints the part
// named "body" and returns its index: the bare body.
void dye_faces(std::span<const kv_core::mobdef::MobPart> parts, std::span<kv_core::mobdef::PartFaces> faces,
               std::span<const kv_core::Color> ramp);
std::optional<std::size_t> shear_faces(std::span<const kv_core::mobdef::MobPart> parts,
                                       std::span<kv_core::mobdef::PartFaces> faces);

class SkinStore {
 public:
  explicit SkinStore(const kv_gpu::Device& device) : atlas_(device, "creature skins", skins_side) {}

  SkinRef get(const kv_gpu::Queue& queue, const kv_core::registry::Registry& registry, const SkinKey& key);
  // The skin cut from a player skin picture for the "player" creature, with
  // the slim model to draw it with when the picture is slim-armed.
  std::optional<std::pair<MobRef, SkinRef>> custom(const kv_gpu::Queue& queue,
                                                   const kv_core::registry::Registry& registry,
                                                   const kv_core::skin::PlayerSkin& picture);
  std::shared_ptr<const Shaped> shaped(const kv_gpu::Queue& queue, const kv_core::registry::Registry& registry,
                                       const kv_core::playermodel::PlayerModel& body);
  SkinRef garment(const kv_gpu::Queue& queue, const kv_core::registry::Registry& registry, std::uint16_t item);
  // A photo of width × height RGB pixels; none for a side outside 1..256 or
  // too few bytes, and then the atlas is untouched.
  std::optional<textures::atlas::AtlasRect> picture(const kv_gpu::Queue& queue, std::uint32_t width,
                                                    std::uint32_t height, std::span<const std::uint8_t> rgb);

  const textures::atlas::Atlas& atlas() const { return atlas_; }

  // Filled by the host that owns the renderer; the store only reads them.
  std::unordered_map<std::uint32_t, std::shared_ptr<const kv_core::skin::PlayerSkin>> player_skins;
  std::unordered_map<std::uint32_t, std::shared_ptr<const kv_core::playermodel::PlayerModel>> player_bodies;
  std::shared_ptr<const kv_core::skin::PlayerSkin> own_skin;
  std::shared_ptr<const kv_core::playermodel::PlayerModel> own_body;

 private:
  // Packs every visible face; on a full atlas empties it and the caches and
  // tries once more. None when even that fails.
  std::optional<std::vector<FaceRects>> pack(const kv_gpu::Queue& queue,
                                             std::span<const kv_core::mobdef::PartFaces> faces);
  std::optional<std::vector<FaceRects>> pack_once(const kv_gpu::Queue& queue,
                                                  std::span<const kv_core::mobdef::PartFaces> faces) const;
  void clear();

  std::unordered_map<SkinKey, SkinRef, SkinKeyHash> creatures_;
  std::unordered_map<std::uint16_t, SkinRef> garments_;
  std::unordered_map<std::uint64_t, textures::atlas::AtlasRect> photos_;
  std::unordered_map<std::uint64_t, SkinRef> player_skin_cache_;
  std::unordered_map<std::uint64_t, std::shared_ptr<const Shaped>> bodies_;
  MobRef slim_;  // made on first need and kept through clears
  textures::atlas::Atlas atlas_;
};

}  // namespace kv_render::entity::skins
