/*
 * Draws every live particle as one textured quad in the batch, placed relative to the eye.
 * Particles more than a block behind the eye along forward, or beyond 64 blocks, are skipped. A
 * quad normally faces the camera. Spinning kinds turn and narrow it and fade out, and flat kinds
 * lie horizontally and fade. Crumbs take a quarter of a block texture with the cut-out material.
 * All other particles pick a sheet frame by age.
 */
#include "kv_core/world.hpp"
#include "kv_render/camera.hpp"
#include "kv_render/dynamic.hpp"
#include "kv_render/paint_math.hpp"
#include "kv_render/particles.hpp"
#include "kv_render/textures/sheet.hpp"

#include <algorithm>
#include <cmath>

namespace kv_render::particles {

namespace {

using dynamic::Material;

// Crumbs are cut out of the block texture and write depth; sprites blend
// over what is behind them.
constexpr Material crumb_material{.cull = 0, .blend = 0, .depth = 0};
constexpr Material sprite_material{.cull = 0, .blend = 1, .depth = 1};

constexpr float far_squared = 64 * 64;

// 255 × clamp(remaining × rate, 0, 1), truncated: the alpha of a particle
// fading over the last 1/rate of its life.
std::uint8_t fade(const Particle& particle, float rate) {
  // For example, at age 3 of life 4 with rate 4, (1 − 0.75) × 4 = 1 gives 255. At age 3.5 the
  // factor is 0.5, giving 127.
  return static_cast<std::uint8_t>(std::clamp((1 - particle.age / particle.life) * rate, 0.0f, 1.0f) * 255);
}

}  // namespace

void Particles::draw(dynamic::Batch& batch, const textures::sheet::SpriteSheet& sheet, const World& world,
                     const camera::Eye& eye) const {
  for (const Particle& particle : list) {
    glm::vec3 rel = paint::relative(particle.position, eye.position);
    // The first test skips a particle whose distance along forward is below −1, assuming forward
    // is unit length.
    if (glm::dot(eye.forward, rel) < -1 || glm::dot(rel, rel) > far_squared) continue;

    const Kind& kind = particle.kind();
    const kv_core::world::Light light = world.light(paint::cell_of(particle.position));
    dynamic::Style style{.texture = {dynamic::TextureKind::sheet},
                         .sky = light.sky,
                         .block = light.block,
                         .flags = kind.has(GLOW) ? dynamic::FLAG_FULL_BRIGHT : std::uint8_t{0}};
    glm::vec3 right = eye.right;
    glm::vec3 up = eye.up;
    float sx = particle.size;
    const float sy = particle.size;

    if (kind.has(SPIN)) {
      // A leaf turns within the view plane and, while it falls, flips in
      // quarter steps.
      float angle = particle.phase;
      // A resting leaf keeps its phase as its angle and its full width.
      if (particle.velocity != glm::vec3(0)) {
        angle += 0.9f * std::sin(1.3f * particle.age + particle.phase);
        // Rounding |cos| × 4 up and quartering it gives 0.25, 0.5, 0.75 or 1. It gives 0 only when
        // cos is exactly 0, which the max raises to 0.25.
        const float flip = std::ceil(std::abs(std::cos(2.2f * particle.age + 3 * particle.phase)) * 4) * 0.25f;
        sx = particle.size * std::max(flip, 0.25f);
      }
      const float c = std::cos(angle), s = std::sin(angle);
      const glm::vec3 turned_right = right * c + up * s;
      // The turned right is held apart so that up is rotated using the old right.
      up = up * c - right * s;
      right = turned_right;
      const auto [r, g, b] = particle.tint;
      style.color = kv_core::Color::rgba(r, g, b, fade(particle, 4));
    }
    if (kind.has(FLAT)) {
      right = {std::cos(particle.phase), 0, std::sin(particle.phase)};
      up = {std::sin(particle.phase), 0, -std::cos(particle.phase)};
      rel.y += 0.012f;
      // Applied after any spin, this replaces only the alpha, fading over the last third of life.
      style.color.a = fade(particle, 3);
    }

    Material material = sprite_material;
    dynamic::UvRect uv;
    if (const Crumb* crumb = std::get_if<Crumb>(&particle.sprite)) {
      style.texture = {dynamic::TextureKind::block_layer, crumb->texture};
      style.color = kv_core::Color::rgba(crumb->tint[0], crumb->tint[1], crumb->tint[2]);
      uv = {crumb->u, crumb->v, crumb->u + 0.25f, crumb->v + 0.25f};
      material = crumb_material;
    } else {
      const std::size_t frames = kind.frame_count();
      // The frame is age / life × frames, capped at the last frame. For example, 4 frames at half
      // its life gives frame 2.
      const auto frame = std::min(frames - 1, static_cast<std::size_t>(particle.age / particle.life * frames));
      const std::optional<textures::atlas::AtlasRect> picture = sheet.particle(kind.frames[frame]);
      // A missing sprite drops only this particle.
      if (!picture) continue;
      uv = textures::sheet::sheet_uv(*picture);
    }

    // sx and sy are half sizes, so a quad spans 2 × size on each axis.
    const glm::vec3 half_width = sx * right, half_height = sy * up;
    const auto corner = [](const glm::vec3& v) { return std::array<float, 3>{v.x, v.y, v.z}; };
    batch.textured(material,
                   {corner(rel - half_width + half_height), corner(rel + half_width + half_height),
                    corner(rel + half_width - half_height), corner(rel - half_width - half_height)},
                   uv, style);
  }
}

}  // namespace kv_render::particles
