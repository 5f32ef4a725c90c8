/*
 * Turns the quads of a section's cells into packed block vertices. prepare works out once per
 * cached quad what does not depend on where the quad is placed: the inset uv, the position on the
 * 1/1024 grid, its light-cell corners, its shade and its list. An Emitter then culls each placed
 * quad against its neighbour, tints it, lights it from cells_ (the snapshot's light with dark,
 * hides and culls bits) and writes four vertices into the solid, cutout or translucent list. Size
 * the lists with expect, write through emit_cells or emit, and call finish before the lists are
 * read.
 */
#include "emit.hpp"

#include "corner_sums.hpp"
#include "kv_core/log.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/mesh/light.hpp"

#include <algorithm>
#include <bit>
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

// Texture coordinates move this far towards the quad's middle, so that
// sampling never bleeds across the texture's edge.
constexpr float uv_inset = 1.0f / 1024;

std::uint8_t light_byte(float level) { return byte_of(level * 16, 240); }

std::uint8_t brighter(std::uint8_t a, std::uint8_t b) {
  // Takes the larger of each nibble on its own. For example, 0xF3 and 0x27 give 0xF7, even though
  // neither byte is larger in both nibbles.
  return static_cast<std::uint8_t>(std::max(a & 0xF0, b & 0xF0) | std::max(a & 15, b & 15));
}

// 0 or 1 when a coordinate lies on either side of the face's light cell, as
// light::blend clamps it (NaN to 0); else 2. Summed from the comparisons, as
// corners alternate sides as no branch predictor guesses.
int light_side(float value) {
  const bool above = value > 0;
  // For example, -0.3 and 0 give 0, 0.5 gives 2, and 1 or 1.5 give 1.
  return int{above} + int{above & (value < 1)};
}

// What light::blend gives for the occlusion at each corner of the face, by
// corner: its steps a + (b - a) t, with t 0 or 1, give a, or a + (b - a),
// which may miss b by a bit, so they are taken as they stand.
std::array<float, 4> corner_occlusions(const light::CornerSums& sums) {
  const auto of = [&](std::size_t i) { return light::occlusions[sums.dark_at(i)]; };
  const float first = of(0), second = first + (of(1) - first), far_side = of(2) + (of(3) - of(2));
  // Results are indexed by corner u × 2 + v, the same index prepare stores in
  // Prepared::Vertex::corner.
  return {first, second, first + (of(2) - first), second + (far_side - second)};
}

// The quad's colour under tint R | G << 8 | B << 16, shaded.
std::array<float, 3> shaded_colour(const quad::Quad& quad, std::uint32_t tint, float shade) {
  std::array<float, 3> shaded;
  for (std::size_t c = 0; c < 3; ++c) {
    // A tint byte of 255 leaves the quad's colour component unchanged before the shade is applied.
    shaded[c] = static_cast<float>((tint >> (8 * c) & 0xFF) * quad.color[c]) / 255 * shade;
  }
  return shaded;
}

// The colour bytes of a shaded colour at an occlusion.
std::array<std::uint8_t, 4> occluded(const std::array<float, 3>& shaded, float occlusion) {
  return {byte_of(shaded[0] * occlusion, 255), byte_of(shaded[1] * occlusion, 255), byte_of(shaded[2] * occlusion, 255),
          255};
}

// Triangles are (0, 1, 2) and (0, 2, 3) of the written order: a quad splits
// along its brighter diagonal, written from vertex 1 when that is 1-3.
std::size_t first_vertex(const std::array<float, 4>& brightness) {
  // For example, brightness {0.2, 1, 0.2, 1} gives 2 > 0.4, so the first vertex is 1 and the split
  // runs along the bright 1-3 diagonal.
  return brightness[1] + brightness[3] > brightness[0] + brightness[2] ? 1 : 0;
}

float shade_of(const quad::Quad& quad) {
  // Squared normal components weight the shade: 0.6 on x, 1 facing up, 0.5 facing down and 0.8 on
  // z. Dividing by the squared length lets the normal be unnormalised, and the floor keeps a
  // degenerate quad from dividing by zero. For example, (1, 0, 1) gives (0.6 + 0.8) / 2 = 0.7.
  if (quad.flags & (quad::flag::glow | quad::flag::no_shade)) return 1;
  const glm::vec3 n = quad::normal(quad.corners);
  const float up = n.y > 0 ? 1.0f : 0.5f;
  return (0.6f * n.x * n.x + up * n.y * n.y + 0.8f * n.z * n.z) /
         std::max(n.x * n.x + n.y * n.y + n.z * n.z, 0.000001f);
}

