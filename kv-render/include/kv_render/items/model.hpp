#pragma once

// An item model: the faces of an item in three dimensions, built once and
// shared by the cache and every holder. Block models (a block state meshed
// alone, or a list of boxes) are refitted into one block's size; sprites and
// the empty model are drawn as they are.
//
//   model->emit_as(batch, material, place * model->fit(), style);

#include "kv_render/dynamic.hpp"
#include "kv_render/items/quad.hpp"

#include <glm/mat4x4.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace kv_render::items {

struct ItemModel {
  std::vector<ItemQuad> quads{};  // in emission order
  std::uint8_t block = 0;       // 1: made from a block state or from boxes
  std::uint8_t blended = 0;     // 1: some face needs alpha blending

  // Scales and centres a block model into one block's size; the identity
  // for any other model, and for one without positive extent.
  glm::mat4 fit() const;

  // Appends every quad under `matrix`, shaded by its turned normal (top 1.0,
  // bottom 0.5, x sides 0.6, z sides 0.8), coloured and lit by `style`;
  // always from the block texture layers, whatever the style's texture.
  void emit_as(dynamic::Batch& batch, dynamic::Material material, const glm::mat4& matrix,
               const dynamic::Style& style) const;

  // A block model of six faces per box (minimum x, y, z, maximum x, y, z in
  // sixteenths of a block), each box where it stands, all in one texture.
  static ItemModel from_boxes(std::span<const std::array<float, 6>> boxes, std::uint16_t layer,
                              std::array<std::uint8_t, 3> colour);
};

using ModelRef = std::shared_ptr<const ItemModel>;

// The one shared model with no quads and both flags 0.
const ModelRef& empty_model();

}  // namespace kv_render::items
