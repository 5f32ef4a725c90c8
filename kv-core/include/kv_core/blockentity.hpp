#pragma once

// The data a placed block keeps beside its state (a sign's text, a pot's
// plant, a woven design). Each kind joins the variant with the code that
// makes and reads it; an entity of no known kind is the empty alternative.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kv_core::blockentity {

// A woven block's design as stored: its cells and title are checked only when
// read back through weave::Design::of_entity.
struct Woven {
  std::vector<std::uint8_t> cells;
  std::string title;

  friend bool operator==(const Woven&, const Woven&) = default;
};

using BlockEntity = std::variant<std::monostate, Woven>;

}  // namespace kv_core::blockentity
