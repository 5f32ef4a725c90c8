#pragma once

// The mesher: turns a section snapshot into GPU-ready vertex lists for the
// solid, cutout and translucent passes, with the section's extras and
// visibility mask. One mesher is shared read-only by every meshing thread;
// its only state is the per-state quad cache, each cell filled once.
//
//   const mesh::Mesh mesh = mesher.mesh(*snapshot, options.smooth_light);

#include "kv_core/blockentity.hpp"
#include "kv_core/math.hpp"
#include "kv_render/mesh/extras.hpp"
#include "kv_render/mesh/quad.hpp"
#include "kv_render/mesh/vertex.hpp"
#include "kv_render/mesh/visibility.hpp"
#include "kv_render/textures/mips.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace kv_core::registry {
struct Registry;
}
namespace kv_render::mesh::snapshot {
class Snapshot;
}
namespace kv_render::mesh::fluid {
class FluidStates;
}

namespace kv_render::mesh {

// One section's mesh: four vertices a quad, quads in the order emitted.
struct Mesh {
  std::vector<vertex::BlockVertex> solid;
  std::vector<vertex::BlockVertex> cutout;
  std::vector<vertex::BlockVertex> translucent;
  extras::Extras extras;
  std::uint64_t visibility = visibility::all_faces;

  std::size_t quads() const { return (solid.size() + cutout.size() + translucent.size()) / 4; }
};

struct MesherSettings {
  // Quads past this many in one section are left out. A section of joined
  // fences makes about 220 000; more would only grow the shared index buffer
  // for good.
  std::uint32_t max_quads = 1u << 18;
};

class Mesher {
 public:
  Mesher(std::shared_ptr<const kv_core::registry::Registry> registry,
         std::shared_ptr<const std::vector<textures::mips::Alpha>> alpha, MesherSettings settings = {});
  ~Mesher();
  Mesher(const Mesher&) = delete;
  Mesher& operator=(const Mesher&) = delete;

  // `smooth`: smooth light and ambient occlusion; else flat light everywhere.
  Mesh mesh(const snapshot::Snapshot& snapshot, bool smooth) const;

  const kv_core::registry::Registry& registry() const { return *registry_; }
  // By texture layer.
  const std::vector<textures::mips::Alpha>& alpha() const { return *alpha_; }
  const MesherSettings& settings() const { return settings_; }
  // Whether the state is an opaque full cube, which hides its neighbours'
  // faces and blocks sight; false for a state past the registry's.
  bool opaque_cube(kv_core::block::StateId state) const { return state_kinds_[state] & kind_opaque_cube; }

 private:
  friend class Emitter;
  struct CacheCell;
  static constexpr std::uint16_t kind_opaque_cube = 1;
  static constexpr std::uint16_t kind_rebuilt = 2;   // its quads depend on its neighbours or its entity
  static constexpr std::uint16_t kind_hides = 4;     // hides the faces it touches: an opaque cube or unloaded
  static constexpr std::uint16_t kind_occludes = 8;  // darkens smooth light: an opaque cube below light 10
  static constexpr std::uint16_t kind_snow = 16;     // snow or a snow block, which whitens grass sides below
  static constexpr std::uint16_t kind_empty = 32;    // air, unloaded or past the registry's: nothing to mesh
  static constexpr std::uint16_t kind_fluid = 64;
  static constexpr std::uint16_t kind_water_plant = 128;  // drawn in the water around it
  static constexpr std::uint16_t kind_extras = 256;       // may add extras without a block entity
  static constexpr std::uint16_t kind_emits = 512;        // gives off light
  static constexpr std::uint16_t kind_culls = 1024;       // may hide a face beside it by its shape
  static constexpr std::uint16_t kind_moved = 2048;       // rebuilt as its cached quads moved off the cell's centre

  // The quads of a state that depends on nothing else, built and prepared
  // for the emit step on first use.
  const CacheCell& cached(kv_core::block::StateId state, const snapshot::Snapshot& snapshot) const;

  std::shared_ptr<const kv_core::registry::Registry> registry_;
  std::shared_ptr<const std::vector<textures::mips::Alpha>> alpha_;
  MesherSettings settings_;
  // By state, every 16-bit id: the hot loops read it unchecked.
  std::vector<std::uint16_t> state_kinds_;
  std::unique_ptr<const fluid::FluidStates> fluids_;
  // One cell a state, each filled once under its own once-flag; shared by
  // every thread that meshes.
  std::unique_ptr<CacheCell[]> cache_;
};

// The quads of one block state as an item model draws it, not lit: the state
// alone at (0, 0, 0) under open sky with the given neighbours (local positions
// -1..16; others are left out) around it. Nothing for an unknown state.
std::vector<quad::Quad> mesh_alone(
    const kv_core::registry::Registry& registry, kv_core::block::StateId state,
    const kv_core::blockentity::BlockEntity* entity,
    std::span<const std::pair<kv_core::math::BlockPos, kv_core::block::StateId>> neighbours);

}  // namespace kv_render::mesh
