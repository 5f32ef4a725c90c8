// Reads the input as an item stack's data text, both as a woven design and as
// charms, and as the cells and title a woven block entity stores. Whatever is
// read keeps the design's rules: cells 0 to 16 with one woven, a clean title
// of at most 32 characters, patches that cover exactly the woven cells, and
// charms of known kinds at levels they can have.

#include "kv_core/survival.hpp"
#include "kv_core/unicode.hpp"
#include "kv_core/weave.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace weave = kv_core::weave;
namespace unicode = kv_core::unicode;

namespace {

void check(const weave::Design& design) {
  if (std::ranges::any_of(design.cells, [](std::uint8_t cell) { return cell > weave::empty_cell; })) __builtin_trap();
  if (std::ranges::all_of(design.cells, [](std::uint8_t cell) { return cell == weave::empty_cell; })) __builtin_trap();

  const std::string_view title = design.title;
  if (!unicode::is_valid(title) || unicode::trim(title) != title) __builtin_trap();
  const std::u32string chars = unicode::decode(title);
  if (chars.size() > weave::max_title_chars) __builtin_trap();
  if (std::ranges::any_of(chars, [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); })) __builtin_trap();

  std::array<int, 256> covered{};
  for (const weave::Patch& patch : weave::patches(design.cells)) {
    if (patch.w == 0 || patch.h == 0 || patch.x + patch.w > 16 || patch.y + patch.h > 16) __builtin_trap();
    for (int y = patch.y; y < patch.y + patch.h; ++y)
      for (int x = patch.x; x < patch.x + patch.w; ++x) {
        const auto cell = static_cast<std::size_t>(y * 16 + x);
        if (design.cells[cell] != patch.color) __builtin_trap();
        ++covered[cell];
      }
  }
  for (std::size_t cell = 0; cell < covered.size(); ++cell)
    if (covered[cell] != (design.cells[cell] == weave::empty_cell ? 0 : 1)) __builtin_trap();

  for (const weave::Edge& edge : weave::edges(design.cells)) {
    const int end = (edge.side < 2 ? edge.x : edge.y) + edge.len;
    if (edge.side > 3 || edge.len == 0 || end > 16 || edge.color > 15) __builtin_trap();
  }

  const kv_core::blockentity::BlockEntity entity = design.entity();
  if (weave::Design::of_entity(&entity) != design) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::optional<weave::Design> design = weave::Design::from_data(text);
  if (design) check(*design);
  const weave::Design shown = weave::Design::of_item(text);
  if (design ? shown != *design : shown != weave::Design::fallback()) __builtin_trap();

  namespace charms = kv_core::survival::charms;
  for (const charms::Charm charm : charms::read(text)) {
    if (charm.index >= charms::kinds.size()) __builtin_trap();
    if (charm.level < 1 || charm.level > charms::kinds[charm.index].max_level) __builtin_trap();
  }

  // The same bytes as a stored woven block: its first 256 bytes as cells, the
  // rest as the title.
  const std::size_t cells = std::min<std::size_t>(size, 256);
  const kv_core::blockentity::BlockEntity stored =
      kv_core::blockentity::Woven{std::vector<std::uint8_t>(data, data + cells), std::string(text.substr(cells))};
  const weave::Design placed = weave::Design::of_entity(&stored);
  if (placed != weave::Design::fallback()) check(placed);
  return 0;
}
