#pragma once

// The game's title screen, the bottom of the stack out of a world: the logo,
// a splash line and the menu that opens every other screen. It also shows the
// host's two notices out of a world: the loading panel while a world is being
// joined, and a status text (such as why a connection ended) until the player
// dismisses it.

#include "kv_ui/screen.hpp"
#include "kv_ui/wall_time.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kv_ui::menus::title {

// The splash line for a screen made at `now`.
std::string_view splash_line(WallTime now);

class TitleScreen final : public screen::Screen {
 public:
  // `now` picks the splash line.
  explicit TitleScreen(WallTime now) : splash_(splash_line(now)) {}
  static std::unique_ptr<screen::Screen> make(WallTime now) { return std::make_unique<TitleScreen>(now); }

  void run(cx::Cx& cx) override;
  // Dismisses the status text shown; never closes the title.
  void back(cx::Cx& cx) override;

 private:
  void loading(cx::Cx& cx);
  void status_notice(cx::Cx& cx, std::string_view status);
  void menu(cx::Cx& cx);
  // The status text to show in this pass, if any.
  std::optional<std::string_view> shown_status(const cx::Cx& cx) const;

  std::optional<std::string> dismissed_;  // the status text the player last dismissed
  std::string_view splash_;
  bool version_seen_ = false;
};

}  // namespace kv_ui::menus::title
