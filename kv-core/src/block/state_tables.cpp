// The registry's per-state tables and the rules that adjust a block's flags,
// light, opacity and full faces state by state.

#include "kv_core/block.hpp"
#include "kv_core/math.hpp"

namespace kv_core::block {
namespace {

// The highest state id that is ever handed out.
constexpr std::uint64_t last_state = 65534;

using math::Face;

// Bits of the full-face mask.
constexpr std::uint8_t down = 1 << Face::down;
// These are masks built from Face indices. full_faces_of ORs them with the bit of a stair's facing
// face.
constexpr std::uint8_t up = 1 << Face::up;

// Variant 1 of a slab is the double slab. get returns 0 for a block without a variant prop, so
// such a slab is never double.
bool is_double_slab(const Block& block, StateId state) {
  return block.shape.kind == ShapeKind::slab && block.get(state, Prop::variant) == 1;
}

// A layer block of eight layers (value "8", index 7) fills its cell.
bool is_full_layer(const Block& block, StateId state) {
  return block.shape.kind == ShapeKind::layer && block.get(state, Prop::layers) == 7;
}

// Starts from the block's own flags and adds to them per state. A double slab becomes a full cube,
// and an opaque-layer one also gets both opaque flags. A full layer block only gains full_cube.
std::uint32_t flags_of(const Block& block, StateId state) {
  std::uint32_t flags = block.flags;
  if (is_double_slab(block, state)) {
    flags |= flag::full_cube;
    if (block.layer == Layer::opaque) flags |= flag::opaque | flag::opaque_too;
  }
  if (is_full_layer(block, state)) flags |= flag::full_cube;
  return flags;
}

// The rules apply in order, and later ones override earlier ones. An unlit state of a lit-prop
// block gives 0. A powered repeater or comparator gives at least 7. A light_by_power block gives
// its power index. A lit candle gives 3 per candle: count index 2 (three candles) gives 3*(2+1) =
// 9.
std::uint8_t light_of(const Block& block, StateId state) {
  std::uint8_t light = block.light;
  if (light != 0 && block.has_prop(Prop::lit) && !block.get_bool(state, Prop::lit)) light = 0;
  const bool diode = block.shape.kind == ShapeKind::repeater || block.shape.kind == ShapeKind::comparator;
  if (diode && block.get_bool(state, Prop::powered)) {
    light = std::max<std::uint8_t>(light, 7);
  }
  if (block.has_tag("light_by_power")) light = block.get(state, Prop::power);
  if (block.shape.kind == ShapeKind::candle && block.get_bool(state, Prop::lit)) {
    light = block.has_prop(Prop::count) ? static_cast<std::uint8_t>(3 * (block.get(state, Prop::count) + 1)) : 3;
  }
  return light;
}

// Only a double slab in the opaque layer is forced to opacity 15. Every other state keeps the
// block's opacity.
std::uint8_t opacity_of(const Block& block, StateId state) {
  if (is_double_slab(block, state) && block.layer == Layer::opaque) return 15;
  return block.opacity;
}

// Returns a mask of the faces a state fully covers, and only opaque-layer blocks cover any. A
// bottom slab covers down, a top slab up, and a double slab none. Stairs cover their half's face
// plus the face Face::from_facing gives for their facing value. A partial layer covers down, and a
// full layer gives 0.
std::uint8_t full_faces_of(const Block& block, StateId state) {
  if (block.layer != Layer::opaque) return 0;
  const bool upper = block.get(state, Prop::half) == 1;
  switch (block.shape.kind) {
    case ShapeKind::tilled:
      return down;
    case ShapeKind::slab:
      if (block.get(state, Prop::variant) != 0) return 0;
      return upper ? up : down;
    case ShapeKind::stairs:
      // A stair without facing counts as facing south (value 0).
      return static_cast<std::uint8_t>((upper ? up : down) | 1 << Face::from_facing(block.get(state, Prop::facing)).index());
    case ShapeKind::layer:
      return is_full_layer(block, state) ? 0 : down;
    default:
      return 0;
  }
}

}  // namespace

// Fails when a run of count states starting at next_state would pass last_state. With next_state
// 65500, a count of 40 gives 65540 > 65535 and fails. A count of 35 gives 65535, which fits, and
// its last id is 65534.
std::optional<StateId> StateTables::next_run(std::uint64_t count) const {
  if (next_state() + count > last_state + 1) return std::nullopt;
  return static_cast<StateId>(next_state());
}

// Appends one entry per state to each table. A table's positions line up with state ids only when
// block.first_state equals the tables' current length, so blocks must be added in state order.
void StateTables::add_states(const Block& block, BlockId id) {
  for (std::uint32_t i = 0; i < block.state_count; ++i) {
    const auto state = static_cast<StateId>(block.first_state + i);
    state_block.push_back(id);
    state_flags.push_back(flags_of(block, state));
    state_light.push_back(light_of(block, state));
    state_opacity.push_back(opacity_of(block, state));
    state_full_faces.push_back(full_faces_of(block, state));
  }
}

}  // namespace kv_core::block
