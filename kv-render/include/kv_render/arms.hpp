#pragma once

// The first-person arm's pose, and the world's motion streaks.

#include "kv_core/item.hpp"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kv_core::registry {
struct Registry;
}

namespace kv_render::paint {
struct Painter;
}

namespace kv_render::arms {

// Filled by the view model from the player's first-person hand state.
struct ArmPose {
  std::uint32_t swing = 0;   // 0 when the arm is not swinging
  float swing_progress = 0;  // 0..1
  float raise = 0;           // 0 low at the side, 1 up toward the centre of view
  float kick = 0;            // 0..1: back toward the viewer, tipped up
  float dip = 0;             // 0..1: dropped and turned inward
};

// A thin coloured ribbon between two points.
struct Streak {
  glm::dvec3 start{0};
  glm::dvec3 end{0};
  float width = 0;  // blocks
  std::array<std::uint8_t, 4> rgba{};
  bool lit = false;  // lit by the world light, else full bright
};

// Where the first-person arm and what it holds sit in view space at `time`
// seconds: low at the right, swaying a little, raised, kicked back or dipped
// by the pose. Amounts outside 0..1 are clamped, and any that is no number
// counts as 0.
glm::mat4 first_person(const ArmPose& pose, float time);

// Ribbons facing the camera, into the painter's overlays batch: the first 256
// entries at most, each skipped when it has a coordinate or width that is no
// number, no length, or lies wholly outside the view.
void streaks(paint::Painter& painter, std::span<const Streak> list);

// Whether a stack is held like a gun: an item of the gun table, or the grapple
// gun. Both the creatures' poses and the first-person hand ask it.
bool is_gun(const kv_core::registry::Registry& registry, const std::optional<kv_core::item::ItemStack>& stack);

}  // namespace kv_render::arms
