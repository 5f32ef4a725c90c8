#pragma once

// The scene pass: what a world frame draws into the renderer's dynamic
// batches, and what it tells the frame about the view. A stand-in until the
// scene pass replaces it: a world frame draws nothing but the sky's colours
// below, and keeps no state between frames beyond an empty particle system.

#include "kv_core/ui2d.hpp"
#include "kv_render/particles.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace kv_render::renderer {
class Renderer;
struct FrameInput;
}  // namespace kv_render::renderer

namespace kv_render::paint {

// What the scene pass keeps from one frame to the next.
struct SceneState {
  particles::Particles particles;
};

// The game state of one world frame; the frame itself reads only these.
struct WorldView {
  double world_time = 0;  // ticks, 24000 a day
  float glitch = 0;       // how strongly the post effect distorts the frame, 0..1
};

// What the scene pass gives the frame.
struct SceneView {
  std::array<float, 16> view_proj{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
  std::array<double, 3> camera{};  // in blocks
  std::array<float, 3> sky{};
  std::array<float, 3> horizon{};
  std::array<float, 4> sunset{};  // rgb and strength
  std::array<float, 3> sun_dir{0, 1, 0};
  float fog_start = 0;
  float fog_end = 0;
  std::array<std::uint8_t, 1024> light_table{};  // 16 × 16 RGBA: block levels across, sky levels down
  bool hand = false;                             // whether the hand pass runs
  std::vector<kv_core::ui2d::Paint> paints;      // drawn under the draw list
};

SceneView paint_scene(renderer::Renderer& renderer, const renderer::FrameInput& input, const WorldView& world,
                      std::uint32_t width, std::uint32_t height, double dt);

}  // namespace kv_render::paint
