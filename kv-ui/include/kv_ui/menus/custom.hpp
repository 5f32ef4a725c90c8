#pragma once

// The "Mods" and "Shaders" screens: the mods the host found, each switched on
// or off with its problems shown, and the shader programs with "None" to pick
// one from. Both edit the options at once; switched mods are applied to the
// running game (a content reload) only when the screen is left. Of the kind
// "texture packs" the screen hands over to the packs screen straight away.

#include "kv_ui/cx.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv_ui::menus::custom {

enum class Kind : std::uint8_t { texture_packs = 0, mods = 1, shaders = 2 };

// The two lines of a mod row in `row`, fitted to end before `right`; the
// second in the problem colour when `problem` is set.
void mod_row_text(cx::Cx& cx, cx::Rect row, std::string_view first, std::string_view second, bool problem, float right);
// One shader program as a button, drawn "on" when `chosen`; a chosen program
// that could not start (`note`) reads in the problem colour.
cx::Response shader_row(cx::Cx& cx, cx::WidgetId id, cx::Rect row, bool chosen, std::string_view label,
                        const std::optional<std::string>& note);

// The problem text that belongs to the mod `id`: the first that names its
// folder ("/mods/{id}/") or begins with "{id}:".
std::optional<std::string_view> problem_of(std::span<const std::string> problems, std::string_view id);
// A shader program's file name without every trailing ".wgsl".
std::string_view shader_label(std::string_view file);

class CustomScreen final : public screen::Screen {
 public:
  CustomScreen(bool in_world, Kind kind) : in_world_(in_world), kind_(kind) {}

  void run(cx::Cx& cx) override;
  // Applies switched mods, then closes.
  void back(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = in_world_}; }

 private:
  void mods(cx::Cx& cx, cx::Rect body);
  void shaders(cx::Cx& cx, cx::Rect body);

  widgets::scroll::Scroll scroll_;
  bool in_world_;
  bool listed_ = false;   // the content was asked for
  bool changed_ = false;  // a mod was switched since the screen opened or last applied
  Kind kind_;
};

}  // namespace kv_ui::menus::custom
