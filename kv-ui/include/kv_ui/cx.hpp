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
#include "kv_core/wear.hpp"
#include "kv_ui/game_view.hpp"
#include "kv_ui/shared.hpp"
#include "kv_ui/state.hpp"
#include "kv_ui/style.hpp"
#include "kv_ui/widgets/keyboard.hpp"
#include "kv_ui/widgets/layout.hpp"
#include "kv_ui/widgets/scroll.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kv_core::font {
class Font;
}
namespace kv_core::options {
struct Options;
}
namespace kv_ui::inventory {
struct FigureTurn;
}

namespace kv_ui::cx {

using kv_core::ui2d::Rect;
using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;
using state::WidgetId;

// Rectangles hold their left and top edges, not their right and bottom ones.
inline bool inside(Rect r, std::array<float, 2> p) {
  return r.x <= p[0] && p[0] < r.x + r.w && r.y <= p[1] && p[1] < r.y + r.h;
}

// The id of part `index` of widget `parent` (the tabs of a strip).
WidgetId widget_id(WidgetId parent, std::uint64_t index);
// The id of button `index` of the row that Cx::button_row draws under `key`.
WidgetId button_row_id(std::string_view key, std::size_t index);
// The id of the entry `name` of a list drawn under `key` (a world's row by its id).
WidgetId keyed_id(std::string_view key, std::string_view name);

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

// The focus ring of the pass's focused widget, with the clip it was drawn in.
struct FocusRing {
  Rect rect;
  std::optional<Rect> clip;
};

// The parts of a menu panel (Cx::screen_panel).
struct PanelAreas {
  Rect body;
  Rect footer;
};

// A button face as drawn: its hit test, and how far its label sits lower
// (1 when it is pressed in or selected).
struct ButtonFace : Response {
  float press_offset = 0;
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
  std::optional<FocusRing> pending_ring;   // painted after the pass's widgets
  std::optional<Rect> clip;
  float dt = 0;  // seconds since the last frame when drawing, 0 for events
  bool consumed = false;

  // A pass that draws the frame rather than answering an event.
  bool drawing() const { return event_ == nullptr; }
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

  // Stack changes, made once the pass is over.
  void push(std::unique_ptr<screen::Screen> screen) {
    shared.commands.push_back({screen::Command::Push, std::move(screen)});
  }
  void replace(std::unique_ptr<screen::Screen> screen) {
    shared.commands.push_back({screen::Command::Replace, std::move(screen)});
  }

  // The time by the calendar, from the Ui's wall clock.
  WallTime wall_time() const { return shared.wall_clock(); }
  // The system's on-screen keyboard in GUI pixels; 0 or less when unknown.
  float keyboard_height() const { return shared.keyboard_height; }

  // Gives the focus to `id` when nothing has it, as a screen's likely
  // choice; a focus given so shows only in pad mode.
  void default_focus(WidgetId id);

  // The hit test of a widget that takes no focus of its own.
  Response region(WidgetId id, Rect rect);
  // Registers a focus item, then hit-tests as region.
  Response interact(WidgetId id, Rect rect);
  // Registers a focus item without hit-testing it.
  void add_focus_item(WidgetId id, Rect rect, bool keeps_left_right);
  // More than half a pixel of the rectangle shows each way inside the clip;
  // a list row that does not is only registered for focus.
  bool visible(Rect rect) const;

  template <class T>
  T& memory() {
    return shared.memory.get<T>();
  }

  // Clips to `rect` (within the clip in force) until the scope ends:
  // `{ auto scope = cx.clip_to(list_area); ...rows... }`.
  ClipScope clip_to(Rect rect) { return ClipScope(*this, rect); }

  // Painters. Pictures are the registry's interface pictures, drawn one
  // picture pixel per GUI pixel; a missing one is left out (a nine-slice
  // becomes a plain fill).

