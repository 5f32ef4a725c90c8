#include "kv_render/entity/things.hpp"

namespace kv_render::entity {

void draw_things(paint::Painter&, const paint::EntityEntry&, const motion::State&, std::span<const paint::EntityEntry>) {}

}  // namespace kv_render::entity
