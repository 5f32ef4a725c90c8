// Boxes given for one orientation and turned or placed into the state's own.

#include "kv_core/shapes.hpp"

namespace kv_core::shapes {
namespace {

using block::Prop;

// A quarter turn clockwise seen from above, carrying the north side of the
// cell to the east side.
ShapeBox turned_once(ShapeBox box) {
  return {{1 - box.max.z, box.min.y, box.min.x}, {1 - box.min.z, box.max.y, box.max.x}};
}

// Turned from facing north to the horizontal facing value `facing`: east
// once, south twice, west three times.
ShapeBox turned_to(ShapeBox box, std::uint8_t facing) {
  for (int turns = (facing ^ 2) & 3; turns > 0; --turns) box = turned_once(box);
  return box;
}

ShapeBox upside_down(ShapeBox box) {
  return {{box.min.x, 1 - box.max.y, box.min.z}, {box.max.x, 1 - box.min.y, box.max.z}};
}

// The axis a face lies across: y for down and up, z for north and south, x
// for west and east.
int axis_of(Face face) {
  constexpr int axes[3] = {1, 2, 0};
  return axes[face.index() / 2];
}

}  // namespace

ShapeBox turn_to_facing(const Block& block, StateId state, ShapeBox box) {
  return turned_to(box, block.get(state, Prop::facing));
}

ShapeBox place_on_face(const Block& block, StateId state, ShapeBox floor, ShapeBox wall) {
  switch (block.get(state, Prop::face)) {
    case 1:
      return turn_to_facing(block, state, wall);
    case 2:
      return upside_down(turn_to_facing(block, state, floor));
    default:
      return turn_to_facing(block, state, floor);
  }
}

BoxList model_boxes(const Block& block, StateId state) {
  const bool turns = block.has_prop(Prop::facing);
  BoxList boxes;
  for (const auto& [x0, y0, z0, x1, y1, z1] : block.model_boxes) {
    const ShapeBox box = sixteenths(x0, y0, z0, x1, y1, z1);
    boxes.push_back(turns ? turn_to_facing(block, state, box) : box);
  }
  return boxes;
}

ShapeBox piston_base_box(Face face) { return piston_head_box(face, 4, 16, 0); }

ShapeBox piston_head_box(Face face, float near, float far, float inset) {
  glm::vec3 min(inset);
  glm::vec3 max(16 - inset);
  const int axis = axis_of(face);
  // Down, north and west are the faces on the low side of their axis.
  const bool low_side = face.index() % 2 == 0;
  min[axis] = low_side ? near : 16 - far;
  max[axis] = low_side ? far : 16 - near;
  return {min / 16.0f, max / 16.0f};
}

}  // namespace kv_core::shapes