  // The picture's corners, repeated edges and repeated middle over `rect`;
  // `border` is the width of its edges in picture pixels.
  void nine_tinted(std::string_view picture, Rect rect, kv_core::Color tint, float border);
  void nine(std::string_view picture, Rect rect, float border) { nine_tinted(picture, rect, style::white, border); }
  void panel(Rect rect) { nine("ui_panel", rect, 4); }
  // The focus ring around `rect`. It stands 3 pixels out, over the widgets
  // beside this one, so it is painted once they are drawn: by
  // paint_focus_ring, which the root calls after the pass.
  void focus_ring(Rect rect);
  // Paints the pending focus ring in its clip and clears it.
  void paint_focus_ring();
  void fill(Rect rect, kv_core::Color color) { out.fill(rect, color); }
  // The whole picture scaled by `scale`, centred in `rect`.
  void icon(std::string_view picture, Rect rect, float scale);
  // The width of the text as shown, translated.
  float text_width(std::string_view text) const;
  // The translated text, cut with an ellipsis to fit `max_width`.
  style::Fitted fit(std::string_view text, float max_width) const;
  // A line fitted to `rect` and centred in it.
  void label(Rect rect, std::string_view text, kv_core::Color color);
  void heading(std::string_view text, float x, float y, float max_width);
  // Text fitted to a width, or the whole text, as a paint.
  void text(const style::Fitted& text, std::array<float, 2> position, kv_core::Color color, float scale,
            bool shadow);
  // Wording put together here from `parts`, marked as lang::own marks it,
  // kept in the frame's text storage.
  std::string_view own(std::initializer_list<std::string_view> parts);
  // A given name as lang::given shows it: the name itself, or a marked copy
  // kept in the frame's text storage.
  std::string_view given(std::string_view name);
  // An item's icon with its count at the lower right.
  void stack(Rect rect, const kv_core::item::ItemStack& stack);
  void progress_bar(Rect rect, float fraction);
  // The tooltip lines of a stack: its name, then its weaver or description,
  // armour points and charms; none for an empty slot.
  std::vector<std::string> item_lines(const kv_core::item::ItemStack& stack) const;
  // Offers `lines` as the pass's tooltip of a widget: anchored to `anchor` on
  // a long press (whose release then clicks nothing) and while it has the pad
  // focus; following the pointer while hovered; else not at all.
  void tooltip(WidgetId id, Rect anchor, const Response& response, std::span<const std::string_view> lines);
  void tooltip(WidgetId id, Rect anchor, const Response& response, std::vector<std::string> lines);
  // Paints the pass's pending tooltip inside the window and clears it.
  void paint_tooltip();

  // Inventory pieces; their clicks become requests in inventory/gestures.hpp.

  // A slot cell with its stack; its tooltip is the stack's lines, then
  // `extra`. A cell clipped to half a pixel or less is only a focus item.
  Response item_slot(WidgetId id, Rect rect, const std::optional<kv_core::item::ItemStack>& stack,
                     std::optional<std::string_view> extra = std::nullopt);
  // A worn slot: empty, it shows the picture of what goes there.
  Response worn_slot(WidgetId id, Rect rect, kv_core::wear::WearSlot slot,
                     const std::optional<kv_core::item::ItemStack>& stack);
  // The stack on the pointer, in a cell of side `cell`: under the mouse, or
  // lifted off the pad's focused cell (else `origin`).
  void carried(float cell, const kv_core::item::ItemStack& stack, std::optional<Rect> origin);
  // Keeps the pass's tooltip clear of a carried stack drawn over `rect`.
  void raise_tooltip(Rect rect);
  // The player in a field, looking at the pointer; dragging turns them.
  void player_figure(Rect rect, inventory::FigureTurn& turn);
  // On touch, a line telling what holding a slot does: right-aligned in
  // `rect` when it fits, else under the panel when there is room.
  void touch_hint(std::string_view text, std::optional<Rect> rect, Rect panel);

  // Widgets. Each registers its focus item, hit-tests, draws and tells
  // whether it was used in this pass.

