#include "kv_ui/hud.hpp"

namespace kv_ui::hud {

void draw(HudState&, cx::Cx&, std::uint32_t) {}

}  // namespace kv_ui::hud
