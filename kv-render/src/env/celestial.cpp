/*
 * Draws the sky's far layer: stars, shooting stars, northern lights, sun and moon, all as
 * billboards or quads at sky_radius around the origin. star_field builds a fixed star list once,
 * scattered stars plus a band of stars, from hashed indices, and draw_sky takes it as a span each
 * frame. draw_sky draws stars and wonders only when the sky's star_brightness exceeds 0.01. It
 * draws sun and moon only when celestial_visibility exceeds 0.01, with the moon opposite the sun.
 * Randomness comes from hash, so each star, and each shooting-star slot, looks the same on every
 * frame.
 */
#include "kv_render/env/celestial.hpp"

#include "kv_core/numeric.hpp"
#include "kv_render/textures/sheet.hpp"
#include "sky_quads.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace kv_render::env::celestial {
namespace {

using dynamic::Batch;
using dynamic::Material;
using dynamic::UvRect;
using paint::clamp_low;

// A full turn in radians.
constexpr float tau = 6.2831855f;
constexpr float sky_radius = 100;
// Multiplies a star or slot index before hashing, so that neighbouring indices get unrelated hash
// inputs.
constexpr std::uint32_t golden = 0x9e3779b9u;
constexpr Material additive{0, 2, 1};
constexpr Material alpha_blended{0, 1, 1};

// A number in 0..1 from the input and a stream constant.
float hash(std::uint32_t x, std::uint32_t stream) {
  // Folds the high half into the low half. The result, 0..65535 over 65535, reaches both 0 and 1.
  const std::uint32_t c = (x ^ stream) * 0x2c1b3c6du;
  return static_cast<float>((c >> 16) ^ (c & 0xffffu)) / 65535.0f;
}

kv_core::Color with_alpha(const std::array<std::uint8_t, 3>& rgb, std::uint8_t alpha) {
  return kv_core::Color::rgba(rgb[0], rgb[1], rgb[2], alpha);
}

// The two axes a billboard at direction `p` is spanned by: right, level with
// the horizon, and up.
struct Axes {
  glm::vec3 right;
  glm::vec3 up;
};

Axes star_axes(const glm::vec3& p) {
  // Perpendicular to p within the xy plane. When p points along ±z that vector is zero, so the
  // fallback is used. up = p × right completes the pair.
  const glm::vec3 right = normalized_or({-p.y, p.x, 0}, {1, 0, 0});
  return {right, glm::cross(p, right)};
}

std::array<std::uint8_t, 3> bytes_of(float r, float g, float b) { return {unit_byte(r), unit_byte(g), unit_byte(b)}; }

// u and r pick a uniformly spread direction on the sphere, with u as z and r as the circle's
// radius at that height.
Star scattered_star(std::uint32_t n) {
  const std::uint32_t e = n * golden;
  const float h = hash(e, 0x91c35f41u);
  const float k = hash(e, 0x9d9af417u);
  const float angle = hash(e, 0x0bd794d6u) * tau;
  const float u = 2 * hash(e, 0x85ebca6bu) - 1;
  const float r = std::sqrt(std::max(1 - u * u, 0.0f));
  Star star;
  // About 3.5% of stars are kind 2, about 18.5% kind 1 and the rest kind 0.
  star.kind = h > 0.965f ? 2 : h > 0.78f ? 1 : 0;
  star.color = k > 0.95f ? std::array<std::uint8_t, 3>{255, 204, 204}
               : k > 0.7f ? std::array<std::uint8_t, 3>{255, 233, 196}
               : k > 0.35f ? std::array<std::uint8_t, 3>{236, 238, 250}
                           : std::array<std::uint8_t, 3>{196, 212, 255};
  star.direction = {std::cos(angle) * r, std::sin(angle) * r, u};
  const float shine = hash(e, 0x17af29acu);
  // Kinds 1 and 2 get 0.7..1.0; kind 0 gets 0.35..0.75.
  star.brightness = h > 0.78f ? 0.7f + 0.3f * shine : 0.35f + 0.4f * shine;
  star.twinkle_rate = 0.6f + 1.2f * hash(e, 0x2386be82u);
  star.twinkle_phase = hash(e, 0xa97288edu) * tau;
  return star;
}

// The band is the great circle perpendicular to `band_axis`; `band_start` lies on it.
constexpr glm::vec3 band_start{-0.0462291f, 0.9669792f, -0.2506274f};
constexpr glm::vec3 band_axis{0.3508783f, 0.2506274f, 0.9022585f};

Star band_star(std::uint32_t n) {
  const std::uint32_t f = n * golden;
  const float k = hash(f, 0xccf9476fu);
  Star star;
  star.color = k > 0.6f ? std::array<std::uint8_t, 3>{200, 186, 236}
               : k > 0.3f ? std::array<std::uint8_t, 3>{176, 200, 240}
                          : std::array<std::uint8_t, 3>{236, 238, 250};
  star.kind = hash(f, 0x52e511dau) > 0.93f ? 1 : 0;
  // band_start turned by a about band_axis (a quaternion rotation).
  const float a = hash(f, 0x3b35e82eu) * tau;
  const glm::vec3 v = std::sin(a / 2) * band_axis;
  const float w = std::cos(a / 2);
  const glm::vec3 on_circle = 2 * w * glm::cross(v, band_start) + (w * w - glm::dot(v, v)) * band_start +
                              2 * glm::dot(v, band_start) * v;
  // Two uniform hashes summed minus 1 give values in -1..1 that are most often near 0, so stars
  // crowd the circle's line and stray up to 0.12 off it.
  const float spread = (hash(f, 0xc121b299u) + hash(f, 0x470d7d04u) - 1) * 0.12f;
  // On the half of the circle where sin a > 0, the band gets up to 1.6 times wider.
  const float widening = 1 + 0.6f * std::max(std::sin(a), 0.0f);
  const glm::vec3 direction = glm::normalize(on_circle + spread * widening * band_axis);
  star.direction = {direction.x, direction.y, direction.z};
  star.twinkle_rate = 0.5f + hash(f, 0x5ebca6b0u);
  star.twinkle_phase = hash(f, 0xe4a8711bu) * tau;
  star.brightness = 0.3f + 0.5f * hash(f, 0xd8d0dc45u);
  return star;
}

void draw_stars(std::span<const Star> stars, Batch& batch, const SkyInput& input, float seconds) {
  const glm::vec3 sun{input.sky.sun_dir[0], input.sky.sun_dir[1], input.sky.sun_dir[2]};
  // The stars turn about z by the sun's angle in the xy plane, so the whole field turns with the
  // sun.
  const float turn = std::atan2(sun.y, sun.x);
  const float cos_turn = std::cos(turn);
  const float sin_turn = std::sin(turn);
  for (const Star& star : stars) {
    const auto& d = star.direction;
    const glm::vec3 p{d[0] * cos_turn - d[1] * sin_turn, d[0] * sin_turn + d[1] * cos_turn, d[2]};
    // 6·p.y + 0.6 is 0 at p.y = -0.1 and reaches 1 at p.y ≈ 0.067. Stars below -0.1 are skipped,
    // and the ones above fade in near the horizon.
    if (p.y < -0.1f) continue;
    const Axes axes = star_axes(p);
    const float twinkle =
        input.twinkle && star.kind != 0 ? 0.78f + 0.22f * std::sin(seconds * star.twinkle_rate + star.twinkle_phase) : 1;
    const float a = clamp_low(6 * p.y + 0.6f, 0, 1) * twinkle * input.sky.star_brightness * star.brightness;
    const std::uint8_t alpha = unit_byte(a);
    if (alpha == 0) continue;
    const glm::vec3 centre = sky_radius * p;
    const kv_core::Color color = with_alpha(star.color, alpha);
    const float half = star.kind == 0 ? 0.12f : star.kind == 1 ? 0.24f : 0.3f;
    batch.billboard(additive, centre, axes.right, axes.up, {}, sky_style(color), half, half);
    // Kind 2 also gets a cross-shaped glint: two thin billboards, 0.15 by 0.75 and 0.75 by 0.15,
    // at half alpha.
    if (star.kind != 2) continue;
    const std::uint8_t glint = unit_byte(0.5f * a);
    if (glint == 0) continue;
    const kv_core::Color glint_color = with_alpha(star.color, glint);
    batch.billboard(additive, centre, axes.right, axes.up, {}, sky_style(glint_color), 0.15f, 0.75f);
    batch.billboard(additive, centre, axes.right, axes.up, {}, sky_style(glint_color), 0.75f, 0.15f);
  }
}

// Each 150-second slot holds at most one shooting star, lasting 0.9 s.
constexpr double slot_seconds = 150;
constexpr double shooting_seconds = 0.9;

void draw_shooting_star(Batch& batch, double time, float star_brightness) {
  if (!std::isfinite(time) || time < 0) return;
  const auto slot = kv_core::numeric::saturate_cast<std::uint32_t>(std::floor(time / slot_seconds));
  const std::uint32_t d = slot * golden;
  // About 30% of slots have no shooting star.
  if (hash(d, 0x378d82f5u) < 0.3f) return;
  // The start falls within 0..149.1 s into the slot, so start plus 0.9 s ends by the slot's close.
  const double start = slot * slot_seconds + hash(d, 0xbd794d60u) * 149.1;
  const double local = time - start;
  // The negated test also rejects NaN.
  if (!(local >= 0 && local < shooting_seconds)) return;
  const auto progress = static_cast<float>(local / shooting_seconds);

  const float azimuth = hash(d, 0x436517cbu) * tau;
  const float elevation = 0.45f + 0.4f * hash(d, 0xc950e236u);
  const float r = std::sqrt(1 - elevation * elevation);
  // elevation (0.45..0.85) is the y of a unit vector, and r is its horizontal radius. r stays
  // above 0, so sideways is never zero.
  const glm::vec3 from{std::cos(azimuth) * r, elevation, std::sin(azimuth) * r};
  const glm::vec3 sideways = normalized_or({from.z, 0, -from.x}, {0, 0, 0});
  const float sign = hash(d, 0x4f3caca1u) > 0.5f ? 1.0f : -1.0f;
  // The star moves sideways, left or right by sign, and downward, then is normalised.
  const glm::vec3 motion = normalized_or(sign * sideways + glm::vec3{0, -0.6f, 0}, {0, 0, 0});

  // Brightens over the first eighth of the flight, then fades. For example, progress 0.5 gives
  // 1·√0.5 ≈ 0.71.
  const float fade = std::min(8 * progress, 1.0f) * std::sqrt(1 - progress);
  const float a = fade * star_brightness;
  const glm::vec3 head = normalized_or(from + 0.5f * progress * motion, {0, 1, 0});
  constexpr std::array<std::uint8_t, 3> color{255, 246, 222};

  const std::uint8_t head_alpha = unit_byte(a);
  if (head_alpha != 0) {
    const Axes axes = star_axes(head);
    batch.billboard(additive, sky_radius * head, axes.right, axes.up, {}, sky_style(with_alpha(color, head_alpha)), 0.26f,
                    0.26f);
  }
  // The trail's squares lie across the head's direction.
  const glm::vec3 across = normalized_or({head.z, 0, -head.x}, {1, 0, 0});
  const glm::vec3 across_too = glm::cross(head, across);
  constexpr std::array<float, 5> trail_alpha{0.75f, 0.75f, 0.5f, 0.5f, 0.25f};
  for (int k = 1; k <= 5; ++k) {
    const std::uint8_t alpha = unit_byte(a * trail_alpha[k - 1]);
    if (alpha == 0) continue;
    // Five squares trail behind the head against motion. Their spacing, 0.012·(progress+0.3) per
    // step, grows as the star flies.
    const glm::vec3 centre = normalized_or(head - 0.012f * k * (progress + 0.3f) * motion, head);
    batch.billboard(additive, sky_radius * centre, across, across_too, {}, sky_style(with_alpha(color, alpha)), 0.18f,
                    0.18f);
  }
}

// A curtain of 28 columns by 3 stacked bands, each band 0.07 high. f moves the wobble and pulse
// over time.
void draw_northern_lights(Batch& batch, float strength, float f) {
  constexpr float pi = 3.14159265f;
  constexpr std::array<std::array<std::uint8_t, 3>, 3> colors{{{120, 230, 170}, {96, 200, 200}, {170, 130, 220}}};
  constexpr std::array<float, 3> weights{0.32f, 0.22f, 0.14f};
  const auto wobble = [f](float y) { return 0.12f * std::sin(0.15f * f + 5 * y) + 0.05f * std::sin(11 * y - 0.09f * f); };
  // The curtain at position y along it, `lift` above its foot.
  const auto point = [&](float y, float lift) {
    const float n = wobble(y);
    // Across y 0..1 the foot swings from -1.25 to 1.25 rad around the -z direction. wobble shifts
    // it in z and in height.
    const float azimuth = 2.5f * y - 1.25f;
    const glm::vec3 foot = normalized_or({std::sin(azimuth), 0, -std::cos(azimuth) - n}, {0, 0, 0});
    return corner_of(sky_radius * normalized_or({foot.x, 0.28f + 0.5f * n + lift, foot.z}, {0, 0, 0}));
  };
  for (int i = 0; i < 28; ++i) {
    const float x = static_cast<float>(i) / 28;
    const float next = static_cast<float>(i + 1) / 28;
    // sin(πx) fades the curtain's ends, and weights dim the upper bands.
    const float envelope = std::sin(pi * x);
    // Pulses between 0.6 and 1.0 along the curtain.
    const float pulse = 0.6f + 0.4f * (0.5f * std::sin(0.2f * f + 17 * x) + 0.5f);
    for (int j = 0; j < 3; ++j) {
      const float top = 0.07f * static_cast<float>(j + 1);
      const float bottom = 0.07f * static_cast<float>(j);
      const std::uint8_t alpha = unit_byte(strength * weights[j] * envelope * pulse);
      batch.textured(additive, {point(x, top), point(next, top), point(next, bottom), point(x, bottom)}, {},
                     sky_style(with_alpha(colors[j], alpha)));
    }
  }
}

}  // namespace

