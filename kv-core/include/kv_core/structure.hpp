#pragma once

// Structures: hand-made arrangements of blocks, one TOML file each in a data
// folder's `structures`. A structure is drawn as a stack of layers, each a
// list of equally long rows whose characters are looked up in its legend.

#include "kv_core/block.hpp"
#include "kv_core/definition.hpp"
#include "kv_core/result.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_core::structure {

struct RawLayer {
  std::vector<std::string> rows;  // first row first

  static const definition::Record<RawLayer>& record();
};

struct StructureEntity {
  std::string kind;
  std::array<std::int32_t, 3> pos{};
  definition::TextTable data;

  static const definition::Record<StructureEntity>& record();
  friend bool operator==(const StructureEntity&, const StructureEntity&) = default;
};

// x along a row, y the layer, z the row within its layer.
using Position = std::array<std::int32_t, 3>;

struct Structure {
  std::string name;  // the file's stem
  std::string title;
  std::vector<std::string> tags;
  std::vector<std::pair<Position, block::StateId>> blocks;  // in reading order; kept positions left out
  std::vector<StructureEntity> entities;
  std::array<std::int32_t, 3> size{};  // characters per row, layers, rows per layer
  std::int32_t ground = 0;
};

// One structure file as written.
struct RawStructure {
  // A block state text to its state, as the registry parses it.
  using StateParser = std::function<Result<block::StateId>(std::string_view text)>;

  std::string title;
  std::vector<std::string> tags;
  std::int32_t ground = 0;
  // The first character of each key to a block state text, or "keep" for a
  // position left as it is. '.' is air and ' ' and '?' keep unless given.
  definition::TextTable legend;
  std::vector<RawLayer> layer;  // lowest first
  std::vector<StructureEntity> entity;

  static const definition::Record<RawStructure>& record();

  // Reads a parsed structure file.
  static Result<RawStructure> deserialize(const definition::Document& document);

  // The structure named `name`, its blocks looked up through `parse_state`.
  Result<Structure> build(std::string_view name, const StateParser& parse_state) const;
};

}  // namespace kv_core::structure
