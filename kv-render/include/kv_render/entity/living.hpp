#pragma once

// The living pass's rules for one figure.

#include <cstdint>
#include <utility>
#include <vector>

namespace kv_render::entity::living {

// Removes every entry of creature `id` from `entries`, keeping the others in
// order, and appends each removed entry's `payload` to `out` in list order.
// `Entry` has a 32-bit `id`.
template <typename Entry, typename Payload>
void take_entries(std::vector<Entry>& entries, std::uint32_t id, std::vector<Payload>& out, Payload Entry::*payload) {
  auto kept = entries.begin();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (it->id == id) {
      out.push_back(std::move((*it).*payload));
    } else {
      if (kept != it) *kept = std::move(*it);
      ++kept;
    }
  }
  entries.erase(kept, entries.end());
}

}  // namespace kv_render::entity::living