Prepared::List list_for(const Mesher& mesher, const Block& block, const quad::Quad& quad) {
  // Overlays always go to the cutout list. A layer beyond the alpha table, and any enum value the
  // switch does not name, falls back to solid.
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
  // The middle is the average of the four uvs. Each coordinate moves towards it by uv_inset, or by
  // less when it is nearer. For example, 0 with a middle of 0.5 becomes 1/1024, which is 4 in
  // 1/4096. A coordinate equal to the middle does not move.
  for (const glm::vec2& uv : quad.uv) middle += uv / 4.0f;
  for (std::size_t i = 0; i < 4; ++i) {
    std::array<std::int16_t, 2> uv;
    for (std::size_t axis = 0; axis < 2; ++axis) {
      const float distance = quad.uv[i][axis] - middle[axis];
      const float moved = quad.uv[i][axis] - std::copysign(std::min(std::abs(distance), uv_inset), distance);
      uv[axis] = fixed(moved, 4096);
    }
    prepared.vertices[i].uv = std::bit_cast<std::uint32_t>(uv);
  }
  prepared.in_cell = true;
  prepared.on_light_corners = true;
  const std::uint8_t u_axis = light::face_axes[quad.light_face % 6][0],
                     v_axis = light::face_axes[quad.light_face % 6][1];
  for (std::size_t i = 0; i < 4; ++i) {
    const glm::vec3& corner = quad.corners[i];
    std::array<std::int16_t, 4> pos_layer;
    for (glm::length_t axis = 0; axis < 3; ++axis) {
      const float scaled = corner[axis] * 1024;
      // Once any coordinate falls off the 1/1024 grid or outside 0..1, in_cell stays false. The
      // later lanes are then written as 0, and emit_kept does not use pos_layer for such a quad.
      prepared.in_cell = prepared.in_cell && scaled == std::trunc(scaled) && scaled >= 0 && scaled <= 1024;
      pos_layer[static_cast<std::size_t>(axis)] = prepared.in_cell ? static_cast<std::int16_t>(scaled) : 0;
    }
    pos_layer[3] = static_cast<std::int16_t>(quad.layer);
    prepared.vertices[i].pos_layer = std::bit_cast<std::uint64_t>(pos_layer);
    const int u = light_side(corner[u_axis]), v = light_side(corner[v_axis]);
    // The corner index is meaningful only while both sides are 0 or 1. A side of 2 clears
    // on_light_corners, and then the blend path lights the vertex instead.
    prepared.on_light_corners = prepared.on_light_corners && u < 2 && v < 2;
    prepared.vertices[i].corner = static_cast<std::uint32_t>(u * 2 + v);
  }
  // The cube path writes one side only and no glow flag, so glowing and double-sided quads are
  // kept out of it.
  prepared.cube = prepared.in_cell && prepared.on_light_corners &&
                  !(quad.flags & (quad::flag::glow | quad::flag::double_sided));
  prepared.shade = shade_of(quad);
  prepared.plain = shaded_colour(quad, 0xFFFFFF, prepared.shade);
  prepared.plain_bytes = occluded(prepared.plain, 1);
  prepared.list = list_for(mesher, block, quad);
  return prepared;
}

Emitter::Emitter(const Mesher& mesher, const Snapshot& snapshot, bool smooth, Mesh& out)
    : mesher_(mesher),
      registry_(mesher.registry()),
      snapshot_(snapshot),
      kinds_(mesher.state_kinds_.data()),
      smooth_(smooth),
      lists_{&out.solid, &out.cutout, &out.translucent},
      most_quads_(mesher.settings().max_quads) {
  for (std::size_t list = 0; list < 3; ++list) {
    sizes_[list] = lists_[list]->size();
    data_[list] = lists_[list]->data();
  }
  // Bits 13 to 15 lie outside the 0x0F0F level lanes, so corner_sums_at can read cells_ directly
  // while hidden_faces and culled read the extra bits.
  for (std::size_t cell = 0; cell < snapshot::cell_count; ++cell) {
    const std::uint16_t kind = kinds_[snapshot.blocks[cell]];
    cells_[cell] = static_cast<std::uint16_t>(light::spread[snapshot.light[cell]] |
                                              (kind & Mesher::kind_occludes ? light::dark_bit : 0) |
                                              (kind & Mesher::kind_hides ? hides_bit : 0) |
                                              (kind & Mesher::kind_culls ? culls_bit : 0));
  }
}