  ButtonFace button_face(WidgetId id, Rect rect, bool enabled, bool selected);
  bool button(WidgetId id, Rect rect, std::string_view text) { return button_if(id, rect, text, true); }
  // Greyed out and never clicked when not enabled.
  bool button_if(WidgetId id, Rect rect, std::string_view text, bool enabled);
  // "Text: On" or "Text: Off"; a click flips the value.
  bool toggle(WidgetId id, Rect rect, std::string_view text, bool& value);
  // "Text: Choice" (the choice alone without a text); steps through the
  // choices, backwards with the secondary button or Shift.
  bool cycle(WidgetId id, Rect rect, std::string_view text, std::span<const std::string_view> choices,
             std::size_t& index);
  // A picture on a button, with a tooltip.
  bool icon_button(WidgetId id, Rect rect, std::string_view picture, std::string_view tip);
  // A row of tabs of equal width; pad buttons 6 and 7 page through them.
  bool tab_strip(WidgetId id, Rect rect, std::span<const std::string_view> labels, std::size_t& index);
  // A horizontal slider over min to max, in steps of `step` (0: any value).
  bool slider(WidgetId id, Rect rect, std::string_view text, float& value, float min, float max, float step);
  // One line of editable text; `placeholder` shows while it is empty and idle.
  widgets::text_field::TextFieldResult text_field(WidgetId id, Rect rect, widgets::text_field::TextField& field,
                                                  std::string_view placeholder);

  // The on-screen keyboard in `rect`, typing into `field`; gamepad buttons
  // 6, 7 and 8 work Shift, Space and Erase.
  void keyboard(widgets::keyboard::KeyboardState& state, Rect rect, widgets::text_field::TextField& field);

  // Menu layouts.

  // Dims the window and draws a panel of at most `width` × `height` centred
  // in the safe area, with the title; gives the body below the title and the
  // footer strip for the panel's buttons.
  PanelAreas screen_panel(std::string_view title, float width, float height);
  // A row of buttons of equal width over `rect`; the buttons' ids come from
  // `key`, which must differ between the rows of a screen. Gives the index
  // of the button clicked.
  template <std::size_t N>
    requires(N == 2 || N == 3)
  std::optional<std::size_t> button_row(std::string_view key, Rect rect,
                                        const std::array<std::optional<widgets::ButtonEntry>, N>& entries) {
    return button_row_of(key, rect, entries);
  }
  bool button_row(std::string_view key, Rect rect, const std::optional<widgets::ButtonEntry>& entry) {
    return button_row_of(key, rect, std::span(&entry, 1)).has_value();
  }
  // Centred lines in `rect` saying why a list is empty; the first stands out.
  void empty_note(Rect rect, std::span<const std::string_view> texts);
  // The text wrapped to `width` in lines 10 pixels apart; gives the height used.
  float wrapped_text(std::string_view text, float x, float y, float width, kv_core::Color color);

  // A framed list of `rows` rows `row_height` high, 2 pixels apart:
  // `draw_row(cx, index, rect)` draws each row where it stands on screen.
  template <class DrawRow>
  void row_list(WidgetId id, Rect rect, std::size_t rows, widgets::scroll::Scroll& scroll, DrawRow&& draw_row,
                float row_height) {
    const ListFrame frame = row_list_frame(rect, rows, row_height);
    scroll_area(id, frame.view, frame.bar, scroll, frame.content_height, frame.step, [&](Cx& cx) {
      const float top = std::round(frame.view.y - scroll.offset);
      for (std::size_t i = 0; i < rows; ++i)
        draw_row(cx, i, Rect{frame.view.x, top + static_cast<float>(i) * frame.step, frame.view.w, row_height});
    });
  }
  // A scrolling grid of cards laid out by grid_layout over `rect`:
  // `draw_item(cx, index, rect)` draws each item where it stands on screen.
  template <class DrawItem>
  void grid_list(WidgetId id, Rect rect, std::uint32_t columns, std::span<const widgets::GridItem> items,
                 widgets::scroll::Scroll& scroll, DrawItem&& draw_item) {
    const GridFrame frame = grid_list_frame(rect, columns, items);
    scroll_area(id, frame.list.view, frame.list.bar, scroll, frame.list.content_height, frame.list.step,
                [&](Cx& cx) {
                  const float dy = std::round(rect.y - scroll.offset) + 3;
                  for (std::size_t i = 0; i < frame.grid.rects.size(); ++i) {
                    const Rect at = frame.grid.rects[i];
                    draw_item(cx, i, Rect{at.x + rect.x, at.y + dy, at.w, at.h});
                  }
                });
  }

