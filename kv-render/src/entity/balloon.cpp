/*
 * Draws a balloon entity as a swaying stack of coloured boxes with one lighter highlight box, plus
 * a string ribbon running down to whoever holds it. The colour comes from the entity's dye through
 * the palette's dye ramps. The holder is the entity named by a "tied:" tag, or else the nearest
 * balloon-holding entity in a short column below. The string ends at a fixed point under the
 * balloon when there is no holder.
 */
#include "kv_core/entity.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_render/entity/hit_box.hpp"
#include "kv_render/entity/things.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "thing_parts.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv_render::entity {
namespace {

using kv_core::entity::Entity;

// Each box is min x, y, z then max x, y, z, in the units emit_box takes under the balloon's
// matrix.
constexpr std::array<thing::Box, 5> balloon_boxes{{{-4, 2, -4, 4, 12, 4},
                                                   {-5, 4, -3, 5, 10, 3},
                                                   {-3, 4, -5, 3, 10, 5},
                                                   {-3, 12, -3, 3, 13, 3},
                                                   {-1, 0.5f, -1, 1, 2, 1}}};
constexpr thing::Box balloon_highlight{1.5f, 8, 3.6f, 3, 10.5f, 5.2f};
constexpr kv_core::Color fallback_balloon = kv_core::Color::rgba(220, 70, 70);
constexpr kv_core::Color string_colour = kv_core::Color::rgba(236, 232, 220);
constexpr std::string_view tied_prefix = "tied:";
constexpr float string_width = 0.018f;
constexpr double holder_reach = 1.5;  // blocks, in x and in z
constexpr double holder_depth = 8;    // blocks below the balloon

// Three fifths of the way to white.
std::uint8_t highlighted(std::uint8_t channel) { return static_cast<std::uint8_t>(channel + 3 * (255 - channel) / 5); }

// The entity id of the first "tied:" tag holding an unsigned 32-bit number,
// with one optional "+".
std::optional<std::uint32_t> tied_to(const Entity& entity) {
  for (const std::string& tag : entity.tags) {
    if (!tag.starts_with(tied_prefix)) continue;
    std::string_view rest = std::string_view(tag).substr(tied_prefix.size());
    if (rest.starts_with('+')) rest.remove_prefix(1);
    // A tag whose rest does not parse is skipped and the search goes on to the next tag.
    if (const auto id = kv_core::numeric::parse_decimal<std::uint32_t>(rest)) return id;
  }
  return std::nullopt;
}

// Who holds the balloon's string: the entity it is tied to, or else the
// nearest holder a little below it (the earlier of equals).
const paint::EntityEntry* holder_of(const paint::EntityEntry& balloon, std::span<const paint::EntityEntry> entries) {
  if (const std::optional<std::uint32_t> tied = tied_to(*balloon.entity)) {
    for (const paint::EntityEntry& other : entries)
      if (other.entity && other.entity->id == *tied) return &other;
    // A tied balloon whose entity is not in the list has no holder at all; it does not fall back
    // to a nearby holder.
    return nullptr;
  }
  const paint::EntityEntry* nearest = nullptr;
  double nearest_distance = 0;
  for (const paint::EntityEntry& other : entries) {
    if (!other.entity || !other.entity->holds_balloon) continue;
    // The offset runs from the holder up to the balloon, so d.y ≥ 0 means the holder is at or
    // below it.
    const glm::dvec3 d = balloon.position - other.position;
    if (!(std::abs(d.x) < holder_reach && std::abs(d.z) < holder_reach && d.y >= 0 && d.y < holder_depth)) continue;
    const double distance = d.x * d.x + d.y * d.y + d.z * d.z;
    // Squared distances are compared, and a strict less-than keeps the earlier of equal
    // candidates.
    if (!nearest || distance < nearest_distance) {
      nearest = &other;
      nearest_distance = distance;
    }
  }
  return nearest;
}

}  // namespace

kv_core::Color balloon_colour(const kv_core::pixel::Palette& palette, std::optional<std::uint8_t> dye) {
  std::string_view name = "red";
  // With no dye, or a dye past the known names, the balloon is red.
  if (dye && *dye < kv_core::pixel::dye_names.size()) name = kv_core::pixel::dye_names[*dye];
  const auto ramp = palette.dyes.find(name);
  if (ramp == palette.dyes.end() || ramp->second.empty()) return fallback_balloon;
  // The shade just above the middle of the ramp, clamped to the last one: a ramp of 4 gives shade
  // 3, a ramp of 2 gives 2 clamped to 1, and a ramp of 1 gives 0.
  const std::size_t shade = ramp->second.size() / 2 + 1;
  return ramp->second[shade < ramp->second.size() ? shade : ramp->second.size() - 1];
}

void draw_balloon(paint::Painter& painter, const paint::EntityEntry& entry,
                  std::span<const paint::EntityEntry> entries) {
  const Entity& entity = *entry.entity;
  const kv_core::registry::Registry& registry = thing::registry_of(painter);
  const kv_core::Color colour = balloon_colour(registry.palette, entity.dye);
  // The entity id offsets the phase, so balloons sway out of step; the sway is at most 0.07
  // radians about z.
  const float sway = 0.07f * std::sin(static_cast<float>(painter.time * 1.3) + static_cast<float>(entity.id));
  const glm::vec3 rel = thing::rel_of(painter, entry);
  // The id also sets the yaw, turning each balloon differently; the sway is applied outside the
  // yaw, so it always tilts about the world's z.
  const glm::mat4 matrix = paint::translation(rel) * glm::rotate(glm::mat4(1), sway, {0, 0, 1}) *
                           glm::rotate(glm::mat4(1), static_cast<float>(entity.id), {0, 1, 0});

  dynamic::Style style = thing::plain_lit(painter, entry, {0, 0.4, 0});
  style.color = colour;
  const auto box = [&](const thing::Box& b, const dynamic::Style& look) {
    emit_box(*painter.things, matrix, {b[0], b[1], b[2]}, {b[3], b[4], b[5]}, look);
  };
  for (const thing::Box& b : balloon_boxes) box(b, style);
  dynamic::Style shine = style;
  shine.color = kv_core::Color::rgba(highlighted(colour.r), highlighted(colour.g), highlighted(colour.b));
  box(balloon_highlight, shine);

  // With no holder the string hangs 0.7 below the balloon and follows the sway.
  glm::vec3 end = rel + glm::vec3(0, -0.7f + sway, 0);
  if (const paint::EntityEntry* holder = holder_of(entry, entries)) {
    const float height = hit_box(registry, *holder->entity).height;
    // The string reaches seven tenths of the holder's hit box height, measured relative to the eye
    // like `rel`.
    end = paint::relative(holder->position, painter.eye->position) + glm::vec3(0, 0.7f * height, 0);
  }
  dynamic::Style string = style;
  string.color = string_colour;
  ribbon(*painter.things, rel, end, {}, string, string_width);
}

}  // namespace kv_render::entity
