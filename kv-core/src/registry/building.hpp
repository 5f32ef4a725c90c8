#pragma once

// What the load's passes share.

#include "kv_core/registry.hpp"

#include <fmt/format.h>

#include <optional>
#include <utility>

namespace kv_core::registry {

template <class... Args>
void warn(Registry& registry, fmt::format_string<Args...> format, Args&&... args) {
  registry.warnings.push_back(fmt::format(format, std::forward<Args>(args)...));
}

// Appends the item and enters its name; none, with a warning, when item ids
// have run out.
std::optional<ItemId> push_item(Registry& registry, item::Item item);

// The offset of the state in which each property holds value(prop).
template <class ValueOf>
std::uint16_t pack_state(const block::Props& props, ValueOf value) {
  std::uint32_t offset = 0;
  std::uint32_t stride = 1;
  for (block::Prop prop : props) {
    offset += stride * value(prop);
    stride *= block::value_count(prop);
  }
  return static_cast<std::uint16_t>(offset);
}

}  // namespace kv_core::registry
