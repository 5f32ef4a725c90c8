#pragma once

// The shape emitters the dispatch calls, and its two passes over the quads
// an emitter added.

#include "kv_render/mesh/shapes.hpp"

namespace kv_core::block {
struct Block;
}

namespace kv_render::mesh::shapes {

// Whether the block's quads are built afresh at their place in every mesh:
// shapes that read their neighbours or their block entity. Woven designs
// (shape "woven" whatever its tags, and woven blocks of any shape) read the
// entity: a cached copy would show whichever design met the state first.
// Every other shape is built once per state, away from its neighbours.
bool rebuilt(const kv_core::block::Block& block);

// Sets each quad's light face from its normal and keeps a cull face only for
// a one-sided quad inside the cell that lies on its face.
void face_pass(std::span<quad::Quad> quads);
// Stamps the block's tint on untinted quads; with an overlay, only on quads
// lit from above and overlay quads.
void tint_pass(std::span<quad::Quad> quads, const kv_core::block::Block& block);

// The bit of one face in a box style's face mask.
constexpr std::uint8_t face_bit(int face) { return static_cast<std::uint8_t>(1u << face); }

void slab(const ShapeContext& context, std::vector<quad::Quad>& quads);

namespace cubes {
void cube(const ShapeContext& context, std::vector<quad::Quad>& quads);
void default_box(const ShapeContext& context, std::vector<quad::Quad>& quads);
void stairs(const ShapeContext& context, std::vector<quad::Quad>& quads);
void piston(const ShapeContext& context, std::vector<quad::Quad>& quads);
void piston_head(const ShapeContext& context, std::vector<quad::Quad>& quads);
void hopper(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace cubes

namespace joined {
void fence(const ShapeContext& context, std::vector<quad::Quad>& quads);
void fence_gate(const ShapeContext& context, std::vector<quad::Quad>& quads);
void wall(const ShapeContext& context, std::vector<quad::Quad>& quads);
void pane(const ShapeContext& context, std::vector<quad::Quad>& quads);
}  // namespace joined

}  // namespace kv_render::mesh::shapes