void Emitter::expect(const std::array<std::size_t, 3>& vertices) {
  // Each list grows to what is already written plus the expected vertices, and is never shrunk
  // here.
  for (std::size_t list = 0; list < 3; ++list) resize(list, std::max(sizes_[list], written_[list] + vertices[list]));
}

void Emitter::finish() {
  for (std::size_t list = 0; list < 3; ++list) resize(list, written_[list]);
}

// The size doubles, but never below `least`, so repeated appends cost amortised constant time.
void Emitter::grow(std::size_t list, std::size_t least) { resize(list, std::max(least, 2 * sizes_[list])); }

void Emitter::resize(std::size_t list, std::size_t size) {
  lists_[list]->resize(size);
  sizes_[list] = size;
  // Resizing may reallocate, so data_ is refreshed here. A pointer returned by room is good only
  // until the next room call.
  data_[list] = lists_[list]->data();
}

bool Emitter::culled_by_shape(StateId next, StateId state, const Block& block, std::uint8_t face) const {
  // The neighbour covers this face when its own full face at face ^ 1, the one turned towards this
  // cell, is full. Otherwise only a cell of the same block can cull it, by cull_same, or a pane on
  // faces numbered up to Face::up.
  if (registry_.state_full_faces[next] >> (face ^ 1) & 1) return true;
  if (registry_.state_block[next] != registry_.state_block[state]) return false;
  return (block.flags & kv_core::block::flag::cull_same) ||
         (block.shape.kind == kv_core::block::ShapeKind::pane && face <= Face::up);
}

bool Emitter::warn_full() {
  // The warning fires only on the first refused quad. Bumping quads_ past the most stops it
  // repeating, and room_for_quad keeps refusing because it tests with >=.
  if (quads_ == most_quads_) {
    const BlockPos section = snapshot_.position;
    logger.warn("section ({}, {}, {}) makes more than {} quads; the rest are left out", section.x, section.y, section.z,
                most_quads_);
    ++quads_;  // warned
  }
  return false;
}

