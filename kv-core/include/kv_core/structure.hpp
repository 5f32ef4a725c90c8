#pragma once

// Structures: hand-made arrangements of blocks, one TOML file each in a data
// folder's `structures`.

#include "kv_core/block.hpp"
#include "kv_core/definition.hpp"
#include "kv_core/result.hpp"

#include <functional>
#include <string>
#include <string_view>

namespace kv_core::structure {

struct Structure {
  std::string name;  // the file's stem
};

// One structure file as written.
struct RawStructure {
  // A block state text to its state, as the registry parses it.
  using StateParser = std::function<Result<block::StateId>(std::string_view text)>;

  // Reads a parsed structure file.
  static Result<RawStructure> deserialize(const definition::Document& document);

  // The structure named `name`, its blocks looked up through `parse_state`.
  Result<Structure> build(std::string_view name, const StateParser& parse_state) const;
};

}  // namespace kv_core::structure
