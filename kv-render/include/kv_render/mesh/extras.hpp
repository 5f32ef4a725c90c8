#pragma once

// What a section shows besides its static quads, drawn by the scene code
// every frame: particle emitters, candle flames, sign texts, moving piston
// parts, pictures and armour stands. Gathered cell by cell while the section
// is meshed.

#include "kv_core/block.hpp"
#include "kv_core/math.hpp"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv_core::registry {
struct Registry;
}
namespace kv_render::mesh::snapshot {
class Snapshot;
}

namespace kv_render::mesh::extras {

using kv_core::block::StateId;
using kv_core::math::BlockPos;

// Positions are world block positions; light levels are 0..15.
struct Emitter {
  BlockPos pos{};
  StateId state = 0;
  std::uint8_t kind = 0;
};

struct SignText {
  std::array<std::string, 4> lines;
  BlockPos pos{};
  std::uint8_t sky = 0, block = 0;
  std::uint8_t on_wall = 0;
  std::uint8_t facing = 0;
  std::uint8_t dye = 0;
};

struct Moving {
  BlockPos pos{};
  StateId state = 0;
  std::uint8_t sky = 0, block = 0;
  std::uint8_t direction = 0;
  std::uint8_t extending = 0;
};

struct Photo {
  std::vector<std::uint8_t> pixels;
  BlockPos pos{};
  std::uint16_t width = 0, height = 0;
  std::uint8_t sky = 0, block = 0;
  std::uint8_t facing = 0;
};

struct Stand {
  std::uint64_t worn = 0;  // four item ids, head in the lowest 16 bits
  BlockPos pos{};
  float yaw = 0;  // degrees
  std::uint8_t sky = 0, block = 0;
};

struct Extras {
  std::vector<Emitter> emitters;
  std::vector<SignText> signs;
  std::vector<glm::vec3> flames;  // section-local block units
  std::vector<Moving> moving;
  std::vector<Photo> pictures;
  std::vector<Stand> stands;

  // Whether a cell of the block may add an emitter or candle flames; any
  // other block adds extras only through its cell's block entity.
  static bool from_state(const kv_core::block::Block& block);

  // Adds the extras of one non-air cell, in local coordinates.
  void collect(const snapshot::Snapshot& snapshot, const kv_core::registry::Registry& registry, BlockPos cell,
               StateId state);
};

}  // namespace kv_render::mesh::extras