void Emitter::emit_kept(BlockPos cell, std::size_t at, StateId state, const quad::Quad& quad, const Prepared& prepared,
                        bool fluid) {
  // emit_cube ignores emission and fluid lighting, so light-emitting states and fluids stay on
  // this path.
  if (prepared.cube && !fluid && !(kinds_[state] & Mesher::kind_emits)) return emit_cube(cell, at, quad, prepared);
  const std::array<Prepared::Vertex, 4>& vertices = prepared.vertices;
  // Colour, shaded.
  const std::uint32_t tint = tint_of(cell, at, quad);
  const bool white = tint == 0xFFFFFF;
  const std::array<float, 3> shaded = white ? prepared.plain : shaded_colour(quad, tint, prepared.shade);

  // Light: the same at every corner, but for smooth light.
  const bool glow = quad.flags & quad::flag::glow;
  const std::size_t front = step(at, quad.light_face);
  light::CornerSums sums;
  bool flat = true;
  if (glow) {
    // Glowing quads keep the cell's sky nibble and take full block light.
    sums = light::flat_sums(static_cast<std::uint8_t>((snapshot_.light[at] & 0xF0) | 15));
  } else if (fluid) {
    // A fluid surface takes the brighter of its own cell and the cell in front, nibble by nibble.
    sums = light::flat_sums(brighter(snapshot_.light[at], snapshot_.light[front]));
  } else {
    // Quads that are never culled lie inside the cell, so they are lit from the cell itself rather
    // than from its neighbour.
    const std::size_t from = quad.cull_face == quad::never_culled ? at : front;
    flat = (quad.flags & quad::flag::flat) || !smooth_;
    sums = flat ? light::flat_sums(snapshot_.light[from])
                : light::corner_sums_at(cells_.data(), from, quad.light_face);
  }
  // States at or past the registry's next_state give off no light.
  const int emission = state < registry_.next_state() ? registry_.state_light[state] : 0;
  const std::uint8_t flags = glow ? 8 : 0;

  // Each vertex's light bytes and occlusion; `even` when one occlusion holds
  // at every vertex, as under most quads.
  std::array<std::array<std::uint8_t, 4>, 4> lights;
  std::array<float, 4> occlusion;
  std::size_t first;
  bool even = false;
  if (flat || prepared.on_light_corners) {
    // Straight from the corners' sums: the levels are quarters, which add and
    // subtract exactly, so the blend's levels at a corner are the corner's.
    even = sums.even();
    std::array<float, 4> by_corner;  // occlusion
    if (even) {
      by_corner.fill(light::occlusions[sums.dark_at(0)]);
    } else {
      by_corner = corner_occlusions(sums);
    }
    std::array<int, 4> brightest;  // the brightness before occlusion, in quarters
    for (std::size_t i = 0; i < 4; ++i) {
      // Under flat light every lane holds the same sums, so lane 0 serves every vertex.
      const std::uint32_t corner = flat ? 0 : vertices[i].corner;
      const std::uint32_t level = sums.level(corner);
      int sky = static_cast<int>(level & 0xFF), block = static_cast<int>(level >> 8);
      if (emission == 0) {
        // Each level is at most 60 quarters: four times the pair is the two
        // light bytes.
        lights[i] = std::bit_cast<std::array<std::uint8_t, 4>>(level * 4 | std::uint32_t{flags} << 16);
      } else {
        // Emission raises the block sum to emission × 4 quarters. For example, 15 gives 60, which
        // makes a byte of 240.
        block = std::max(block, emission * 4);
        lights[i] = {static_cast<std::uint8_t>(sky * 4), static_cast<std::uint8_t>(std::min(block * 4, 240)), flags, 0};
      }
      brightest[i] = std::max({sky, block, 4});
      occlusion[i] = by_corner[corner];
    }
    if (even && occlusion[0] == 1) {
      // With every occlusion 1, integer quarters order the diagonals just as the float brightness
      // would.
      first = brightest[1] + brightest[3] > brightest[0] + brightest[2] ? 1 : 0;
    } else {
      std::array<float, 4> brightness;
      for (std::size_t i = 0; i < 4; ++i) brightness[i] = occlusion[i] * (static_cast<float>(brightest[i]) / 4);
      first = first_vertex(brightness);
    }
  } else {
    const light::CornerLight corners = light::averaged(sums, quad.light_face);
    std::array<float, 4> brightness;
    for (std::size_t i = 0; i < 4; ++i) {
      const light::Sample sample = light::blend(corners, quad.corners[i]);
      const float block_light = std::max(sample.block, static_cast<float>(emission));
      lights[i] = {light_byte(sample.sky), light_byte(block_light), flags, 0};
      occlusion[i] = sample.occlusion;
      // The floor of 1.0 matches the at-least-4-quarters floor of the corner path.
      brightness[i] = sample.occlusion * std::max({sample.sky, block_light, 1.0f});
    }
    first = first_vertex(brightness);
  }
  std::array<std::array<std::uint8_t, 4>, 4> colours;
  // plain_bytes already holds the white, unoccluded bytes, so the common case skips the multiply
  // and rounding.
  colours[0] = white && occlusion[0] == 1 ? prepared.plain_bytes : occluded(shaded, occlusion[0]);
  for (std::size_t i = 1; i < 4; ++i) colours[i] = even ? colours[0] : occluded(shaded, occlusion[i]);

  if (!room_for_quad()) return;
  // The back copy takes a second quad slot. When only one slot is left, only the front is written.
  const bool reversed_too = (quad.flags & quad::flag::double_sided) && room_for_quad();
  BlockVertex* out = room(prepared.list, reversed_too ? 8 : 4);
  // Corners inside the cell add to the cell's position lane by lane, none
  // carrying into the next.
  const auto origin = std::bit_cast<std::uint64_t>(
      std::array<std::int16_t, 4>{static_cast<std::int16_t>(cell.x * 1024), static_cast<std::int16_t>(cell.y * 1024),
                                  static_cast<std::int16_t>(cell.z * 1024), 0});
  std::array<std::array<std::int16_t, 4>, 4> positions;
  if (prepared.in_cell) {
    for (std::size_t i = 0; i < 4; ++i) {
      positions[i] =
          std::bit_cast<std::array<std::int16_t, 4>>(origin + vertices[i].pos_layer);
    }
  } else {
    for (std::size_t i = 0; i < 4; ++i) {
      // Within 2^10 blocks a float holds the sum of any cell and corner exactly.
      const glm::vec3 pos = glm::vec3(cell) + quad.corners[i];
      positions[i] = {fixed(pos.x, 1024), fixed(pos.y, 1024), fixed(pos.z, 1024),
                      static_cast<std::int16_t>(quad.layer)};
    }
  }
  const auto write = [&](BlockVertex& vertex, std::size_t i) {
    vertex.pos_layer = positions[i];
    vertex.uv = std::bit_cast<std::array<std::int16_t, 2>>(vertices[i].uv);
    vertex.color = colours[i];
    vertex.light = lights[i];
  };
  // Rotating by `first` puts the chosen diagonal at 0-2 of the written order. For example, a first
  // of 1 writes vertices 1, 2, 3, 0.
  for (std::size_t i = 0; i < 4; ++i) write(out[i], (first + i) & 3);
  if (reversed_too) {
    // i ^ 1 swaps each pair, writing first + 1, first, first + 3, first + 2. This reverses the
    // loop's winding for the back face.
    for (std::size_t i = 0; i < 4; ++i) write(out[4 + i], (first + (i ^ 1)) & 3);
  }
}

