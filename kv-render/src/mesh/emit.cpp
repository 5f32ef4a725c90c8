#include "emit.hpp"

#include "kv_core/log.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/light.hpp"

#include <algorithm>
#include <cmath>

namespace kv_render::mesh {

using kv_core::block::Block;
using kv_core::block::StateId;
using kv_core::math::BlockPos;
using kv_core::math::Face;
using snapshot::Snapshot;
using vertex::BlockVertex;

namespace {

constexpr kv_core::log::Logger logger{"kv_render::mesh"};

constexpr std::array<std::uint8_t, 3> snow_color{240, 246, 255};
// Texture coordinates move this far towards the quad's middle, so that
// sampling never bleeds across the texture's edge.
constexpr float uv_inset = 1.0f / 1024;

// A cell's coordinate plus a corner's on the 1/1024 grid, in 1/1024.
std::int16_t on_grid(int cell, std::int32_t corner) {
  return kv_core::numeric::saturate_cast<std::int16_t>(cell * 1024 + corner);
}

std::uint8_t light_byte(float level) { return byte_of(level * 16, 240); }

std::uint8_t brighter(std::uint8_t a, std::uint8_t b) {
  return static_cast<std::uint8_t>(std::max(a & 0xF0, b & 0xF0) | std::max(a & 15, b & 15));
}

float shade_of(const quad::Quad& quad) {
  if (quad.flags & (quad::flag::glow | quad::flag::no_shade)) return 1;
  const glm::vec3 n = quad::normal(quad.corners);
  const float up = n.y > 0 ? 1.0f : 0.5f;
  return (0.6f * n.x * n.x + up * n.y * n.y + 0.8f * n.z * n.z) /
         std::max(n.x * n.x + n.y * n.y + n.z * n.z, 0.000001f);
}

Prepared::List list_for(const Mesher& mesher, const Block& block, const quad::Quad& quad) {
  if (quad.flags & quad::flag::overlay) return Prepared::List::cutout;
  const std::vector<textures::mips::Alpha>& alpha = mesher.alpha();
  if (quad.layer >= alpha.size()) return Prepared::List::solid;
  switch (alpha[quad.layer]) {
    case textures::mips::Alpha::opaque:
      return Prepared::List::solid;
    case textures::mips::Alpha::cutout:
      return Prepared::List::cutout;
    case textures::mips::Alpha::translucent:
      return block.layer == kv_core::block::Layer::cutout ? Prepared::List::cutout : Prepared::List::translucent;
  }
  return Prepared::List::solid;
}

}  // namespace

Prepared prepare(const Mesher& mesher, const Block& block, const quad::Quad& quad) {
  Prepared prepared;
  glm::vec2 middle(0);
  for (const glm::vec2& uv : quad.uv) middle += uv / 4.0f;
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t axis = 0; axis < 2; ++axis) {
      const float distance = quad.uv[i][axis] - middle[axis];
      const float moved = quad.uv[i][axis] - std::copysign(std::min(std::abs(distance), uv_inset), distance);
      prepared.uv[i][axis] = fixed(moved, 4096);
    }
  }
  // Within 2^10 blocks a float holds the sum of any cell and corner exactly.
  prepared.on_grid = true;
  for (std::size_t i = 0; i < 4; ++i) {
    for (glm::length_t axis = 0; axis < 3; ++axis) {
      const float scaled = quad.corners[i][axis] * 1024;
      prepared.on_grid = prepared.on_grid && scaled == std::trunc(scaled) && std::abs(scaled) <= 1 << 20;
      prepared.corners[i][static_cast<std::size_t>(axis)] = prepared.on_grid ? static_cast<std::int32_t>(scaled) : 0;
    }
  }
  prepared.shade = shade_of(quad);
  prepared.list = list_for(mesher, block, quad);
  return prepared;
}

Emitter::Emitter(const Mesher& mesher, const Snapshot& snapshot, bool smooth, Mesh& out)
    : mesher_(mesher), registry_(mesher.registry()), snapshot_(snapshot), smooth_(smooth), out_(out) {}

bool Emitter::culled_by_shape(StateId next, StateId state, const Block& block, std::uint8_t face) const {
  if (next >= registry_.next_state()) return false;
  if (registry_.state_full_faces[next] >> (face ^ 1) & 1) return true;
  if (registry_.state_block[next] != registry_.state_block[state]) return false;
  return (block.flags & kv_core::block::flag::cull_same) ||
         (block.shape.kind == kv_core::block::ShapeKind::pane && face <= Face::up);
}

