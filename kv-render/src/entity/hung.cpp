/*
 * Draws wall-hung entities: draw_hung sends item frames to draw_item_frame and all others to
 * draw_painting. Both build a matrix from the entity's camera-relative position turned by -yaw,
 * take light from a point just off the wall, and draw thing boxes with it. The frame then draws
 * its held item scaled into the middle. The painting instead draws a textured quad, picked by name
 * and shaded by which way it faces. A texture that is not registered skips the whole entity.
 */
#include "kv_core/entity.hpp"
#include "kv_core/numeric.hpp"
#include "kv_render/entity/things.hpp"
#include "kv_render/entity/vertices.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "thing_parts.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace kv_render::entity {
namespace {

using kv_core::entity::Entity;
using kv_core::math::Face;

constexpr std::array<thing::Box, 1> frame_back{{{-6, 2, -0.5f, 6, 14, 0}}};
// These are the top, bottom, left and right strips around the back, which stand out further than
// it does.
constexpr std::array<thing::Box, 4> frame_border{
    {{-7, 13, -0.5f, 7, 15, 1}, {-7, 1, -0.5f, 7, 3, 1}, {-7, 3, -0.5f, -5, 13, 1}, {5, 3, -0.5f, 7, 13, 1}}};
constexpr std::array<thing::Box, 1> painting_back{{{-8, 0, -0.5f, 8, 16, 0.5f}}};
constexpr std::array<std::string_view, 6> painting_names{"meadow", "cat", "boat", "teacup", "night", "fox"};
constexpr std::string_view painting_prefix = "painting_";
constexpr float picture_depth = 0.034375f;  // just outside the back's front face

// Where a hung entity's light is read: half a block up and 0.2 out from the
// wall it hangs on.
glm::dvec3 wall_light_lift(float yaw_degrees) {
  const double yaw = glm::radians(static_cast<double>(yaw_degrees));
  return {-0.2 * std::sin(yaw), 0.5, 0.2 * std::cos(yaw)};
}

void draw_item_frame(paint::Painter& painter, const paint::EntityEntry& entry) {
  const kv_core::registry::Registry& registry = thing::registry_of(painter);
  const auto oak = registry.textures.id("block/oak_planks");
  const auto birch = registry.textures.id("block/birch_planks");
  if (!oak || !birch) return;
  const Entity& entity = *entry.entity;
  const float yaw = thing::finite_angle(entry.body_yaw);
  const Face face = entity.hung_face();

  glm::mat4 matrix = paint::translation(thing::rel_of(painter, entry)) * paint::rotation_y(-yaw);
  glm::dvec3 lift = wall_light_lift(yaw);
  // A frame lying flat is tilted ±90° about x and moved down half a block. Its light is read 0.2
  // below or above it instead of out from a wall.
  if (face == Face::down || face == Face::up) {  // lying flat on the floor or the ceiling
    const float tilt = face == Face::down ? std::numbers::pi_v<float> / 2 : -std::numbers::pi_v<float> / 2;
    matrix = matrix * glm::rotate(glm::mat4(1), tilt, {1, 0, 0}) * paint::translation({0, -0.5f, 0});
    lift = {0, face == Face::down ? -0.2 : 0.2, 0};
  }
  const dynamic::Style style = thing::plain_lit(painter, entry, lift);
  thing::draw_boxes(*painter.things, frame_back, *birch, {255, 255, 255}, matrix, style);
  thing::draw_boxes(*painter.things, frame_border, *oak, {170, 132, 100}, matrix, style);

  // An empty frame stops after its boxes.
  if (!entity.held) return;
  const items::ModelRef model = painter.item_models->stack(*painter.mesher, *entity.held);
  if (!model) return;
  // Block items sit deeper and smaller (0.165 deep, 0.32 scale) than flat items (0.02 deep, 0.55
  // scale).
  const float depth = model->block ? 0.165f : 0.02f;
  const float size = model->block ? 0.32f : 0.55f;
  // fit() is applied first, then the uniform size, then the move to half a block up and out by
  // depth.
  const glm::mat4 place = matrix * paint::translation({0, 0.5f, depth}) *
                          glm::scale(glm::mat4(1), glm::vec3(size)) * model->fit();
  model->emit_as(*painter.things, item_material(*model), place, style);
}

// The held "painting_" item's picture, else the variant's.
std::string painting_name(const kv_core::registry::Registry& registry, const Entity& entity) {
  // The item index is checked against the registry before lookup. A held "painting_fox" gives
  // "fox".
  if (entity.held && entity.held->item < registry.items.size()) {
    const std::string& item = registry.items[entity.held->item].name;
    if (item.starts_with(painting_prefix))
      return item.substr(painting_prefix.size());
  }
  // Otherwise the variant wraps over the six names: variant 7 gives "cat".
  return std::string(painting_names[entity.variant % painting_names.size()]);
}

void draw_painting(paint::Painter& painter, const paint::EntityEntry& entry) {
  const kv_core::registry::Registry& registry = thing::registry_of(painter);
  // A name with no registered "block/h_painting_" texture draws nothing, not even the back.
  const auto picture = registry.textures.id("block/h_painting_" + painting_name(registry, *entry.entity));
  const auto oak = registry.textures.id("block/oak_planks");
  if (!picture || !oak) return;
  const float yaw = thing::finite_angle(entry.body_yaw);
  const glm::mat4 matrix = paint::translation(thing::rel_of(painter, entry)) * paint::rotation_y(-yaw);
  dynamic::Style style = thing::plain_lit(painter, entry, wall_light_lift(yaw));
  thing::draw_boxes(*painter.things, painting_back, *oak, {255, 255, 255}, matrix, style);

  // Shaded as a wall facing that way would be.
  const float s = std::sin(glm::radians(yaw)), c = std::cos(glm::radians(yaw));
  // Yaw 0 gives 0.8·255 = 204; yaw 90 gives 0.6·255 = 153. The min keeps the value within a byte.
  const std::uint8_t grey =
      kv_core::numeric::saturate_cast<std::uint8_t>(std::min(255 * (0.6f * s * s + 0.8f * c * c), 255.0f));
  style.texture = {dynamic::TextureKind::block_layer, *picture};
  style.color = kv_core::Color::rgba(grey, grey, grey);
  // Corners sit just in front of the back, a block wide and a block tall from the entity's origin.
  // They run top-left, top-right, bottom-right, bottom-left, and map onto the whole texture.
  const auto corner = [&](float x, float y) { return transform_point(matrix, {x, y, picture_depth}); };
  const std::array<glm::vec3, 4> corners{corner(-0.5f, 1), corner(0.5f, 1), corner(0.5f, 0), corner(-0.5f, 0)};
  painter.things->textured({}, dynamic::corners_of(corners), {0, 0, 1, 1}, style);
}

}  // namespace

// Any hung entity that is not an item frame is drawn as a painting.
void draw_hung(paint::Painter& painter, const paint::EntityEntry& entry) {
  if (entry.entity->is_item_frame()) {
    draw_item_frame(painter, entry);
  } else {
    draw_painting(painter, entry);
  }
}

}  // namespace kv_render::entity
