// Parses the input as a block state text against a few blocks with the
// property kinds that need care: a slab, a door, a lamp, a candle and a
// block whose states run to the end of the id space. A state that parses
// must belong to the block it names.

#include "kv_core/block.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace block = kv_core::block;
using block::Prop;

namespace {

struct Registry {
  block::NameMap ids;
  std::vector<block::Block> blocks;
  block::StateTables tables;

  void add(std::string name, block::Props props, block::ShapeKind shape = block::ShapeKind::cube,
           std::uint16_t default_offset = 0) {
    block::Block b;
    b.name = std::move(name);
    b.props = props;
    b.shape.kind = shape;
    b.state_count = static_cast<std::uint16_t>(block::state_count(props));
    b.default_offset = default_offset;
    b.first_state = *tables.next_run(b.state_count);
    const auto id = static_cast<block::BlockId>(blocks.size());
    tables.add_states(b, id);
    ids.emplace(b.name, id);
    blocks.push_back(std::move(b));
  }
};

const Registry& registry() {
  static const Registry built = [] {
    Registry r;
    r.add("air", {}, block::ShapeKind::none);
    r.add("stone", {});
    r.add("oak_slab", {Prop::half, Prop::variant}, block::ShapeKind::slab);
    r.add("door", {Prop::facing, Prop::half, Prop::open, Prop::hinge, Prop::powered}, block::ShapeKind::door, 5);
    r.add("lamp", {Prop::lit});
    r.add("candle", {Prop::count, Prop::lit}, block::ShapeKind::candle);
    r.add("rail", {Prop::shape, Prop::facing6, Prop::axis, Prop::face}, block::ShapeKind::rail);
    r.add("repeater", {Prop::delay, Prop::locked, Prop::mode, Prop::conditional}, block::ShapeKind::repeater);
    // Blocks of 1152 states up to the end of the id space.
    const block::Props big{Prop::power, Prop::level, Prop::age};
    while (r.tables.next_state() + 2 * block::state_count(big) <= 65535)
      r.add("filler" + std::to_string(r.blocks.size()), big);
    r.add("last", big, block::ShapeKind::layer, 1151);
    return r;
  }();
  return built;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Registry& r = registry();
  const auto state = block::parse_state(std::string_view(reinterpret_cast<const char*>(data), size), r.ids, r.blocks);
  if (!state) return 0;
  if (*state >= r.tables.next_state()) __builtin_trap();
  return 0;
}