bool Emitter::snow_above(BlockPos cell) const {
  StateId above = snapshot_.state(cell + BlockPos(0, 1, 0));
  if (above == snapshot::unloaded) return false;
  // An id past the registry's reads as its last state.
  above = static_cast<StateId>(std::min<std::uint32_t>(above, registry_.next_state() - 1));
  const std::string& name = registry_.block_of(above).name;
  return name == "snow" || name == "snow_block";
}

bool Emitter::room_for_quad() {
  const std::uint32_t most = mesher_.settings().max_quads;
  if (quads_ < most) {
    ++quads_;
    return true;
  }
  if (quads_ == most) {
    const BlockPos section = snapshot_.position;
    logger.warn("section ({}, {}, {}) makes more than {} quads; the rest are left out", section.x, section.y, section.z,
                most);
    ++quads_;  // warned
  }
  return false;
}

void Emitter::emit_kept(BlockPos cell, StateId state, const quad::Quad& quad, const Prepared& prepared, bool fluid) {
  // Colour.
  std::array<std::uint8_t, 3> tint;
  if ((quad.flags & quad::flag::overlay) && snow_above(cell)) {
    tint = snow_color;
  } else {
    const std::uint32_t packed = snapshot_.tint(tints_, quad.tint, cell.x, cell.z);
    tint = {static_cast<std::uint8_t>(packed), static_cast<std::uint8_t>(packed >> 8),
            static_cast<std::uint8_t>(packed >> 16)};
  }
  std::array<float, 3> color;
  for (std::size_t c = 0; c < 3; ++c) color[c] = static_cast<float>(tint[c] * quad.color[c]) / 255;

  // Light.
  const bool glow = quad.flags & quad::flag::glow;
  const BlockPos front = kv_core::math::neighbour(cell, Face::from_index(quad.light_face));
  light::CornerLight corners;
  if (glow) {
    corners = light::flat(static_cast<std::uint8_t>((snapshot_.light_at(cell) & 0xF0) | 15));
  } else if (fluid) {
    corners = light::flat(brighter(snapshot_.light_at(cell), snapshot_.light_at(front)));
  } else {
    const BlockPos from = quad.cull_face == quad::never_culled ? cell : front;
    corners = (quad.flags & quad::flag::flat) || !smooth_
                  ? light::flat(snapshot_.light_at(from))
                  : light::corner_light(snapshot_, registry_, from, quad.light_face);
  }
  const float emission = state < registry_.next_state() ? registry_.state_light[state] : 0;

  std::array<BlockVertex, 4> vertices;
  std::array<float, 4> brightness;
  for (std::size_t i = 0; i < 4; ++i) {
    const light::Sample sample = light::blend(corners, quad.corners[i]);
    const float block_light = std::max(sample.block, emission);
    BlockVertex& vertex = vertices[i];
    if (prepared.on_grid) {
      const std::array<std::int32_t, 3>& corner = prepared.corners[i];
      vertex.pos_layer = {on_grid(cell.x, corner[0]), on_grid(cell.y, corner[1]), on_grid(cell.z, corner[2]),
                          static_cast<std::int16_t>(quad.layer)};
    } else {
      const glm::vec3 pos = glm::vec3(cell) + quad.corners[i];
      vertex.pos_layer = {fixed(pos.x, 1024), fixed(pos.y, 1024), fixed(pos.z, 1024),
                          static_cast<std::int16_t>(quad.layer)};
    }
    vertex.uv = prepared.uv[i];
    for (std::size_t c = 0; c < 3; ++c) {
      vertex.color[c] = byte_of(color[c] * prepared.shade * sample.occlusion, 255);
    }
    vertex.color[3] = 255;
    vertex.light = {light_byte(sample.sky), light_byte(block_light), static_cast<std::uint8_t>(glow ? 8 : 0), 0};
    brightness[i] = sample.occlusion * std::max({sample.sky, block_light, 1.0f});
  }

  // Triangles are (0, 1, 2) and (0, 2, 3) of the written order: split along
  // the brighter diagonal.
  if (brightness[1] + brightness[3] > brightness[0] + brightness[2]) {
    std::rotate(vertices.begin(), vertices.begin() + 1, vertices.end());
  }
  std::vector<BlockVertex>& list = prepared.list == Prepared::List::solid    ? out_.solid
                                   : prepared.list == Prepared::List::cutout ? out_.cutout
                                                                             : out_.translucent;
  if (!room_for_quad()) return;
  list.insert(list.end(), vertices.begin(), vertices.end());
  if ((quad.flags & quad::flag::double_sided) && room_for_quad()) {
    list.insert(list.end(), {vertices[1], vertices[0], vertices[3], vertices[2]});
  }
}

}  // namespace kv_render::mesh
