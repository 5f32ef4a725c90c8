#pragma once

// What a player or creature carries outside its skin and garments: the held
// item and the saddle, drawn by the living pass after the body. Which held
// items count as aimed is decided here too, for the pose and the grips.

#include "kv_render/dynamic.hpp"
#include "kv_render/entity/held.hpp"
#include "kv_render/entity/pose.hpp"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>

namespace kv_core::entity {
struct Entity;
}
namespace kv_core::mobdef {
struct Mob;
}
namespace kv_core::registry {
struct Registry;
}
namespace kv_render::paint {
struct Painter;
}

namespace kv_render::entity::living {

// A figure as the living pass drew it.
struct Posed {
  const kv_core::entity::Entity& entity;
  const kv_core::mobdef::Mob& model;  // the model drawn, a custom player body among them
  const pose::Pose& pose;
  glm::mat4 root{1};     // model units to camera-relative blocks
  dynamic::Style style;  // the skins source, white, the figure's light and flags
  std::uint32_t flags = 0;  // the effective flags
};

// Something is held: a stack of a count and an item that are not 0.
bool holds_item(const kv_core::entity::Entity& entity);

// The held item counts as aimed: a bow or crossbow while the using flag is
// set, or a gun at any time; never with the head-carry flag or nothing held.
bool aimed(const kv_core::registry::Registry& registry, const kv_core::entity::Entity& entity);

// Where the held item sits in the part `hand` names: a biped's fixed grip for
// a crossbow, a bow while using it, or a gun (before any other), else the
// hand's own placement. Never a fixed grip with the head-carry flag.
glm::mat4 grip(const kv_core::registry::Registry& registry, const kv_core::entity::Entity& entity,
               const kv_core::mobdef::Mob& model, const Hand& hand);

// The saddle's seat, left and right flaps and pommel on the body part, as
// boxes (minimum x, y, z, maximum x, y, z, model units).
std::array<std::array<float, 6>, 4> saddle_boxes(const kv_core::mobdef::MobPart& body);

// The held item in the hand (or mouth); the pass skips it for a sleeping biped.
void draw_held_item(paint::Painter& painter, const Posed& figure);
// The saddle on the body; the pass calls it only for a saddled entity.
void draw_saddle(paint::Painter& painter, const Posed& figure);

}  // namespace kv_render::entity::living
