#pragma once

// "Controller Layout": what each control of a game controller does, read
// only; face buttons and triggers are shown with the font's button glyphs.

#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <string>
#include <string_view>

namespace kv_ui::menus::options::pad {

// The control as shown: "A" as the A button's glyph, "Menu" as the glyph
// and the word; the sticks and the D-pad as written.
std::string pad_control_label(std::string_view control);

class PadLayout final : public screen::Screen {
 public:
  explicit PadLayout(bool in_world) : in_world_(in_world) {}

  void run(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = in_world_}; }

 private:
  widgets::scroll::Scroll scroll_;
  bool in_world_;
};

}  // namespace kv_ui::menus::options::pad
