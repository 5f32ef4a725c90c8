#include "kv_ui/hud.hpp"

namespace kv_ui::hud {

void draw(HudState&, cx::Cx&, Mode) {}

}  // namespace kv_ui::hud
