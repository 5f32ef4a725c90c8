#pragma once

// The text panels of the heads-up display: recent chat, the player list, the
// detail lines and the score panel. Each reads the view's world rows and
// draws; none keeps state.

#include "kv_ui/hud/records.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::font {
class Font;
}
namespace kv_ui::cx {
class Cx;
}

namespace kv_ui::hud {

// Chat messages wrapped to the panel, kept while their text, the width and
// the language stay the same, so that a steady chat wraps nothing.
class ChatWrap {
 public:
  // The lines of a message wrapped to `width`; they stay where they are
  // until forget_unused, however many messages are wrapped meanwhile.
  std::span<const std::string> lines(const kv_core::font::Font& font, std::string_view text, std::int32_t width);
  // Drops the messages not asked for since the last call.
  void forget_unused();

 private:
  struct Wrapped {
    std::string text;
    std::int32_t width = 0;
    std::vector<std::string> lines;
    bool used = true;
  };
  std::vector<Wrapped> wrapped_;
  std::uint64_t catalog_ = 0;
};

// The chat of the last ten seconds, at most ten lines stacked upwards from
// `bottom` (at the top left under the detail lines on touch).
void chat_lines(cx::Cx& cx, ChatWrap& wrap, float bottom);

// A player's name as the player list shows it: with their game mode unless
// creative, kept for the frame.
std::string_view player_name(cx::Cx& cx, const PlayerEntry& player);
// The player list in the top middle, when the world asks for the first 60.
void player_list(cx::Cx& cx);

// The detail lines in two columns at the top left and right.
void details(cx::Cx& cx);

// The present ones of up to two lines, in order.
struct MessageLines {
  std::array<std::string_view, 2> lines{};
  std::size_t count = 0;

  std::span<const std::string_view> shown() const { return std::span(lines).first(count); }
};
MessageLines message_lines(std::optional<std::string_view> first, std::optional<std::string_view> second);
// Up to two lines centred on `centre`, the first white, from the height `top`.
void centred_lines(cx::Cx& cx, float centre, float top, std::span<const std::string_view> lines);

// The score panel: the side list of named scores, and the header of team
// scores, clock, goal and feed, read from the side lines' directives.
void scoreboard(cx::Cx& cx);

}  // namespace kv_ui::hud
