/*
 * Reads structure definitions and turns their text-drawn layers into a list of placed blocks. The
 * records say which fields each definition reads; deserialize fills a RawStructure from a
 * document, and build then resolves the legend through the caller's state parser and walks every
 * layer character by character. Layers stack along y, rows run along z and characters along x, and
 * only characters whose legend entry holds a state become blocks.
 */
#include "kv_core/structure.hpp"

#include "kv_core/unicode.hpp"

#include <fmt/format.h>

#include <map>
#include <optional>

namespace kv_core::structure {
namespace {

namespace def = definition;

// What a legend character stands for: a state to place, or none to keep the
// position as it is.
using Legend = std::map<char32_t, std::optional<block::StateId>>;

// Any state that fails to parse fails the whole legend, naming its key.
Result<Legend> read_legend(const def::TextTable& legend, const RawStructure::StateParser& parse_state) {
  Legend out;
  for (const auto& [key, value] : legend) {
    if (key.empty()) return fail(std::string("empty legend key"));
    std::optional<block::StateId> entry;
    if (value != "keep") {
      Result<block::StateId> state = parse_state(value);
      if (!state) return fail(fmt::format("legend '{}': {}", key, state.error()));
      entry = *state;
    }
    std::size_t pos = 0;
    // Only the key's first character counts, so keys "ab" and "a" land on the same entry and the
    // one read later wins.
    out.insert_or_assign(unicode::next(key, pos), entry);
  }
  // Defaults apply only to characters the legend leaves out: '.' places state 0, while ' ' and '?'
  // keep the position.
  out.try_emplace(U'.', block::StateId{0});
  out.try_emplace(U' ', std::nullopt);
  out.try_emplace(U'?', std::nullopt);
  return out;
}

}  // namespace

const def::Record<RawLayer>& RawLayer::record() {
  // Built once, on the first call, and shared by every later read.
  static const auto record = def::Record<RawLayer>("RawLayer").required("rows", &RawLayer::rows);
  return record;
}

const def::Record<StructureEntity>& StructureEntity::record() {
  static const auto record = def::Record<StructureEntity>("StructureEntity")
                                 .required("kind", &StructureEntity::kind)
                                 .required("pos", &StructureEntity::pos)
                                 .field("data", &StructureEntity::data);
  return record;
}

const def::Record<RawStructure>& RawStructure::record() {
  static const auto record = def::Record<RawStructure>("RawStructure")
                                 .required("title", &RawStructure::title)
                                 .field("tags", &RawStructure::tags)
                                 .field("ground", &RawStructure::ground)
                                 .field("legend", &RawStructure::legend)
                                 .field("layer", &RawStructure::layer)
                                 .field("entity", &RawStructure::entity);
  return record;
}

Result<RawStructure> RawStructure::deserialize(const def::Document& document) { return record().read(document); }

Result<Structure> RawStructure::build(std::string_view name, const StateParser& parse_state) const {
  Result<Legend> legend = read_legend(this->legend, parse_state);
  if (!legend) return fail(std::move(legend).error());
  if (layer.empty()) return fail(std::string("no layers"));

  // Every layer has as many rows as the first, every row as many characters
  // as the first row.
  const std::size_t rows = layer[0].rows.size();
  // Width is counted in code points, not bytes; if the first layer has no rows it is 0 and every
  // other layer must have none either.
  const std::size_t width = rows == 0 ? 0 : unicode::decode(layer[0].rows[0]).size();
  Structure out;
  for (std::size_t y = 0; y < layer.size(); ++y) {
    const std::vector<std::string>& layer_rows = layer[y].rows;
    if (layer_rows.size() != rows) return fail(fmt::format("layer {}: {} rows, expected {}", y, layer_rows.size(), rows));
    for (std::size_t z = 0; z < rows; ++z) {
      const std::u32string row = unicode::decode(layer_rows[z]);
      if (row.size() != width) {
        return fail(fmt::format("layer {} row {}: width {}, expected {}", y, z, row.size(), width));
      }
      for (std::size_t x = 0; x < width; ++x) {
        // A character missing from the legend fails the whole build, and the blocks gathered so
        // far are dropped with out.
        const auto entry = legend->find(row[x]);
        if (entry == legend->end()) {
          return fail(fmt::format("layer {} row {}: '{}' not in legend", y, z, unicode::encode(row[x])));
        }
        // A kept position places nothing, so it is simply absent from blocks.
        if (!entry->second) continue;
        const Position at{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)};
        out.blocks.emplace_back(at, *entry->second);
      }
    }
  }
  out.name = name;
  out.title = title;
  out.tags = tags;
  out.entities = entity;
  // Ordered x, y, z: three layers of four rows of five characters give {5, 3, 4}.
  out.size = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(layer.size()),
              static_cast<std::int32_t>(rows)};
  out.ground = ground;
  return out;
}

}  // namespace kv_core::structure
