#pragma once

// Who made the game and whose work it uses, scrolling by itself until the
// player takes over.

#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace kv_ui::menus::credits {

// A row of the credits.
struct Line {
  enum Kind : std::uint64_t { title = 0, heading = 1, text = 2 };
  Kind kind = text;
  std::string_view content;
};

// Every row, in order.
std::span<const Line> lines();

class Credits final : public screen::Screen {
 public:
  void run(cx::Cx& cx) override;

  const widgets::scroll::Scroll& scroll() const { return scroll_; }

 private:
  widgets::scroll::Scroll scroll_;
  float auto_offset_ = 0;  // where the automatic scrolling has come to
  bool stopped_ = false;   // the player took over the scrolling
};

}  // namespace kv_ui::menus::credits
