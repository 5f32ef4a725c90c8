#include "kv_ui/screens/death.hpp"

namespace kv_ui::screens::death {

void DeathScreen::run(cx::Cx&) {}

}  // namespace kv_ui::screens::death