void Emitter::emit_picked(BlockPos cell, std::size_t at, StateId state, const Block& block, const quad::Quad* quads,
                          const Prepared* prepared, std::uint32_t picked) {
  const bool emits = kinds_[state] & Mesher::kind_emits;
  // Clearing the lowest set bit visits bits from low to high. For example, 0b1010 visits quads 1
  // and then 3.
  for (; picked != 0; picked &= picked - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(picked));
    const quad::Quad& quad = quads[i];
    const std::uint8_t face = quad.cull_face;
    // Faces hidden outright were already left out of `picked`, so only neighbours marked culls_bit
    // need the shape test. A cull face of 6 or more is never culled.
    if (face < 6 && (cells_[step(at, face)] & culls_bit) &&
        culled_by_shape(snapshot_.blocks[step(at, face)], state, block, face)) {
      continue;
    }
    if (prepared[i].cube && !emits) {
      emit_cube(cell, at, quad, prepared[i]);
    } else {
      emit_kept(cell, at, state, quad, prepared[i], false);
    }
  }
}

void Emitter::emit_cube(BlockPos cell, std::size_t at, const quad::Quad& quad, const Prepared& prepared) {
  const std::uint32_t tint = tint_of(cell, at, quad);
  const bool white = tint == 0xFFFFFF;
  // The light is worked out as in emit_kept for a quad that is neither glowing nor fluid. The only
  // difference is that colours are indexed by corner here, not by vertex.
  const std::size_t from = quad.cull_face == quad::never_culled ? at : step(at, quad.light_face);
  const light::CornerSums sums = (quad.flags & quad::flag::flat) || !smooth_
                                     ? light::flat_sums(snapshot_.light[from])
                                     : light::corner_sums_at(cells_.data(), from, quad.light_face);
  const auto level = [&](std::uint32_t corner) {
    return static_cast<std::uint32_t>(sums.levels >> 16 * corner & 0xFFFF);
  };
  // The larger of the corner's sky and block sums, at least 4 (a level of 1).
  const auto brightest = [&](std::uint32_t corner) {
    return std::max(std::max(level(corner) & 0xFF, level(corner) >> 8), 4u);
  };
  const std::array<Prepared::Vertex, 4>& vertices = prepared.vertices;

  // Colour bytes and the diagonal as emit_kept works them out, by corner.
  std::array<std::uint32_t, 4> colours;
  std::size_t first;
  // With no dark cell every occlusion is 1. The colour is then the same at all four corners, and
  // the diagonal is chosen from integer quarters.
  if (sums.dark == 0) {
    first = brightest(vertices[1].corner) + brightest(vertices[3].corner) >
                    brightest(vertices[0].corner) + brightest(vertices[2].corner)
                ? 1
                : 0;
    colours.fill(std::bit_cast<std::uint32_t>(
        white ? prepared.plain_bytes : occluded(shaded_colour(quad, tint, prepared.shade), 1)));
  } else {
    const bool even = sums.even();
    std::array<float, 4> occlusion;  // by corner
    if (even) {
      occlusion.fill(light::occlusions[sums.dark_at(0)]);
    } else {
      occlusion = corner_occlusions(sums);
    }
    std::array<float, 4> brightness;  // by vertex
    for (std::size_t i = 0; i < 4; ++i) {
      const std::uint32_t corner = vertices[i].corner;
      brightness[i] = occlusion[corner] * (static_cast<float>(brightest(corner)) / 4);
    }
    first = first_vertex(brightness);
    const std::array<float, 3> shaded = white ? prepared.plain : shaded_colour(quad, tint, prepared.shade);
    colours[0] = std::bit_cast<std::uint32_t>(occluded(shaded, occlusion[0]));
    for (std::size_t corner = 1; corner < 4; ++corner) {
      colours[corner] = even ? colours[0] : std::bit_cast<std::uint32_t>(occluded(shaded, occlusion[corner]));
    }
  }

  if (!room_for_quad()) return;
  BlockVertex* out = room(prepared.list, 4);
  const auto origin = std::bit_cast<std::uint64_t>(
      std::array<std::int16_t, 4>{static_cast<std::int16_t>(cell.x * 1024), static_cast<std::int16_t>(cell.y * 1024),
                                  static_cast<std::int16_t>(cell.z * 1024), 0});
  for (std::size_t i = 0; i < 4; ++i) {
    const Prepared::Vertex& written = vertices[(first + i) & 3];
    out[i].pos_layer = std::bit_cast<std::array<std::int16_t, 4>>(origin + written.pos_layer);
    out[i].uv = std::bit_cast<std::array<std::int16_t, 2>>(written.uv);
    out[i].color = std::bit_cast<std::array<std::uint8_t, 4>>(colours[written.corner]);
    // Each level is at most 60 quarters: four times the pair is the two light bytes.
    out[i].light = std::bit_cast<std::array<std::uint8_t, 4>>(level(written.corner) * 4);
  }
}

