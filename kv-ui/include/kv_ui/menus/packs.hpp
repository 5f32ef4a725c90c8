#pragma once

// "Texture Packs": the Installed tab switches the installed packs on and off
// and orders the ones switched on (the options' `packs`, front first); the
// Get More tab lists the packs the game's web service offers, from the host's
// pack shelf, with their install, update, refresh and remove buttons and the
// running download. The screen never touches files or the network: it reads
// the view and the shelf and queues requests for the host.

#include "kv_ui/cx.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv_ui::menus::packs {

enum class Tab : std::uint8_t { installed = 0, get_more = 1 };

// A button drawn "on" when `selected`, its label highlighted then too; a
// button out of view is only a focus stop.
cx::Response select_button(cx::Cx& cx, cx::WidgetId id, cx::Rect rect, bool selected, std::string_view label);
// The picture of the pack `name` (a file name, an id or "@" + an id) at the
// left of `row`; nothing when the registry lacks it.
void pack_icon(cx::Cx& cx, cx::Rect row, std::string_view name);
// The picture pack_icon draws for `name`.
std::string_view pack_picture(std::string_view name);
// Swaps `name` with the switched-on pack shown `step` (-1 or +1) rows from
// it; switched-off names in `enabled` keep their places. Does nothing when
// either is missing.
void move_enabled(std::vector<std::string>& enabled, std::span<const std::string_view> shown, std::string_view name,
                  int step);
// Switches `name` off (every entry of it) or on (at the front).
void toggle_enabled(std::vector<std::string>& enabled, std::string_view name);
// "12 KB" below 1 MiB (at least 1), else "1.5 MB".
std::string size_text(std::uint64_t bytes);

class PacksScreen final : public screen::Screen {
 public:
  explicit PacksScreen(bool in_world) : in_world_(in_world) {}

  void run(cx::Cx& cx) override;
  // Applies a changed choice of packs, then closes.
  void back(cx::Cx& cx) override;
  screen::ScreenFlags flags() const override { return {.in_world = in_world_}; }

 private:
  void tabs(cx::Cx& cx, cx::Rect& body);
  void installed(cx::Cx& cx, cx::Rect body);
  void get_more(cx::Cx& cx, cx::Rect body);

  widgets::scroll::Scroll scroll_;
  bool in_world_;
  Tab tab_ = Tab::installed;
  bool listed_ = false;   // the content was asked for
  bool changed_ = false;  // the packs switched on, or their order, changed
};

}  // namespace kv_ui::menus::packs