// 900 scattered and 1300 band stars, 2200 in all, matching the reserve. Every call returns the
// same list.
std::vector<Star> star_field() {
  std::vector<Star> stars;
  stars.reserve(2200);
  for (std::uint32_t n = 0; n < 900; ++n) stars.push_back(scattered_star(n));
  for (std::uint32_t n = 0; n < 1300; ++n) stars.push_back(band_star(n));
  return stars;
}

// A quad at sky_radius·direction, with its long axis along right in the xy plane and its other
// axis along z. It is clipped where it dips below y = -1.2.
void celestial_quad(std::uint8_t alpha, Batch& batch, Material material, const glm::vec3& direction, UvRect rect,
                    std::array<std::uint8_t, 3> rgb, float half_size) {
  glm::vec3 right = normalized_or({-direction.y, direction.x, 0}, {0, 0, 0});
  // Flipping right so that it points up keeps the top edge on top; the texture rows swap to match.
  if (right.y < 0) {
    right = -right;
    std::swap(rect.top, rect.bottom);
  }
  constexpr float cut = -1.2f;
  const glm::vec3 centre = sky_radius * direction;
  const float top = centre.y + half_size * right.y;
  // Nothing is drawn if even the top is at or below the cut, or if it is NaN.
  if (!(top > cut)) return;
  const float bottom = centre.y - half_size * right.y;
  // The fraction of the quad above the cut. For example, with centre.y -5, half_size 15 and
  // right.y 1: top 10, bottom -20, kept = 11.2/30 ≈ 0.373, so b lands at y -1.2. The
  // small-difference test avoids dividing by a near-zero height.
  const float kept = bottom < cut && top - bottom > 0x1p-23f ? (top - cut) / (top - bottom) : 1;
  const glm::vec3 a = centre + half_size * right;
  const glm::vec3 b = centre + half_size * (1 - 2 * kept) * right;
  const glm::vec3 z{0, 0, half_size};
  // The texture is cut at the same fraction, so the picture is cropped, not squashed.
  rect.bottom = rect.top + kept * (rect.bottom - rect.top);
  dynamic::Style style = sky_style(with_alpha(rgb, alpha));
  style.texture = {dynamic::TextureKind::sheet};
  batch.textured(material, {corner_of(a - z), corner_of(a + z), corner_of(b + z), corner_of(b - z)}, rect, style);
}

