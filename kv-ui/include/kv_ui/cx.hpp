#pragma once

// The context of one pass of a screen. The Ui builds one to draw the frame
// (no event) and one for every input event, and every widget is one call on
// it that both paints and answers the pass's event, so one piece of screen
// code serves drawing and input alike:
//
//   void run(kv_ui::cx::Cx& cx) override {
//     cx.panel(area);
//     if (cx.button(play_id, {x, y, 200, 20}, "Play")) start();
//   }
//
// Widget ids are chosen by the caller and must name the same widget in every
// pass: presses and the focus refer to them.

#include "kv_core/ui2d.hpp"
#include "kv_ui/game_view.hpp"
#include "kv_ui/shared.hpp"
#include "kv_ui/state.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::font {
class Font;
}
namespace kv_core::options {
struct Options;
}

namespace kv_ui::cx {

using kv_core::ui2d::Rect;
using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;
using state::WidgetId;

// The id of part `index` of widget `parent` (the tabs of a strip).
WidgetId widget_id(WidgetId parent, std::uint64_t index);

namespace source {
inline constexpr std::uint8_t mouse = 0, touch = 1, pad = 2, key = 3;
}

struct Activation {
  bool shift = false;
  std::uint8_t source = source::mouse;
  std::uint8_t button = 0;  // 0 primary, 1 secondary, 2 middle

  friend bool operator==(const Activation&, const Activation&) = default;
};

// What a widget's hit test found in this pass.
struct Response {
  bool hovered = false;       // under the mouse, inside the clip
  bool held = false;          // pressed and the pointer still on it
  bool focused = false;       // has the focus, and focus is being shown
  bool long_pressed = false;  // the finger pressing it was held still
  std::optional<Activation> activation;

  bool clicked() const { return activation && activation->button == 0; }
};

struct Tooltip {
  std::vector<std::string> lines;
  Rect anchor;
  bool follows_pointer = false;  // else placed above (or below) the anchor
};

class Cx;

// Clips everything drawn and hit-tested to a rectangle inside the clip in
// force, until it ends; see Cx::clip_to.
class [[nodiscard]] ClipScope {
 public:
  ClipScope(Cx& cx, Rect rect);
  ~ClipScope();
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  Cx& cx_;
  std::optional<Rect> outer_;
};

class Cx {
 public:
  Cx(const GameView& view, kv_core::options::Options& options, const kv_core::font::Font& font,
     kv_core::ui2d::DrawList& out, state::UiState& ui, Shared& shared, std::vector<state::FocusItem>& focus_items,
     const UiEvent* event, float dt);

  const GameView& view;
  kv_core::options::Options& options;
  const kv_core::font::Font& font;
  kv_core::ui2d::DrawList& out;
  state::UiState& ui;
  Shared& shared;
  std::optional<WidgetId> group;  // given to the focus items registered now
  std::vector<state::FocusItem>& focus_items;
  std::optional<Tooltip> pending_tooltip;  // painted after the pass
  std::optional<Rect> clip;
  float dt = 0;  // seconds since the last frame when drawing, 0 for events
  bool consumed = false;

  // The pass's event; none when drawing or once a widget has taken it.
  const UiEvent* event() const { return consumed ? nullptr : event_; }
  // The event is a press (not a repeat) of `key`; it is not taken.
  bool key(UiKey key) const;
  // The point lies inside the clip in force (everywhere without one).
  bool in_clip(std::array<float, 2> point) const;

  void send(UiAction action) { shared.actions.push_back(std::move(action)); }
  void action(UiAction action) { send(std::move(action)); }
  void sound(std::string_view name) { send({UiActionKind::Sound, name}); }
  // The click sound, and a vibration when touch or pad is in use and allowed.
  void click_feedback();

  // The hit test of a widget that takes no focus of its own.
  Response region(WidgetId id, Rect rect);
  // Registers a focus item, then hit-tests as region.
  Response interact(WidgetId id, Rect rect);
  // Registers a focus item without hit-testing it.
  void add_focus_item(WidgetId id, Rect rect, bool keeps_left_right);

  template <class T>
  T& memory() {
    return shared.memory.get<T>();
  }

  // Clips to `rect` (within the clip in force) until the scope ends:
  // `{ auto scope = cx.clip_to(list_area); ...rows... }`.
  ClipScope clip_to(Rect rect) { return ClipScope(*this, rect); }

 private:
  bool visible(Rect rect) const;
  bool hits(Rect rect, std::array<float, 2> point) const;

  const UiEvent* event_;
};

}  // namespace kv_ui::cx
