#include "kv_core/entity.hpp"
#include "kv_render/entity/things.hpp"
#include "thing_parts.hpp"

#include <cstdint>

namespace kv_render::entity {
namespace {

constexpr int bolt_segments = 24;
constexpr dynamic::Material bolt_material{0, 2, 1};  // additive, tested GreaterEqual, unwritten

struct BoltStrip {
  float glow = 0;  // widths
  float core = 0;
};

// A jagged step of `rise` with x and z spread ±`reach` by the next two numbers.
glm::vec3 bolt_step(std::uint64_t s, float reach, float rise) {
  return {reach * (2 * thing::unit(s + thing::gamma) - 1), rise, reach * (2 * thing::unit(s + 2 * thing::gamma) - 1)};
}

}  // namespace

// 24 steps of 2 blocks up from the entity, forking down at every sixth from
// the fourth; the same for the same id and seed in every frame.
void draw_lightning(paint::Painter& painter, const paint::EntityEntry& entry) {
  const kv_core::entity::Entity& entity = *entry.entity;
  constexpr std::uint8_t lit = dynamic::FLAG_NO_FOG | dynamic::FLAG_FULL_BRIGHT;
  const dynamic::Style glow{{dynamic::TextureKind::plain}, kv_core::Color::rgba(130, 150, 255, 90), 15, 0, lit};
  const dynamic::Style core{{dynamic::TextureKind::plain}, kv_core::Color::rgba(235, 240, 255, 230), 15, 0, lit};
  const auto strip = [&](glm::vec3 a, glm::vec3 b, BoltStrip widths) {
    ribbon(*painter.things, a, b, bolt_material, glow, widths.glow);
    ribbon(*painter.things, a, b, bolt_material, core, widths.core);
  };

  // The id is widened before the shift, so its top byte still counts.
  std::uint64_t s = ((std::uint64_t{entity.id} << 8) | (entity.bolt_seed >> 1)) ^ thing::gamma;
  glm::vec3 p = thing::rel_of(painter, entry);
  for (int i = 0; i < bolt_segments; ++i) {
    const glm::vec3 q = p + bolt_step(s, 1.5f, 2);
    strip(q, p, {0.64f, 0.16f});
    if (i % 6 == 3) {
      const glm::vec3 b1 = q + bolt_step(s + 2 * thing::gamma, 2.5f, -1.2f);
      strip(q, b1, {0.28f, 0.07f});
      const glm::vec3 b2 = b1 + bolt_step(s + 4 * thing::gamma, 2, -1.6f);
      strip(b1, b2, {0.2f, 0.05f});
      s += 6 * thing::gamma;
    } else {
      s += 2 * thing::gamma;
    }
    p = q;
  }
}

}  // namespace kv_render::entity
