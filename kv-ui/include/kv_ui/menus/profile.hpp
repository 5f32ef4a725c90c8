#pragma once

// "Your Character": the player's name, outfit, skin, arms and model beside a
// figure of the player that a drag turns. The skins and models are the ones
// the host lists in the view's installed content, asked for again when the
// screen opens; every change is made in the options at once.

#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <optional>

namespace kv_ui::menus::options::profile {

class Profile final : public screen::Screen {
 public:
  explicit Profile(bool in_world) : in_world_(in_world) {}

  void run(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = in_world_}; }

 private:
  void turn_figure(cx::Cx& cx, kv_core::ui2d::Rect box);
  void name_row(cx::Cx& cx, kv_core::ui2d::Rect row);

  std::optional<widgets::text_field::TextField> name_field_;  // made on the first pass
  float yaw_ = 20;                                            // degrees
  float drag_x_ = 0;                                          // the turning pointer's last x
  bool dragging_ = false;
  bool in_world_;
  bool listed_ = false;  // the content was asked for
};

}  // namespace kv_ui::menus::options::profile
