#pragma once

// The living pass's rules for one player or creature figure: what its pose
// is built from, how large it is drawn, how far it hops and how its whole body
// tips over when it dies, sleeps, rolls, leans, glides or crawls.

#include "kv_render/entity/motion.hpp"
#include "kv_render/entity/pose_input.hpp"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <utility>
#include <vector>

namespace kv_core::entity {
struct Entity;
}
namespace kv_core::mobdef {
struct Mob;
}
namespace kv_core::registry {
struct Registry;
}
namespace kv_core::world {
class BlockSource;
}
namespace kv_render::paint {
struct EntityEntry;
}

namespace kv_render::entity::living {

// A player or creature as the pass has resolved it this frame.
struct Figure {
  const paint::EntityEntry* entry = nullptr;  // its entity, position, head yaw and pitch
  const kv_core::mobdef::Mob* model = nullptr;
  std::uint32_t flags = 0;  // the effective flags
  float body_yaw = 0;       // degrees; one that is no number counts as 0
};

// The pose input of the figure from its motion state (the roll timer's copy),
// the world around it (probed for ladders and walls, bipeds only) and the
// frame's clock in seconds. `holding`: something is held; `aimed`: the held
// item counts as aimed.
pose::PoseInput pose_input(const Figure& figure, const motion::State& state, const kv_core::registry::Registry& registry,
                           const kv_core::world::BlockSource& blocks, double time, bool holding, bool aimed);

// The size the figure is drawn at, as a factor of its model units: the
// entity's scale (0.05..16, 1 when no number) times the creature's, a baby
// growing with its "grown:" tag (0..10) from `baby_scale` toward 0.85.
float figure_scale(const kv_core::entity::Entity& entity, const kv_core::mobdef::Mob& model);

// How high a player is lifted by its hop, 0..0.5 blocks over 0.45 s.
float hop_height(const kv_core::entity::Entity& entity, const motion::State& state);

// The top of the model's highest part, in blocks at `scale`.
float model_height(const kv_core::mobdef::Mob& model, float scale);

// The turn of the whole body: falling over when dying, lying down when a
// biped sleeps, a forward roll, a lean off a wall, the glide and the crawl;
// otherwise the identity.
glm::mat4 body_matrix(const pose::PoseInput& pose, const kv_core::mobdef::Mob& model, const motion::State& state,
                      float scale);

// Removes every entry of creature `id` from `entries`, keeping the others in
// order, and appends each removed entry's `payload` to `out` in list order.
// `Entry` has a 32-bit `id`.
template <typename Entry, typename Payload>
void take_entries(std::vector<Entry>& entries, std::uint32_t id, std::vector<Payload>& out, Payload Entry::*payload) {
  auto kept = entries.begin();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->id == id) {
      out.push_back(std::move((*it).*payload));
    } else {
      if (kept != it) *kept = std::move(*it);
      ++kept;
    }
  }
  entries.erase(kept, entries.end());
}

}  // namespace kv_render::entity::living
