#include "kv_ui/menus/title.hpp"

namespace kv_ui::menus::title {

std::unique_ptr<screen::Screen> TitleScreen::make(WallTime) { return std::make_unique<TitleScreen>(); }

void TitleScreen::run(cx::Cx&) {}

}  // namespace kv_ui::menus::title
