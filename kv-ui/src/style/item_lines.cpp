/*
 * Builds the text lines of an item tooltip, and the numeral shown for a charm level. tooltip_lines
 * writes from index 0 through put, reusing strings already in lines, then trims the rest. A caller
 * can therefore pass the same vector again and keep its storage.
 */
#include "kv_core/font.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/survival.hpp"
#include "kv_core/weave.hpp"
#include "kv_ui/cx.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>

namespace kv_ui::style {

std::string_view charm_level(std::uint8_t level) {
  static constexpr std::array<std::string_view, 6> numerals{"", "I", "II", "III", "IV", "V"};
  // Level 0 gives an empty string, and any level above 5 shows as "V".
  return numerals[std::min<std::size_t>(level, numerals.size() - 1)];
}

}  // namespace kv_ui::style

namespace kv_ui::cx {

namespace {

constexpr std::int32_t tooltip_width = 170;

// Line `n` of `lines` becomes `text`, in the storage of the line there before.
void put(std::vector<std::string>& lines, std::size_t& n, std::string_view text) {
  if (n < lines.size())
    lines[n].assign(text);
  else
    lines.emplace_back(text);
  ++n;
}

}  // namespace

std::vector<std::string> Cx::item_lines(const kv_core::item::ItemStack& stack) const {
  std::vector<std::string> lines;
  tooltip_lines(stack, std::nullopt, lines);
  return lines;
}

void Cx::tooltip_lines(const std::optional<kv_core::item::ItemStack>& stack, std::optional<std::string_view> extra,
                       std::vector<std::string>& lines) const {
  const kv_core::registry::Registry& registry = view.registry;
  std::size_t n = 0;
  // An empty option, item id 0, an id outside the registry, or a count of 0 gives no item lines;
  // extra can still be added.
  if (stack && stack->item != 0 && stack->item < registry.items.size() && stack->count != 0) {
    const kv_core::item::Item& item = registry.items[stack->item];
    put(lines, n, item.display_name);
    const std::optional<kv_core::weave::Design> design =
        stack->data ? kv_core::weave::Design::from_data(*stack->data) : std::nullopt;
    // A readable weave design replaces the lore with a woven-by line, and an empty title adds
    // nothing. Lore is wrapped to tooltip_width after its formatting codes are put in front.
    if (design) {
      if (!design->title.empty()) put(lines, n, fmt::format("\u00A77Woven by {}", design->title));
    } else if (!item.lore.empty()) {
      for (const std::string& wrapped : font.wrap(fmt::format("\u00A77\u00A7o{}", item.lore), tooltip_width))
        put(lines, n, wrapped);
    }

    const auto [slot, armour] = registry.wear(stack->item);
    // Shown only for items with a wear slot and non-zero armour.
    if (slot != kv_core::wear::WearSlot::none && armour != 0) put(lines, n, fmt::format("\u00A79+{} armour", armour));

    // One line per charm read from the stack data, giving its kind's title and the numeral for its
    // level.
    for (const kv_core::survival::charms::Charm& charm : kv_core::survival::charms::read(stack->data))
      put(lines, n,
          fmt::format("\u00A7d{} {}", kv_core::survival::charms::kinds[charm.index].title,
                      style::charm_level(charm.level)));
  }
  if (extra) put(lines, n, *extra);
  // Drops any lines left over from an earlier, longer call.
  lines.resize(n);
}

}  // namespace kv_ui::cx
