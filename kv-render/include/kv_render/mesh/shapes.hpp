#pragma once

// The shape dispatch: the quads of one block state, by its shape code, and
// the building blocks the shape emitters share: the box builder, rotations
// and corner helpers.
//
// Boxes are given in pixels (1/16 block); the quads they make hold block
// units. Faces: 0 down, 1 up, 2 north, 3 south, 4 west, 5 east.

#include "kv_core/blockentity.hpp"
#include "kv_core/world.hpp"
#include "kv_render/mesh/quad.hpp"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::mesh::shapes {

// What a shape may read while it is built.
struct ShapeContext {
  const kv_core::registry::Registry& registry;
  const kv_core::world::BlockSource& source;
  const kv_core::block::Block& block;
  kv_core::block::StateId state = 0;
  const kv_core::blockentity::BlockEntity* entity = nullptr;
  kv_core::math::BlockPos pos{};  // in the world
  bool in_world = true;           // false for a block drawn alone (item models)
};

// Appends the block's quads, then sets the light and cull faces and the tint
// of the quads it added.
void shape_quads(const ShapeContext& context, std::vector<quad::Quad>& quads);

// --- Boxes ---

using Textures = std::array<kv_core::block::TextureId, 6>;  // by face

// An axis-aligned box in pixels.
struct PixelBox {
  glm::vec3 min;
  glm::vec3 max;
};

// How a box lays its texture out: projected from the corners, or one of the
// fixed rectangles of the small redstone, torch, candle and lantern parts.
enum class Layout : std::uint8_t {
  projected,
  redstone_base,  // down and up the whole texture, sides u 0..16, v 14..16
  torch_stick,    // u 7..9; down v 14..16, up v 6..8, sides v 6..6 + stick height
  candle_body,    // u 7..9; down and up v 10..12, sides v 10..16
  lantern_body,   // down and up u 0..6, v 9..15; sides u 0..6, v 2..9
  lantern_cap,    // up u 1..5, v 10..14; sides u 1..5, v 0..2
  flower_pot,     // up u 5..11, v 5..11; down and sides u 5..11, v 10..16
  potted_plant,   // down and up u 6..10, v 6..10; sides u 6..10, v 2..10
};

inline constexpr std::uint8_t all_faces = 0x3F;

// The faces to emit (bit f for face f), the layout, and the stick height in
// pixels of Layout::torch_stick.
struct BoxStyle {
  std::uint8_t faces = all_faces;
  Layout layout = Layout::projected;
  float stick_height = 0;
};

// Appends the box's faces in face order, corners and projected coordinates
// as the box face table gives them; colour 255, no flags, never culled.
void box(std::vector<quad::Quad>& quads, const PixelBox& box, const Textures& textures, BoxStyle style = {});

// The texture sets of the box builder's members.
Textures block_textures(const kv_core::block::Block& block);
// With `inverted` the up face shows the first alternate texture (the side
// texture when there is none).
Textures default_textures(const kv_core::block::Block& block, bool inverted);
Textures three_textures(kv_core::block::TextureId up, kv_core::block::TextureId down, kv_core::block::TextureId side);
Textures one_texture(kv_core::block::TextureId texture);
// Down the south texture, up `up`, sides the east texture.
Textures piston_textures(const kv_core::block::Block& block, kv_core::block::TextureId up);
// Down and sides the side texture, up `up`.
Textures redstone_textures(const kv_core::block::Block& block, kv_core::block::TextureId up);
// The block's side texture: its north one.
kv_core::block::TextureId side_texture(const kv_core::block::Block& block);
// The block's first alternate texture, or its side texture without one.
kv_core::block::TextureId first_alternate(const kv_core::block::Block& block);

// The box of one patch of a woven design (cells x, y, w by h of the 16 × 16
// grid) in cloth lying on the floor one pixel thick: columns run from +x
// toward -x, rows from +z toward -z.
PixelBox woven_lying_box(std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h);
// The same in cloth standing or hanging from a top edge at `top` pixels,
// between depths `z0` and `z1`: rows run down from the top.
PixelBox woven_upright_box(std::uint8_t x, std::uint8_t y, std::uint8_t w, std::uint8_t h, float top, float z0,
                           float z1);

// --- Rotations ---

// Turns the quads by `degrees` about the unit `axis` through `centre`,
// right-handed, snapping corners to 1/4096; the light face follows the new
// normal and the cull face becomes 255.
void rotate(std::span<quad::Quad> quads, float degrees, glm::vec3 axis, glm::vec3 centre = glm::vec3(0.5f));
// `k` quarter turns about the vertical axis through the cell centre: north
// goes to east, east to south.
void turn(std::span<quad::Quad> quads, int k);
// Points a model drawn upward toward a facing6 value.
void orient_up(std::span<quad::Quad> quads, std::uint8_t facing6);
// Points a model drawn facing north toward a facing6 value.
void orient_north(std::span<quad::Quad> quads, std::uint8_t facing6);

// --- Corners ---

using Corners = std::array<glm::vec3, 4>;

void offset_corners(Corners& corners, glm::vec3 offset);
// Lifts by one block the corners on the rising side of a rail ascending
// toward `direction` (north, south, west or east; other faces change nothing).
void raise_corners(Corners& corners, std::uint8_t direction);
// The corners of one face of the box `min`..`max` transformed by `matrix`;
// rows in the order +z, -z, +x, -x, +y, -y.
Corners face_corners(std::uint8_t row, glm::vec3 min, glm::vec3 max, const glm::mat4& matrix);

}  // namespace kv_render::mesh::shapes
