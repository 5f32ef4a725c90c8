// The after-rain state, the light shafts of a low sun or a clearing storm, and
// the rainbow after rain.

#include "kv_render/env/celestial.hpp"
#include "sky_quads.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace kv_render::env::celestial {
namespace {

using dynamic::Batch;
using paint::clamp_low;

// The distance at which shaft and rainbow directions are turned into quad corners.
constexpr float shaft_radius = 96;

// `length` is the angular reach beyond 0.2 radians from the sun, `width` a base half-width in
// azimuth, `brightness` a factor on the alpha.
struct Shaft {
  float angle;  // around the sun, radians
  float length;
  float width;
  float brightness;
};

// Sorted by angle around the sun, so drawing every second row still spreads the shafts all round
// it.
constexpr std::array<Shaft, 22> shafts{{
    {-2.723498f, 0.5095903f, 0.01041895f, 0.7632319f},   {-2.415151f, 0.8540398f, 0.01009448f, 0.5041901f},
    {-2.09064f, 0.9801442f, 0.006031678f, 0.4581659f},   {-1.974611f, 0.4922179f, 0.006712474f, 0.8384787f},
    {-1.634556f, 1.020519f, 0.01225461f, 0.9661616f},    {-1.33554f, 0.7028725f, 0.0160596f, 0.9617388f},
    {-1.143186f, 1.003571f, 0.00637409f, 0.8653262f},    {-0.9467179f, 0.6345731f, 0.006700206f, 0.5983115f},
    {-0.6517063f, 1.113012f, 0.01400641f, 0.7331952f},   {-0.4021294f, 0.4875143f, 0.006702953f, 0.6389899f},
    {-0.08470087f, 0.5319753f, 0.01356274f, 0.4668017f}, {0.1746195f, 0.6760243f, 0.00897258f, 0.6251087f},
    {0.3631942f, 0.8644198f, 0.007790799f, 0.929369f},   {0.6355703f, 1.003834f, 0.01507924f, 0.5930915f},
    {0.9195704f, 0.9866331f, 0.0116304f, 0.9148753f},    {1.122673f, 1.097723f, 0.01193179f, 0.4841573f},
    {1.462873f, 0.4616846f, 0.01612991f, 0.9684947f},    {1.584824f, 0.9568666f, 0.01056855f, 0.6450408f},
    {1.952105f, 0.6477226f, 0.009946349f, 0.6700587f},   {2.197706f, 0.6842756f, 0.008325475f, 0.5161914f},
    {2.415249f, 0.8610551f, 0.01109426f, 0.9277073f},    {2.691339f, 0.9036393f, 0.01110451f, 0.9609331f},
}};

// Directions around an axis: at angle t from it and azimuth phi, measured
// from the side closest to straight up.
struct Around {
  // `a` and `b` are meant square to `axis` and to each other; `at` normalizes the result anyway
  // and gives the zero vector when it has no length.
  glm::vec3 axis;
  glm::vec3 a;
  glm::vec3 b;