  // Scrolling. A list runs scroll_area every pass; its pieces are here too.

  // Wheel over `rect` (`line_step` pixels a line), finger drags and a tap that stops a fling.
  void scroll_input(Rect rect, widgets::scroll::Scroll& scroll, float line_step);
  // A scrollbar for `view_height` of `content_height`, with a thumb to drag.
  void scrollbar(WidgetId id, Rect rect, widgets::scroll::Scroll& scroll, float view_height, float content_height);
  // A list in `view` scrolled by `scroll`: `body(cx)` draws its rows, each at
  // its content position moved up by the rounded offset; the clip, the focus
  // group, bringing a row reached by keys or pad into view and the scrollbar
  // in `bar` (when given) are done here.
  template <class Body>
  void scroll_area(WidgetId id, Rect view, std::optional<Rect> bar, widgets::scroll::Scroll& scroll,
                   float content_height, float line_step, Body&& body) {
    const std::size_t first_row = begin_scroll_area(view, scroll, content_height, line_step);
    {
      auto clipped = clip_to(view);
      const std::optional<WidgetId> outer = std::exchange(group, id);
      body(*this);
      group = outer;
    }
    end_scroll_area(view, scroll, first_row);
    if (bar) scrollbar(id, *bar, scroll, view.h, content_height);
  }

 private:
  // Where a list scrolls and what it holds.
  struct ListFrame {
    Rect view;
    std::optional<Rect> bar;
    float content_height = 0;
    float step = 0;
  };
  struct GridFrame {
    ListFrame list;
    widgets::GridLayout grid;
  };

  // The rectangle of the focused widget, when this pass listed it.
  std::optional<Rect> focused_rect() const;
  // Whether the widget's tooltip shows and follows the pointer; none when it does not show.
  std::optional<bool> tooltip_follows(WidgetId id, const Response& response);
  // Draws the frame of a row list and measures it.
  ListFrame row_list_frame(Rect rect, std::size_t rows, float row_height);
  GridFrame grid_list_frame(Rect rect, std::uint32_t columns, std::span<const widgets::GridItem> items) const;
  std::optional<std::size_t> button_row_of(std::string_view key, Rect rect,
                                           std::span<const std::optional<widgets::ButtonEntry>> entries);
  // scroll_area before its body (gives the index of its first focus item) and after.
  std::size_t begin_scroll_area(Rect view, widgets::scroll::Scroll& scroll, float content_height, float line_step);
  void end_scroll_area(Rect view, widgets::scroll::Scroll& scroll, std::size_t first_row);
  // Paints part of a text field's text as the field shows it.
  void field_text(std::string_view part, std::array<float, 2> position);
  // The interface picture's width and height; none when the registry lacks it.
  std::optional<std::array<float, 2>> picture_size(std::string_view picture) const;
  // The scale of texts for fingers: 2 on a touch screen of small GUI pixels.
  float large_touch_scale() const;
  bool hits(Rect rect, std::array<float, 2> point) const;
  // Writes the stack's tooltip lines (none without a stack), then `extra`,
  // over `lines`, reusing the storage of the lines there.
  void tooltip_lines(const std::optional<kv_core::item::ItemStack>& stack, std::optional<std::string_view> extra,
                     std::vector<std::string>& lines) const;

  const UiEvent* event_;
};

}  // namespace kv_ui::cx
