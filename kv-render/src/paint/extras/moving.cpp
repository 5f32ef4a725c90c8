#include "kinds.hpp"
#include "kv_core/block.hpp"
#include "kv_core/blockentity.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/world.hpp"
#include "kv_render/items/model.hpp"
#include "kv_render/items/models.hpp"
#include "kv_render/mesh/mesher.hpp"
#include "kv_render/paint/painter.hpp"
#include "kv_render/paint_math.hpp"

#include <glm/ext/matrix_transform.hpp>

#include <cmath>
#include <variant>

namespace kv_render::paint::section_extras {
namespace {

using kv_core::block::Prop;
using kv_core::block::StateId;

// Culled and blended, depth written: a moving block with see-through faces.
constexpr dynamic::Material blended_block{1, 1, 0};

// The state meshed alone with its centre at `centre`.
void draw_block(Painter& painter, StateId state, const glm::dvec3& centre, const dynamic::Style& style) {
  const items::ModelRef model = painter.item_models->state(*painter.mesher, state);
  if (!model) return;
  const glm::mat4 place = glm::translate(glm::mat4(1), relative(centre, painter.eye->position));
  model->emit_as(*painter.things, model->blended ? blended_block : dynamic::Material{}, place, style);
}

// The piston head matching an extending piston: its facing, and sticky when
// the piston is.
StateId head_of(const kv_core::registry::Registry& registry, const kv_core::block::Block& piston, StateId state) {
  const StateId head_state = registry.state("piston_head");
  const kv_core::block::Block& head = registry.block_of(head_state);
  const StateId faced = head.with(head_state, Prop::facing6, piston.get(state, Prop::facing6));
  return head.with(faced, Prop::mode, piston.name == "sticky_piston" ? 1 : 0);
}

}  // namespace

void draw_moving(Painter& painter, std::span<const mesh::extras::Moving> moving) {
  const kv_core::registry::Registry& registry = painter.mesher->registry();
  const bool has_head = registry.block_id("piston_head").has_value();
  const double fraction = painter.clock - std::trunc(painter.clock);

  for (const mesh::extras::Moving& part : moving) {
    if (part.state >= registry.state_block.size()) continue;
    const kv_core::blockentity::BlockEntity* entity = painter.world->block_entity(part.pos);
    const auto* motion = entity ? std::get_if<kv_core::blockentity::MovingPart>(entity) : nullptr;
    if (motion == nullptr) continue;

    // Two ticks from one cell to the next; NaN (a broken clock) counts as the start.
    const float t = clamp_low(static_cast<float>((fraction + motion->progress) / 2), 0, 1);
    const glm::dvec3 direction(kv_core::math::neighbour({0, 0, 0}, kv_core::math::Face::from_index(part.direction)));
    const glm::dvec3 centre = glm::dvec3(part.pos) + 0.5;
    const dynamic::Style style{{}, kv_core::Color::rgba(255, 255, 255), part.sky, part.block, 0};

    const kv_core::block::Block& block = registry.block_of(part.state);
    if ((part.extending & 1) && block.shape.kind == kv_core::block::ShapeKind::piston &&
        block.has_prop(Prop::extended)) {
      // The base stays in its cell; the head comes out of it into the cell in front.
      draw_block(painter, block.with(part.state, Prop::extended, 1), centre, style);
      if (has_head) draw_block(painter, head_of(registry, block, part.state), centre + direction * double{t}, style);
    } else {
      // A pushed or pulled block, arriving in its own cell from one block back.
      draw_block(painter, part.state, centre - direction * double{1 - t}, style);
    }
  }
}

}  // namespace kv_render::paint::section_extras