void Emitter::emit_cells(std::span<const Visible> cells, std::span<const Placed> placed) {
  // Placed quads are taken in order across the cells, each cell consuming its `placed` count. The
  // cells must therefore come in the order the Placed quads were gathered.
  const Placed* next_placed = placed.data();
  const Mesher::CacheCell* cache = mesher_.cache_.get();
  for (const Visible& cell : cells) {
    const BlockPos pos{cell.x, cell.y, cell.z};
    for (const Placed* end = next_placed + cell.placed; next_placed != end; ++next_placed) {
      emit(pos, cell.state, *next_placed->block, next_placed->quad, next_placed->prepared, next_placed->fluid);
    }
    if (!cell.cached) continue;
    // left holds 64 entries, one for each 6-bit hidden mask, so cell.hidden indexes it directly.
    const Mesher::CacheCell& cached = cache[cell.state];
    // The quads whose neighbour does not hide them, picked by bits: whether
    // a face is hidden is a coin toss the branch predictor loses.
    emit_picked(pos, cell.at, cell.state, *cached.block, cached.quads.data(), cached.prepared.data(),
                cached.left[cell.hidden].quads);
    // Quads past the first 32 have no bit in Left. Each one is tested on its own, and emit() still
    // applies the shape cull to it.
    for (std::size_t i = 32; i < cached.quads.size(); ++i) {
      const std::uint8_t face = cached.quads[i].cull_face;
      if (face >= 6 || !(cell.hidden >> face & 1)) {
        emit(pos, cell.state, *cached.block, cached.quads[i], cached.prepared[i], false);
      }
    }
  }
}

}  // namespace kv_render::mesh
