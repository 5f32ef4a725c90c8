/*
 * Draws the non-living entity kinds into the painter's things batch: draw_things chooses the
 * drawing by entity.kind and then adds flames to any burning entity. Dropped stacks spin and bob
 * and show jittered extra copies, arrows are two crossed textured diamonds, and snowballs, eggs
 * and fireworks are camera-facing sprites. Falling and primed blocks reuse the item model of a
 * block state. Random choices hash the entity id through thing::unit, so they come out the same
 * every frame. emit_box and ribbon are public helpers that draw a box with shaded faces and a flat
 * strip turned toward the eye.
 */
#include "kv_render/entity/things.hpp"

#include "kv_core/entity.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/registry.hpp"
#include "kv_render/entity/held.hpp"
#include "kv_render/entity/hit_box.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/mesh/shapes.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/particles.hpp"
#include "thing_parts.hpp"

#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

namespace kv_render::entity {
namespace {

using kv_core::entity::Entity;

// 0.75 * sqrt(2) / 2: diamond corners this far from the centre make a 0.75 square turned by 45
// degrees.
constexpr float arrow_half_diagonal = 0.5303301f;  // half the diagonal of a square 0.75 a side
constexpr double two_pi = 6.283185307179586;

// The box faces in emit_box's order as rows of the mesher's face corners
// (+z, -z, +x, -x, +y, -y), with their normals.
constexpr std::array<std::uint8_t, 6> box_face_rows{5, 4, 1, 0, 3, 2};
constexpr std::array<glm::vec3, 6> box_face_normals{
    {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};

// Turns the normal by the matrix's 3x3 part and normalises it. The shade is 0.6 for x, 0.8 for z,
// 1 for up and 0.5 for down, blended by the squared components: a face halfway between +x and +z
// gets 0.7. A zero or non-finite normal gives 0.
float box_face_shade(const glm::mat4& matrix, glm::vec3 normal) {
  const glm::vec3 turned = glm::mat3(matrix) * normal;
  const float length = glm::length(turned);
  if (!(length > 0) || !std::isfinite(length)) return 0;
  const glm::vec3 n = turned / length;
  const float up = n.y > 0 ? 1.0f : 0.5f;
  return (0.6f * n.x * n.x + 0.8f * n.z * n.z + up * n.y * n.y) / std::max(glm::dot(n, n), 0.000001f);
}

// Scales one colour channel by the shade and caps it at 255.
std::uint8_t shade_channel(std::uint8_t channel, float shade) {
  return kv_core::numeric::saturate_cast<std::uint8_t>(std::min(static_cast<float>(channel) * shade, 255.0f));
}

// How many copies of a dropped stack show: one more from 2, 17 and 33 items.
int stack_copies(std::uint8_t count) {
  // A count of 0 is also drawn as one copy.
  if (count <= 1) return 1;
  if (count <= 16) return 2;
  return count <= 32 ? 3 : 4;
}

void draw_dropped(paint::Painter& painter, const paint::EntityEntry& entry) {
  const Entity& entity = *entry.entity;
  if (!entity.held) return;
  const items::ModelRef model = painter.item_models->stack(*painter.mesher, *entity.held);
  if (!model) return;

  // Adding 17 * id shifts each entity's phase. The bob of -1..1 moves the stack by up to 0.07.
  const double w = painter.clock + 17.0 * entity.id;
  const float bob = static_cast<float>(std::sin(w / 10));
  // Wrapped into one turn so the float cast keeps its precision as the clock grows.
  const float theta = static_cast<float>(std::fmod(w / 20, two_pi));
  const float size = model->block ? 0.25f : 0.5f;
  const dynamic::Style style = thing::plain_lit(painter, entry, {0, 0.25, 0});

  // A turn combined with a mirror (determinant -1), not the plain turn: the
  // faces come out wound the other way, and blended models are drawn with
  // back faces culled all the same.
  const float s = std::sin(theta), c = std::cos(theta);
  const glm::mat4 spin(glm::vec4(s, 0, c, 0), glm::vec4(0, 1, 0, 0), glm::vec4(c, 0, -s, 0), glm::vec4(0, 0, 0, 1));
  // Lifted by half the size so the model's base sits about 0.1 above the entity, plus the bob.
  const glm::vec3 centre = thing::rel_of(painter, entry) + glm::vec3(0, size / 2 + 0.1f + 0.07f * bob, 0);
  // The model is fitted first, then scaled, then spun; each copy's translation is applied after.
  const glm::mat4 shape = spin * glm::scale(glm::mat4(1), glm::vec3(size)) * model->fit();
  const dynamic::Material material = item_material(*model);

  const int copies = stack_copies(entity.held->count);
  for (int i = 0; i < copies; ++i) {
    glm::vec3 offset(0);
    if (i > 0) {
      // Each copy and entity gets its own seed, and v[1..3] fall in [-0.1, 0.1). Block copies
      // scatter on all three axes. Flat items step 0.04 along x per copy, with y and z jitter of
      // up to 0.03.
      const std::uint64_t seed = (static_cast<std::uint64_t>(i) + 31ull * entity.id) ^ thing::gamma;
      std::array<float, 4> v{};
      for (std::uint64_t k = 1; k <= 3; ++k) v[k] = 0.2f * thing::unit(seed + k * thing::gamma) - 0.1f;
      offset = model->block ? glm::vec3(v[3], v[2], v[1])
                            : glm::vec3(0.04f * static_cast<float>(i), 0.3f * v[2], 0.3f * v[1]);
    }
    // The offset is turned by the spin so the copies turn together with the stack.
    const glm::vec3 place = centre + glm::vec3(spin * glm::vec4(offset, 0));
    model->emit_as(*painter.things, material, glm::translate(glm::mat4(1), place) * shape, style);
  }
}

void draw_arrow(paint::Painter& painter, const paint::EntityEntry& entry) {
  const kv_core::registry::Registry& registry = thing::registry_of(painter);
  const std::optional<kv_core::item::ItemId> arrow = registry.item_id("arrow");
  if (!arrow) return;
  const float yaw = glm::radians(thing::finite_angle(entry.body_yaw));
  const float pitch = glm::radians(thing::finite_angle(entry.pitch));
  // Flight direction from yaw and pitch: 0, 0 gives +z, a yaw of 90 gives -x and a pitch of 90
  // points straight down.
  const glm::vec3 d(-std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch));
  const glm::vec3 across = glm::cross(d, glm::vec3(0, 1, 0));
  const float across_length = glm::length(across);
  // Straight up or down the cross product vanishes, so x is used as the side.
  const glm::vec3 side = across_length > 0 ? across / across_length : glm::vec3(1, 0, 0);
  const glm::vec3 up = glm::cross(side, d);
  // The centre sits 0.15 up and 0.2 back along the flight.
  const glm::vec3 c = thing::rel_of(painter, entry) + glm::vec3(0, 0.15f, 0) - 0.2f * d;
  const float k = arrow_half_diagonal;

  const kv_core::world::Light light = painter.light(entry.position);
  const dynamic::Style style{{dynamic::TextureKind::block_layer, registry.items[*arrow].icon},
                             kv_core::Color::rgba(255, 255, 255), light.sky, light.block, 0};
  // One diamond is in the vertical plane through the flight line and one in the plane across it,
  // so the arrow shows from any side.
  for (const glm::vec3 across_flight : {up, side}) {
    const std::array<glm::vec3, 4> diamond{c + k * across_flight, c + k * d, c - k * across_flight, c - k * d};
    painter.things->textured({}, dynamic::corners_of(diamond), {0, 0, 1, 1}, style);
  }
}

void draw_firework(paint::Painter& painter, const paint::EntityEntry& entry) {
  item_sprite(painter, entry, "firework", true, 0.22f);
  // Sparks need both particles and a world; firework_sparks decides per call whether one spawns.
  if (painter.particles && painter.world && firework_sparks(entry.entity->id, painter.clock, painter.dt)) {
    painter.particles->spawn(thing::registry_of(painter), *painter.world, "spark", entry.position, 1, 0.08f);
  }
}

// Swells over the last 10 fuse ticks and flashes in turns of 5.
void draw_primed(paint::Painter& painter, const paint::EntityEntry& entry) {
  const std::uint16_t fuse = entry.entity->fuse;
  // k is 0 while the fuse is 10 or more and rises to 1 at fuse 0, so the scale grows from 1 to
  // 1.3. At fuse 5, k is 0.5 and the scale is 1.01875.
  const float k = std::clamp(1 - static_cast<float>(fuse) / 10, 0.0f, 1.0f);
  const float scale = 1 + 0.3f * k * k * k * k;
  // The flash is on for fuse 0..4, off for 5..9, on for 10..14, and so on.
  const std::uint8_t flags = (fuse / 5) % 2 == 0 ? dynamic::FLAG_FLASH : 0;
  draw_block_entity(painter, entry, thing::registry_of(painter).state("tnt"), flags, scale);
}

}  // namespace

// min and max are in sixteenths. Each face is tinted by its shade under `matrix`, so the lighting
// follows the box's rotation.
void emit_box(dynamic::Batch& batch, const glm::mat4& matrix, glm::vec3 min, glm::vec3 max,
              const dynamic::Style& style) {
  for (std::size_t face = 0; face < box_face_rows.size(); ++face) {
    const float shade = box_face_shade(matrix, box_face_normals[face]);
    dynamic::Style face_style = style;
    face_style.color = kv_core::Color::rgba(shade_channel(style.color.r, shade), shade_channel(style.color.g, shade),
                                            shade_channel(style.color.b, shade));
    const auto corners = mesh::shapes::face_corners(box_face_rows[face], min / 16.0f, max / 16.0f, matrix);
    batch.textured({}, dynamic::corners_of(corners), {}, face_style);
  }
}

// Draws the named item's icon as a billboard 0.125 above the entity, `half` wide each way along
// the eye's right and up. full_light uses 15, 15 instead of the light sampled at the entity.
void item_sprite(paint::Painter& painter, const paint::EntityEntry& entry, std::string_view name, bool full_light,
                 float half) {
  const kv_core::registry::Registry& registry = thing::registry_of(painter);
  const std::optional<kv_core::item::ItemId> item = registry.item_id(name);
  if (!item) return;
  kv_core::world::Light light{15, 15};
  if (!full_light) light = painter.light(entry.position);
  const dynamic::Style style{{dynamic::TextureKind::block_layer, registry.items[*item].icon},
                             kv_core::Color::rgba(255, 255, 255), light.sky, light.block, 0};
  painter.things->billboard({}, thing::rel_of(painter, entry) + glm::vec3(0, 0.125f, 0), painter.eye->right,
                            painter.eye->up, {0, 0, 1, 1}, style, half, half);
}

void ribbon(dynamic::Batch& batch, glm::vec3 a, glm::vec3 b, dynamic::Material material, const dynamic::Style& style,
            float width) {
  // Positions are relative to the eye, so a + b points from the eye to twice the strip's middle. A
  // zero-length or non-finite result falls back to x.
  const glm::vec3 along = b - a;
  const float along_length = glm::length(along);
  const glm::vec3 d = along_length > 0 ? along / along_length : glm::vec3(0);
  // Across the strip and across the line of sight to its middle.
  const glm::vec3 across = glm::cross(d, a + b);
  const float across_length = glm::length(across);
  const bool turned = across_length > 0 && std::isfinite(across_length);
  const glm::vec3 side = turned ? across / across_length : glm::vec3(1, 0, 0);
  const glm::vec3 h = side * (width / 2);
  batch.textured(material, dynamic::corners_of({a - h, a + h, b + h, b - h}), {}, style);
}

// States outside the registry draw nothing. The model is scaled about its origin and then placed
// 0.5 above the entity.
void draw_block_entity(paint::Painter& painter, const paint::EntityEntry& entry, std::uint16_t state,
                       std::uint8_t flags, float scale) {
  if (state >= thing::registry_of(painter).state_block.size()) return;
  const items::ModelRef model = painter.item_models->state(*painter.mesher, state);
  if (!model) return;
  const dynamic::Style style = thing::plain_lit(painter, entry, {0, 0.5, 0}, flags);
  const glm::mat4 matrix = glm::translate(glm::mat4(1), thing::rel_of(painter, entry) + glm::vec3(0, 0.5f, 0)) *
                           glm::scale(glm::mat4(1), glm::vec3(scale));
  model->emit_as(*painter.things, item_material(*model), matrix, style);
}

// One draw per 1/64 tick of clock, so repeated calls within one tick agree. The chance is about dt
// * 40: 0.4 at dt 0.01, and certain from dt 0.025 on.
bool firework_sparks(std::uint32_t id, double clock, float dt) {
  const std::uint64_t tick = kv_core::numeric::saturate_cast<std::uint64_t>(clock * 64);
  return dt * 40 > thing::unit((id ^ thing::gamma ^ tick) + thing::gamma);
}

void draw_things(paint::Painter& painter, const paint::EntityEntry& entry, const motion::State& state,
                 std::span<const paint::EntityEntry> entries) {
  const Entity& entity = *entry.entity;
  switch (entity.kind) {
    case 2: draw_dropped(painter, entry); break;
    case 3: draw_arrow(painter, entry); break;
    case 4: item_sprite(painter, entry, "snowball", false, 0.17f); break;
    case 5: item_sprite(painter, entry, "egg", false, 0.17f); break;
    case 6: draw_block_entity(painter, entry, entity.index, 0, 1); break;
    case 7: draw_primed(painter, entry); break;
    case 8: draw_minecart(painter, entry); break;
    case 9: draw_boat(painter, entry, state); break;
    case 10: draw_firework(painter, entry); break;
    case 12: draw_lightning(painter, entry); break;
    case 13: draw_balloon(painter, entry, entries); break;
    case 14: draw_hung(painter, entry); break;
    default: break;  // the living kinds and markers never come here
  }
  // Flames are sized by the hit box and drawn for any burning entity, whatever its kind.
  if (entity.burning()) {
    const HitBox box = hit_box(thing::registry_of(painter), entity);
    living::draw_burning(painter, entry.position, box.width, box.height);
  }
}

}  // namespace kv_render::entity