  // `t` is the angle away from the axis, `phi` the azimuth measured from `a` toward `b`; the unit
  // direction is scaled by `radius`.
  std::array<float, 3> at(float t, float phi, float radius) const {
    return corner_of(radius *
                     normalized_or(axis * std::cos(t) + (a * std::cos(phi) + b * std::sin(phi)) * std::sin(t), {0, 0, 0}));
  }
};

// The unit vector toward straight up, kept square to the sun direction.
glm::vec3 up_across(const glm::vec3& sun) { return normalized_or(glm::vec3{0, 1, 0} - sun.y * sun, {1, 0, 0}); }

// Must be called once per frame, since it compares against the rain of the previous call. Falling
// rain that ends below 0.6 after being above 0.2 resets strength to 1, and keeps it there while
// the rain goes on falling; rain above 0.7 zeroes it; otherwise it decays by dt / 50 with dt
// clamped to 0..0.5, and a non-finite dt leaves it unchanged.
void update(AfterRain& state, float rain, float dt) {
  if (rain < 0.6f && state.previous_rain > 0.2f && rain < state.previous_rain) {
    state.strength = 1;
  } else if (rain > 0.7f) {
    state.strength = 0;
  } else if (std::isfinite(dt)) {
    state.strength = std::max(state.strength - std::clamp(dt, 0.0f, 0.5f) / 50, 0.0f);
  }
  state.previous_rain = rain;
}

void draw_shafts(Batch& batch, const AfterRainInput& input, float strength, float rain) {
  const DaySky& sky = input.sky;
  const glm::vec3 sun{sky.sun_dir[0], sky.sun_dir[1], sky.sun_dir[2]};
  const bool cozy = input.rays == LightRays::cozy;
  const float intensity = cozy ? 1.0f : 0.6f;
  // 0 with the sun at y ≤ -0.03, 1 from y ≥ 0.05, so shafts need the sun at or just above the
  // horizon.
  const float low_sun = clamp_low((sun.y + 0.03f) / 0.08f, 0, 1);
  // Shafts from a clearing storm, fading out as rain climbs to 0.625.
  const float clearing = 0.8f * low_sun * strength * clamp_low(1 - 1.6f * rain, 0, 1);
  // Whichever is stronger, sunset glow or clearing, is used, and clearing also stands in for a
  // celestial visibility cut by rain. Example: no glow, strength 1, rain 0.3, sun up: clearing
  // 0.416, visibility 0.7, k = 0.6 × 0.416 × 0.7 ≈ 0.175 (0.291 when cozy).
  const float k = intensity * std::max(sky.sunset[3] * low_sun, clearing) *
                  std::max(sky.celestial_visibility, clearing);
  // Written as a negation so that NaN also returns.
  if (!(k > 0.01f)) return;

  const glm::vec3 a = up_across(sun);
  const Around around{sun, a, normalized_or(glm::cross(sun, a), {0, 0, 0})};
  const float s = sky.sunset[3];
  // With no glow (s = 0) the colour is a warm white, bytes (255, 247, 229); full glow takes 45 %
  // of the sunset colour over a fixed base.
  const kv_core::Color color =
      kv_core::Color::rgba(unit_byte((1 - s) + s * (0.45f * sky.sunset[0] + 0.55f)),
                           unit_byte(0.97f * (1 - s) + s * (0.45f * sky.sunset[1] + 0.5115f)),
                           unit_byte(0.90f * (1 - s) + s * (0.45f * sky.sunset[2] + 0.429f)));
  // Consecutive drawn shafts sway in opposite directions by up to 0.04 radians.
  const float sway = 0.04f * std::sin(0.05f * input.animation);
  constexpr std::array<float, 4> fades{1.0f, 0.62f, 0.36f, 0.16f};
  // Cozy draws all 22 rows; otherwise every second row, 11 shafts.
  const std::size_t step = cozy ? 1 : 2;
  int drawn = 0;
  for (std::size_t row = 0; row < shafts.size(); row += step, ++drawn) {
    const Shaft& shaft = shafts[row];
    const float phi = shaft.angle + (drawn % 2 == 0 ? sway : -sway);
    for (int segment = 0; segment < 4; ++segment) {
      // Each shaft runs from 0.2 radians to 0.2 + length from the sun in four segments, each
      // fainter by `fades`.
      const float t0 = 0.2f + static_cast<float>(segment) * shaft.length / 4;
      const float t1 = 0.2f + static_cast<float>(segment + 1) * shaft.length / 4;
      // Dividing the azimuth width by t makes the drawn width, roughly azimuth × sin t, grow as
      // width × (1 + 0.8 t) away from the sun instead of fanning out.
      const float w0 = shaft.width * (1 + 0.8f * t0) / std::max(t0, 0.05f);
      const float w1 = shaft.width * (1 + 0.8f * t1) / t1;
      kv_core::Color shade = color;
      shade.a = unit_byte(k * 0.13f * shaft.brightness * fades[segment]);
      // Segments whose alpha truncates to 0 are skipped.
      if (shade.a == 0) continue;
      batch.textured({0, 2, 1},
                     {around.at(t0, phi - w0, shaft_radius), around.at(t0, phi + w0, shaft_radius),
                      around.at(t1, phi + w1, shaft_radius), around.at(t1, phi - w1, shaft_radius)},
                     {}, sky_style(shade));
    }
  }
}

// The rainbow is centred on the point opposite the sun, its outer edge 0.733 radians (about 42°)
// out, in six bands of 0.022 radians, red outermost, each a full circle of 40 quads.
void draw_rainbow(Batch& batch, const DaySky& sky, float strength, float rain) {
  // No rainbow once rain reaches 0.5, scaled by the after-rain strength.
  const float amount = clamp_low(1 - 2 * rain, 0, 1) * strength;
  if (!(amount > 0.01f)) return;
  // The peak alpha is 38 % of 255, truncated to 96.
  const auto base = static_cast<float>(static_cast<std::uint8_t>(std::min(amount * 0.38f * 255, 255.0f)));
  const glm::vec3 sun{sky.sun_dir[0], sky.sun_dir[1], sky.sun_dir[2]};
  const glm::vec3 a = up_across(sun);
  const Around around{-sun, a, glm::cross(a, sun)};
  constexpr std::array<std::array<std::uint8_t, 3>, 6> colors{
      {{216, 89, 71}, {249, 172, 67}, {253, 238, 104}, {143, 202, 46}, {109, 187, 230}, {165, 96, 214}}};
  constexpr float tau = 6.2831855f;
  for (int band = 0; band < 6; ++band) {
    const float outer = 0.733f - 0.022f * static_cast<float>(band);
    const float inner = 0.733f - 0.022f * static_cast<float>(band + 1);
    for (int k = 0; k < 40; ++k) {
      const float phi0 = (static_cast<float>(k) / 40 - 0.5f) * tau;
      const float phi1 = (static_cast<float>(k + 1) / 40 - 0.5f) * tau;
      const dynamic::Corners unit{around.at(outer, phi0, 1), around.at(outer, phi1, 1), around.at(inner, phi1, 1),
                                  around.at(inner, phi0, 1)};
      const float lowest = std::min({unit[0][1], unit[1][1], unit[2][1], unit[3][1]});
      // Quads reaching below y = -0.25 are dropped; the rest fade in from there and are at full
      // alpha once their lowest corner is above about 0.083.
      if (lowest < -0.25f) continue;
      const auto alpha = static_cast<std::uint8_t>(clamp_low(3 * (lowest + 0.25f), 0, 1) * base);
      if (alpha == 0) continue;
      // Scaling comes after the height test, which works on unit directions.
      dynamic::Corners corners = unit;
      for (auto& corner : corners)
        for (float& axis : corner) axis *= shaft_radius;
      const auto& rgb = colors[band];
      batch.textured({0, 1, 1}, corners, {}, sky_style(kv_core::Color::rgba(rgb[0], rgb[1], rgb[2], alpha)));
    }
  }
}

}  // namespace

// The state is updated every call, even where there is no sun, so the decay and the remembered
// rain keep tracking. `dimension` is dereferenced without a check. Shafts are drawn unless rays
// are off; the rainbow only when `wonders` is set.
void after_rain(AfterRain& state, Batch& batch, const AfterRainInput& input) {
  const float rain = std::isfinite(input.rain) ? std::clamp(input.rain, 0.0f, 1.0f) : 0.0f;
  update(state, rain, input.dt);
  if (!input.dimension->has_sun) return;
  if (input.rays != LightRays::off) draw_shafts(batch, input, state.strength, rain);
  if (input.wonders) draw_rainbow(batch, input.sky, state.strength, input.rain);
}

}  // namespace kv_render::env::celestial
