#pragma once

// The list of saved worlds, opened by Singleplayer: one row per world the
// host lists, one of them selected, and the buttons that play, create,
// import, edit, duplicate and delete worlds. It reads the worlds from the
// view only and asks the host for every change.

#include "kv_core/ui2d.hpp"
#include "kv_ui/menus/records.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace kv_ui::menus::worlds {

// "12 KB", "1.5 MB", "3.0 GB": kilobytes rounded up below 1 MB, else one decimal.
std::string size_text(std::uint64_t bytes);

// The world's line under its name, translated: when it was played (against
// `now`, seconds since 1970), its mode, its kind and its size.
std::string summary(const SavedWorld& world, std::uint64_t now);

// The name a new world is offered: "New World", or "New World 2", "New World 3"...
// when the listed worlds already use it.
std::string proposed_name(std::span<const SavedWorld> worlds);

class WorldList final : public screen::Screen {
 public:
  void run(cx::Cx& cx) override;

  const std::optional<std::string>& selected() const { return selected_; }

 private:
  // Draws the rows; gives the id of the world to play, if a row asked for it.
  std::optional<std::string> rows(cx::Cx& cx, kv_core::ui2d::Rect rect);
  void act(cx::Cx& cx, std::uint8_t action, const SavedWorld* world);

  widgets::scroll::Scroll scroll_;
  std::optional<std::string> selected_;                  // a world's id
  std::optional<std::pair<std::string, double>> last_click_;  // a world's id and the view's clock then
};

}  // namespace kv_ui::menus::worlds
