#pragma once

// The 2-D output of one frame, and the UI's input event.
//
// A DrawList is the frame's paint records in painting order: the UI appends
// them while it runs the top screen and the renderer's interface pass draws
// them one after the other, each over the ones before. The list itself does no
// drawing, sorting, clipping or merging.
//
// Positions and sizes are in GUI pixels, the origin at the window's top-left
// corner, x to the right and y downwards.

#include "kv_core/block.hpp"
#include "kv_core/color.hpp"
#include "kv_core/item.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kv_core::ui2d {

struct Rect {
  float x = 0;  // top-left corner
  float y = 0;
  float w = 0;
  float h = 0;

  friend bool operator==(const Rect&, const Rect&) = default;
};

// One paint record.
struct Paint {
  // The rectangle in one colour.
  struct Fill {
    Rect rect;
    Color color;
  };
  // The rectangle shaded from the top colour at its top edge to the bottom
  // colour at its bottom edge.
  struct Gradient {
    Rect rect;
    Color top;
    Color bottom;
  };
  // An interface picture by name, stretched over `rect` and multiplied by
  // `tint`; with `source`, only that part of it (in the picture's own pixels).
  // A name fixed for the program's life is kept without a copy.
  struct Image {
    std::variant<std::string_view, std::string> name;
    Rect rect;
    std::optional<Rect> source;
    Color tint = Color::rgba(255, 255, 255);

    std::string_view name_text() const {
      return std::visit([](const auto& text) { return std::string_view(text); }, name);
    }
  };
  // A picture of the registry's texture set, stretched over `rect`.
  struct Texture {
    Rect rect;
    Color tint = Color::rgba(255, 255, 255);
    block::TextureId texture = 0;
  };
  // An item as it shows in a slot; `data` is the stack's item data.
  struct Item {
    std::optional<std::string> data;
    Rect rect;
    item::ItemId item = 0;
  };
  // One line of text in the bitmap font, in English: the drawer translates it.
  // `position` is the top-left corner of the first character cell. In a list
  // the characters lie in the list's own storage: a list copies them when the
  // paint is added (see DrawList).
  struct Text {
    std::string_view text;
    std::array<float, 2> position{};
    Color color = Color::rgba(255, 255, 255);
    float scale = 1;
    bool shadow = false;
  };
  // A small figure of a creature, or of the player when `creature` is none,
  // turned by yaw and pitch in degrees.
  struct Figure {
    std::optional<std::uint16_t> creature;
    std::optional<item::ItemId> held;
    std::uint64_t worn = 0;  // item ids on head, chest, legs and feet, 16 bits each, head lowest
    Rect rect;
    float yaw = 0;
    float pitch = 0;
    std::uint8_t variant = 0;  // of the creature
    std::uint8_t skin = 0;     // of the player: 255 their own picture, 254 their own body shape, else a built-in skin
  };
  // Every later record is clipped to `rect` (none: the whole window) until
  // the next Clip, which replaces it.
  struct Clip {
    std::optional<Rect> rect;
  };

  using Kind = std::variant<Fill, Gradient, Image, Texture, Item, Text, Figure, Clip>;
  Kind kind;

  template <class K>
  requires std::is_constructible_v<Kind, K&&> Paint(K&& paint) : kind(std::forward<K>(paint)) {}
};

// The list owns the characters of its text paints: they are copied into
// blocks that are kept when the list is cleared, so a list reused frame after
// frame stops allocating once it has seen its largest frame. Paints are added
// only through the list, so every text paint in it reads its own storage.
// Moving a list keeps its texts valid; copying is not allowed.
class DrawList {
 public:
  DrawList() = default;
  DrawList(DrawList&&) = default;
  DrawList& operator=(DrawList&&) = default;

  // The paints in painting order.
  std::span<const Paint> paints() const { return paints_; }

  // A Text paint's characters are copied into the list.
  void push(Paint paint);
  void fill(Rect rect, Color color) { paints_.emplace_back(Paint::Fill{rect, color}); }
  void clip(std::optional<Rect> rect) { paints_.emplace_back(Paint::Clip{rect}); }
  void item(item::ItemId item, Rect rect) { paints_.emplace_back(Paint::Item{std::nullopt, rect, item}); }
  void text(Paint::Text text) { push(std::move(text)); }
  // Appends `text` with `size` characters of the list's storage in place of
  // its own, and gives them to the caller to write before the list is drawn.
  std::span<char> text_in_place(Paint::Text text, std::size_t size) {
    const std::span<char> room = text_room(size);
    text.text = {room.data(), room.size()};
    paints_.emplace_back(text);
    return room;
  }

  // Room for `size` characters that live as long as the list's current
  // frame, for a caller that puts a text together in place.
  std::span<char> text_room(std::size_t size);
  // A copy of `text` in the list's storage.
  std::string_view keep(std::string_view text);

  // Empties the list and rewinds its text storage, keeping the memory of both.
  void clear();

 private:
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };
  std::vector<Paint> paints_;
  std::vector<Block> blocks_;
  std::size_t block_ = 0;  // the block being filled
  std::size_t used_ = 0;   // bytes of it handed out
};

// A key the UI reacts to.
struct UiKey {
  enum Code : std::uint8_t {
    Escape,
    Enter,
    Backspace,
    Delete,
    Tab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Char,  // `character`
    F,     // function key `f`, 1 to 12
  };

  Code code = Escape;
  char32_t character = 0;
  std::uint8_t f = 0;

  friend bool operator==(const UiKey&, const UiKey&) = default;
};

// One input event for the UI. Positions are in GUI pixels; pointer id 0 is
// the mouse, other ids are touches.
struct UiEvent {
  struct PointerDown {
    std::uint8_t button = 0;  // 0 left, 1 right, 2 middle
    bool touch = false;
    std::array<float, 2> position{};
    std::uint64_t pointer = 0;
  };
  struct PointerMove {
    bool touch = false;
    std::array<float, 2> position{};
    std::uint64_t pointer = 0;
  };
  struct PointerUp {
    std::uint8_t button = 0;
    bool touch = false;
    std::array<float, 2> position{};
    std::uint64_t pointer = 0;
  };
  struct PointerCancel {
    std::uint64_t pointer = 0;
  };
  struct Wheel {
    std::array<float, 2> position{};
    float lines = 0;  // vertical, in lines
  };
  struct Key {
    bool pressed = false;
    bool shift = false;
    bool command = false;
    bool repeat = false;
    UiKey key;
  };
  // Committed text, at most 2048 characters.
  struct Text {
    std::string text;
  };
  // Input-method composition in progress; an empty text ends it.
  struct Preedit {
    std::string text;
  };
  // 0 to 3 move the focus up, down, left and right; 4 and 8 activate; 5 and
  // 9 go back; 6 and 7 page tab strips.
  struct PadButton {
    std::uint8_t button = 0;
  };

  using Kind = std::variant<PointerDown, PointerMove, PointerUp, PointerCancel, Wheel, Key, Text, Preedit, PadButton>;
  Kind kind;

  template <class K>
  requires std::is_constructible_v<Kind, K&&> UiEvent(K&& event) : kind(std::forward<K>(event)) {}
};

}  // namespace kv_core::ui2d
