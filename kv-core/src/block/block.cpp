// Reading and changing one property inside a state. These run per block and
// per neighbour while meshing: they walk the inline props and never allocate.

#include "kv_core/block.hpp"

namespace kv_core::block {
namespace {

struct Place {
  std::uint32_t stride;
  std::uint8_t count;
};

// The stride of `prop` in the block's packing: the product of the value
// counts of the props declared before it.
std::optional<Place> place_of(const Props& props, Prop prop) {
  std::uint32_t stride = 1;
  for (Prop p : props) {
    if (p == prop) return Place{stride, value_count(p)};
    stride *= value_count(p);
  }
  return std::nullopt;
}

}  // namespace

std::uint8_t Block::get(StateId state, Prop prop) const {
  const std::optional<Place> place = place_of(props, prop);
  if (!place) return 0;
  const auto offset = static_cast<std::uint16_t>(state - first_state);
  return static_cast<std::uint8_t>(offset / place->stride % place->count);
}

StateId Block::with(StateId state, Prop prop, unsigned value) const {
  const std::optional<Place> place = place_of(props, prop);
  if (!place) return state;
  const unsigned wanted = std::min(value, place->count - 1u);
  // Unsigned arithmetic wraps like the 16-bit state it lands in.
  return static_cast<StateId>(state + place->stride * wanted - place->stride * get(state, prop));
}

bool Block::has_tag(std::string_view tag) const { return std::find(tags.begin(), tags.end(), tag) != tags.end(); }

}  // namespace kv_core::block
