#include "kv_core/numeric.hpp"
#include "kv_core/survival.hpp"

#include <cmath>

namespace kv_core::survival::xp {

std::pair<float, float> progress(std::uint32_t points) {
  const auto base_of = [](std::uint64_t level) { return level * level + 6 * level; };
  // The square root lands on the level or just above it; the loop mends the
  // rounding.
  auto level = numeric::saturate_cast<std::uint32_t>(std::floor(std::sqrt(static_cast<double>(points) + 9) - 3));
  while (level > 0 && base_of(level) > points) --level;
  const std::uint64_t span = 2 * std::uint64_t{level} + 7;
  return {static_cast<float>(static_cast<double>(points - base_of(level)) / static_cast<double>(span)),
          static_cast<float>(span)};
}

}  // namespace kv_core::survival::xp
