/*
 * Reads the user options into input Settings, keeping each number inside a usable range.
 */
#include "kv_core/options.hpp"
#include "kv_input/host.hpp"

#include <algorithm>
#include <cmath>

namespace kv_input {

namespace {

float within(float value, float low, float high, float fallback) {
  // NaN or infinity takes the fallback; finite values are clamped, so a mouse sensitivity of 9
  // becomes 5 and 0 becomes 0.05.
  return std::isfinite(value) ? std::clamp(value, low, high) : fallback;
}

}  // namespace

Settings Settings::from(const kv_core::options::Options& options) {
  return {
      .mouse_look = within(options.mouse_sensitivity, 0.05f, 5, 1),
      .touch_look = within(options.touch_look_sensitivity, 0.1f, 5, 1),
      .button_size = within(options.button_size, 0.7f, 1.6f, 1),
      .pad_look = within(options.pad_look_sensitivity, 0.1f, 5, 1),
      .stick_dead_zone = within(options.stick_dead_zone, 0.02f, 0.6f, 0.18f),
      .crosshair = options.touch_crosshair,
      .left_handed = options.left_handed,
  };
}

}  // namespace kv_input
