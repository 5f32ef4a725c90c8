#pragma once

// The game's title screen, shown out of a world when nothing else is.

#include "kv_ui/screen.hpp"
#include "kv_ui/wall_time.hpp"

#include <memory>

namespace kv_ui::menus::title {

class TitleScreen final : public screen::Screen {
 public:
  // `now` picks the splash line.
  static std::unique_ptr<screen::Screen> make(WallTime now);

  void run(cx::Cx& cx) override;
};

}  // namespace kv_ui::menus::title