void draw_sky(std::span<const Star> stars, Batch& batch, const textures::sheet::SpriteSheet& sheet,
              const SkyInput& input) {
  const DaySky& sky = input.sky;
  // Wrapped in doubles first: a float cannot hold every time.
  const float seconds = std::isfinite(input.time) ? static_cast<float>(std::fmod(input.time, 3600.0)) : 0;
  if (sky.star_brightness > 0.01f) {
    draw_stars(stars, batch, input, seconds);
    if (input.wonders) {
      draw_shooting_star(batch, input.time, sky.star_brightness);
      const float strength = clamp_low(input.northern_lights, 0, 1) * sky.star_brightness;
      if (strength > 0.01f) draw_northern_lights(batch, strength, input.twinkle ? seconds : 0);
    }
  }

  const float visibility = sky.celestial_visibility;
  if (!(visibility > 0.01f)) return;
  const std::uint8_t alpha = unit_byte(visibility);
  const glm::vec3 sun{sky.sun_dir[0], sky.sun_dir[1], sky.sun_dir[2]};
  if (input.dimension->has_sun) {
    // k scales with the sunset's strength. At k 0 the sun is white. With sunset[3] 1 and sunset[0]
    // 1, red is 0.7 + 0.3·1.0 = 1.0.
    const float k = 0.3f * sky.sunset[3];
    const auto tint = [&](int channel, float lift) { return (1 - k) + k * (0.65f * sky.sunset[channel] + lift); };
    const textures::atlas::AtlasRect& r = sheet.sun;
    celestial_quad(alpha, batch, alpha_blended, sun, textures::sheet::sheet_uv(r.x, r.y, r.width, r.height),
                   bytes_of(tint(0, 0.35f), tint(1, 0.315f), tint(2, 0.245f)), 15);
  }
  if (input.dimension->has_moon) {
    const textures::atlas::AtlasRect& r = sheet.moon_phases;
    // The phase sheet holds 4 columns by 2 rows. Phase bits 0–1 pick the column and bit 2 the row,
    // so phase 5 reads column 1, row 1.
    const float width = static_cast<float>(r.width) / 4;
    const float height = static_cast<float>(r.height) / 2;
    const auto column = static_cast<float>(sky.moon_phase & 3);
    const auto row = static_cast<float>((sky.moon_phase >> 2) & 1);
    // The moon sits opposite the sun and is drawn smaller, half size 11 against 15.
    celestial_quad(alpha, batch, additive, -sun, textures::sheet::sheet_uv(r.x + column * width, r.y + row * height, width, height),
                   {255, 255, 255}, 11);
  }
}

}  // namespace kv_render::env::celestial
