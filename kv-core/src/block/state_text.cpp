// The text form of a block state: a block name with an optional namespace
// prefix and an optional bracketed list of property settings.

#include "kv_core/block.hpp"
#include "kv_core/unicode.hpp"

#include <fmt/format.h>

namespace kv_core::block {
namespace {

// These prefixes are stripped from a block name before the lookup. Only the first one that matches
// is removed.
constexpr std::string_view namespaces[] = {"minecraft:", "kelvarn:", "fennmoor:", "ulverdane:"};

std::string_view without_namespace(std::string_view name) {
  for (std::string_view prefix : namespaces) {
    if (name.starts_with(prefix)) return name.substr(prefix.size());
  }
  return name;
}

// Slabs read "type" themselves: top is the upper half, double sets variant 1,
// anything else changes nothing.
StateId slab_type(const Block& block, StateId state, std::string_view value) {
  if (value == "top") return block.with(state, Prop::half, 1);
  if (value == "double") return block.with(state, Prop::variant, 1);
  return state;
}

}  // namespace

// Reads text such as "oak_slab[type=top, waterlogged=false]". The name gives the block's default
// state, then each key=value changes one prop through Block::with, so a later setting of the same
// key wins. Empty pieces, as in "stone[]" or "a[,]", are skipped.
Result<StateId> parse_state(std::string_view text, const NameMap& block_ids, std::span<const Block> blocks) {
  text = unicode::trim(text);
  std::string_view name = text;
  std::optional<std::string_view> pairs;
  if (const std::size_t open = text.find('['); open != std::string_view::npos) {
    // A '[' must have text after it, and the whole text must end in ']'. So "stone[" and
    // "stone[a=b" fail here.
    if (open + 1 == text.size() || !text.ends_with(']')) return fail(fmt::format("missing ] in {}", text));
    name = text.substr(0, open);
    pairs = text.substr(open + 1, text.size() - open - 2);
  }
  name = without_namespace(name);

  const auto found = block_ids.find(name);
  // An id that is not below blocks.size() is reported as an unknown block too.
  if (found == block_ids.end() || found->second >= blocks.size()) return fail(fmt::format("unknown block '{}'", name));
  const Block& block = blocks[found->second];
  StateId state = block.default_state();
  if (!pairs) return state;

  std::string_view rest = *pairs;
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string_view piece = unicode::trim(rest.substr(0, comma));
    if (!piece.empty()) {
      const std::size_t equals = piece.find('=');
      if (equals == std::string_view::npos) return fail(fmt::format("bad property '{}'", piece));
      const std::string_view key = unicode::trim(piece.substr(0, equals));
      const std::string_view value = unicode::trim(piece.substr(equals + 1));
      // A slab's "type" is not one of its props, so slab_type maps it onto half and variant. Any
      // other value, such as "bottom", leaves the state unchanged.
      if (block.shape.kind == ShapeKind::slab && key == "type") {
        state = slab_type(block, state, value);
      } else {
        // Keys are matched only against the state names of this block's props. A facing6 prop is
        // therefore set with the key "facing" as well.
        const auto prop = std::find_if(block.props.begin(), block.props.end(), [&](Prop p) { return state_name(p) == key; });
        if (prop == block.props.end()) return fail(fmt::format("{} has no property '{}'", name, key));
        const std::optional<std::uint8_t> index = parse_value(*prop, value);
        if (!index) return fail(fmt::format("bad value {} for {}", value, key));
        state = block.with(state, *prop, *index);
      }
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return state;
}

}  // namespace kv_core::block
