#pragma once

// Block models: boxes ("elements") with up to six textured faces each, read
// one per file from a data folder's `models`, and resolved for each block that
// uses one with that block's own texture names.

#include "kv_core/block.hpp"
#include "kv_core/definition.hpp"
#include "kv_core/result.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::model {

// Min x, y, z, max x, y, z, in sixteenths of a block.
using Box = std::array<float, 6>;

struct ElementFace {
  std::array<float, 4> uv{};  // first u, first v, second u, second v, in texture pixels
  block::TextureId texture = 0;
};

struct ElementRotation {
  std::uint8_t axis = 0;  // 0 x, 1 y, 2 z
  float angle = 0;        // degrees
  std::array<float, 3> origin{8, 8, 8};
};

struct Element {
  std::array<float, 3> from{};
  std::array<float, 3> to{};
  std::array<std::optional<ElementFace>, 6> faces;  // down, up, north, south, west, east
  std::optional<ElementRotation> rotation;
  bool glow = false;
};

// A model resolved for one block.
struct Model {
  std::vector<Element> elements;
};

struct RawRotation {
  std::string axis;
  float angle = 0;
  std::optional<std::array<float, 3>> origin;

  static const definition::Record<RawRotation>& record();
};

struct RawElement {
  std::array<float, 3> from{};
  std::array<float, 3> to{};
  std::optional<std::string> tex;
  definition::TextTable faces;
  std::optional<RawRotation> rotate;
  std::map<std::string, std::array<float, 4>, std::less<>> uv;
  bool glow = false;

  static const definition::Record<RawElement>& record();
};

// One model file as written.
struct RawModel {
  // A texture name to its id; may record warnings of its own.
  using TextureLookup = std::function<block::TextureId(std::string_view name)>;

  definition::TextTable textures;
  std::vector<RawElement> element;
  std::vector<Box> collision;

  static const definition::Record<RawModel>& record();

  // Reads a parsed model file.
  static Result<RawModel> deserialize(const definition::Document& document);

  // The model's elements with texture ids. `textures` maps the model's
  // texture references to names before the model's own table does.
  Result<Model> resolve(const definition::TextTable& textures, const TextureLookup& lookup) const;

  // The collision boxes of a block drawn with the model.
  std::vector<Box> bounds() const;
};

}  // namespace kv_core::model
