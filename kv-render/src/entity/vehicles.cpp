/*
 * Draws minecarts and boats as sets of textured boxes. Both go through vehicle_matrix, which
 * places the box model at the entity's position, turns it to the body yaw and tilts it by a
 * clamped pitch. A minecart uses the iron block texture, with two grey tints. A boat uses planks
 * picked from its tags, plus two paddles whose angles come from the motion state's walk values.
 * Either draw returns without drawing anything when its texture is not in the registry.
 */
#include "kv_core/entity.hpp"
#include "kv_render/entity/things.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "thing_parts.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace kv_render::entity {
namespace {

using thing::Box;

// A floor slab from y 2 to 4, then four walls from y 4 to 11 around it: two at the z ends and two
// at the x sides between them.
constexpr std::array<Box, 5> minecart_body{{{-8, 2, -10, 8, 4, 10},
                                            {-8, 4, 8, 8, 11, 10},
                                            {-8, 4, -10, 8, 11, -8},
                                            {-8, 4, -8, -6, 11, 8},
                                            {6, 4, -8, 8, 11, 8}}};
constexpr std::array<Box, 4> minecart_wheels{
    {{-9, 0, -8, -7, 3, -5}, {7, 0, -8, 9, 3, -5}, {-9, 0, 5, -7, 3, 8}, {7, 0, 5, 9, 3, 8}}};
constexpr std::array<Box, 5> boat_hull{{{-9, 0, -13, 9, 3, 13},
                                        {-11, 2, -13, -9, 9, 13},
                                        {9, 2, -13, 11, 9, 13},
                                        {-9, 2, 12, 9, 9, 15},
                                        {-9, 2, -15, 9, 9, -12}}};
constexpr std::array<Box, 1> boat_seat{{{-9, 5, -5, 9, 6, -1}}};
// The shaft runs from the pivot out along +x to 13, and the wider blade covers 11..16, so the
// rotations in draw_boat swing the whole paddle about its inner end.
constexpr std::array<Box, 2> boat_paddle{{{0, -0.5f, -0.5f, 13, 0.5f, 0.5f}, {11, -2.5f, -0.5f, 16, 1.5f, 0.5f}}};

constexpr float steepest_vehicle_pitch = 60;
constexpr float paddle_pivot_x = 0.625f, paddle_pivot_y = 0.5625f;
constexpr std::string_view wood_prefix = "wood:";

// Turned to the body yaw and pitched, the pitch held within ±60 degrees.
glm::mat4 vehicle_matrix(const paint::Painter& painter, const paint::EntityEntry& entry) {
  // For example, a pitch of 75 is drawn as 60 and a pitch of -90 as -60.
  const float pitch = std::clamp(thing::finite_angle(entry.pitch), -steepest_vehicle_pitch, steepest_vehicle_pitch);
  return paint::translation(thing::rel_of(painter, entry)) * paint::rotation_y(-thing::finite_angle(entry.body_yaw)) *
         paint::rotation_x(pitch);
}

// The planks of the boat's "wood:" tag, else oak's; none without either.
std::optional<kv_core::block::TextureId> boat_planks(const kv_core::registry::Registry& registry,
                                                     const kv_core::entity::Entity& entity) {
  std::string_view wood = "oak";
  const auto tagged =
      std::ranges::find_if(entity.tags, [](const std::string& tag) { return tag.starts_with(wood_prefix); });
  // Only the first "wood:" tag counts. For example, "wood:spruce" asks for "block/spruce_planks".
  if (tagged != entity.tags.end()) wood = std::string_view(*tagged).substr(wood_prefix.size());
  // If the tagged wood has no planks texture, the boat falls back to oak planks rather than being
  // skipped.
  if (auto own = registry.textures.id("block/" + std::string(wood) + "_planks")) return own;
  return registry.textures.id("block/oak_planks");
}

}  // namespace

void draw_minecart(paint::Painter& painter, const paint::EntityEntry& entry) {
  const std::optional<kv_core::block::TextureId> iron = thing::registry_of(painter).textures.id("block/iron_block");
  if (!iron) return;
  const glm::mat4 matrix = vehicle_matrix(painter, entry);
  const dynamic::Style style = thing::plain_lit(painter, entry, {0, 0.4, 0});
  // Body and wheels share one texture and differ only in tint, with the wheels darker.
  thing::draw_boxes(*painter.things, minecart_body, *iron, {188, 188, 196}, matrix, style);
  thing::draw_boxes(*painter.things, minecart_wheels, *iron, {78, 74, 82}, matrix, style);
}

void draw_boat(paint::Painter& painter, const paint::EntityEntry& entry, const motion::State& state) {
  const std::optional<kv_core::block::TextureId> planks = boat_planks(thing::registry_of(painter), *entry.entity);
  if (!planks) return;
  const glm::mat4 matrix = vehicle_matrix(painter, entry);
  const dynamic::Style style = thing::plain_lit(painter, entry, {0, 0.6, 0});
  thing::draw_boxes(*painter.things, boat_hull, *planks, {255, 255, 255}, matrix, style);
  thing::draw_boxes(*painter.things, boat_seat, *planks, {210, 210, 210}, matrix, style);

  // The paddles swing with the walk cycle and lift out of the water at speed.
  const float speed = state.walk_amount, half_phase = state.walk_phase / 2;
  // Halving the phase makes one paddle stroke span two walk cycles. With speed 1 and half_phase
  // π/2, swing is 0.55 rad; with speed 0 it is always 0.
  const float swing = speed * std::sin(half_phase) * 0.55f;
  // The cosine is floored at 0, so lift never drops below 0.35. With speed 1 and half_phase 0 it
  // peaks at 0.6.
  const float lift = 0.35f + 0.25f * speed * std::max(std::cos(half_phase), 0.0f);
  // Turning about z by -lift tips the +x shaft so that its blade end points downward.
  const glm::mat4 droop = glm::rotate(glm::mat4(1), -lift, {0, 0, 1});
  // Turning by π points the left paddle along -x. Both paddles end with z = -sin(swing), so they
  // sweep together, mirrored across x.
  const glm::mat4 left = matrix * paint::translation({-paddle_pivot_x, paddle_pivot_y, 0}) *
                         glm::rotate(glm::mat4(1), std::numbers::pi_v<float> - swing, {0, 1, 0}) * droop;
  const glm::mat4 right = matrix * paint::translation({paddle_pivot_x, paddle_pivot_y, 0}) *
                          glm::rotate(glm::mat4(1), swing, {0, 1, 0}) * droop;
  for (const glm::mat4& paddle : {left, right})
    thing::draw_boxes(*painter.things, boat_paddle, *planks, {190, 190, 190}, paddle, style);
}

}  // namespace kv_render::entity
