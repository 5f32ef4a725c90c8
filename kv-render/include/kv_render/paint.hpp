#pragma once

// The scene pass: what a world frame draws into the renderer's dynamic
// batches (sky, entities, particles, section extras, overlays, the hand,
// clouds and the rain curtain), and what it tells the frame about the view.
// It fills CPU-side lists only; the frame uploads and draws them.

#include "kv_core/entity.hpp"
#include "kv_core/math.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_render/arms.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/entity/motion.hpp"
#include "kv_render/env/celestial.hpp"
#include "kv_render/env/day.hpp"
#include "kv_render/overlays.hpp"
#include "kv_render/paint/bob.hpp"
#include "kv_render/particles.hpp"
#include "kv_render/viewmodel.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kv_core::world {
class World;
}

namespace kv_render::renderer {
class Renderer;
struct FrameInput;
}  // namespace kv_render::renderer

namespace kv_render::paint {

// What the scene pass keeps from one frame to the next.
struct SceneState {
  particles::Particles particles;
  BobMemory bob;
  entity::motion::Motion motion;
  viewmodel::ViewModelState view_model;
  env::celestial::AfterRain after_rain;
};

// One entity to draw, as the host places it this frame.
struct EntityEntry {
  const kv_core::entity::Entity* entity = nullptr;
  glm::dvec3 position{0};
  float body_yaw = 0;  // degrees
  float head_yaw = 0;
  float pitch = 0;
};

// The game state of one world frame, filled by the host and only read by the
// frame. The lists belong to the host and must outlive the frame.
struct WorldView {
  std::optional<std::uint32_t> own_entity{};  // the player's own entry in `entities`
  std::optional<kv_core::math::BlockPos> outlined_block{};
  camera::Look look;
  overlays::PaintCursor target;
  const kv_core::world::World* world = nullptr;
  const env::DimensionSky* dimension = nullptr;
  std::span<const EntityEntry> entities{};
  std::span<const overlays::SelectionBox> boxes{};
  std::span<const overlays::BlockItem> block_items{};
  std::span<const arms::Streak> streaks{};
  double world_time = 0;  // ticks, 24000 a day: the day cycle
  double clock = 0;       // the world's ticks with the fraction into the current one
  const viewmodel::HandView* held = nullptr;   // none: no first-person hand
  const overlays::PaintMap* paint_map = nullptr;
  std::optional<overlays::Mining> mining{};
  float rain = 0;  // read only when the dimension has weather
  float thunder = 0;
  float night_vision = 0;  // above 0 lifts the light table toward a pale green-white
  float glitch = 0;        // how strongly the post effect distorts the frame, 0..1
  bool free_camera = false;  // the camera may sit inside blocks
};

// What the scene pass gives the frame.
struct SceneView {
  camera::Eye eye;
  env::DaySky sky;
  env::LightTable light_table{};
  std::vector<kv_core::ui2d::Paint> paints{};  // drawn under the draw list, in order
  bool hand = false;                         // the hand batch was filled: the hand pass runs
};

// Called only for a frame with a world view; dt is in seconds, 0 on the first
// frame and at most 0.1. A view without its world or dimension draws nothing
// and drops the frame's particle requests, as every scene frame uses them up.
SceneView paint_scene(renderer::Renderer& renderer, const renderer::FrameInput& frame, double dt, std::uint32_t width,
                      std::uint32_t height);

}  // namespace kv_render::paint
