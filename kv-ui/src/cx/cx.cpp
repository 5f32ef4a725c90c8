/*
 * Builds the per-pass widget context: stable widget ids, key matching, clip tests, focus
 * registration, and the handling that turns one event into a widget's Response. Presses live in
 * the UiState pointers, so a release in a later pass still finds its widget; ClipScope narrows the
 * clip for drawing and hit tests.
 */
#include "kv_ui/cx.hpp"

#include "kv_core/options.hpp"

#include <algorithm>
#include <bit>
#include <variant>

namespace kv_ui::cx {

// Folds parent, then index, by add-then-multiply and rotates the result, so the id depends on both
// and on their order.
WidgetId widget_id(WidgetId parent, std::uint64_t index) {
  constexpr std::uint64_t multiplier = 0xf1357aea2e62a9c5;
  std::uint64_t h = 0;
  for (const std::uint64_t word : {parent, index}) h = (h + word) * multiplier;
  return std::rotl(h, 26);
}

Cx::Cx(const GameView& view, kv_core::options::Options& options, const kv_core::font::Font& font,
       kv_core::ui2d::DrawList& out, state::UiState& ui, Shared& shared, std::vector<state::FocusItem>& focus_items,
       const UiEvent* event, float dt)
    : view(view),
      options(options),
      font(font),
      out(out),
      ui(ui),
      shared(shared),
      focus_items(focus_items),
      dt(dt),
      event_(event) {}

// Matches only a fresh press, not a repeat or release; Char keys must also match the character, F
// keys the number.
bool Cx::key(UiKey key) const {
  const UiEvent* e = event();
  const auto* press = e ? std::get_if<UiEvent::Key>(&e->kind) : nullptr;
  if (!press || !press->pressed || press->repeat || press->key.code != key.code) return false;
  if (key.code == UiKey::Char) return press->key.character == key.character;
  if (key.code == UiKey::F) return press->key.f == key.f;
  return true;
}

bool Cx::in_clip(std::array<float, 2> point) const { return !clip || inside(*clip, point); }

bool Cx::hits(Rect rect, std::array<float, 2> point) const { return inside(rect, point) && in_clip(point); }

// Needs more than half a pixel of width and height inside the clip: a rect at x 0, width 10,
// against a clip from x 9.7 overlaps 0.3 and fails.
bool Cx::visible(Rect rect) const {
  if (!clip) return rect.w > 0.5f && rect.h > 0.5f;
  const float w = std::max(std::min(clip->x + clip->w, rect.x + rect.w) - std::max(clip->x, rect.x), 0.0f);
  const float h = std::max(std::min(clip->y + clip->h, rect.y + rect.h) - std::max(clip->y, rect.y), 0.0f);
  return w > 0.5f && h > 0.5f;
}

// Searches only the items registered so far in this pass.
std::optional<Rect> Cx::focused_rect() const {
  if (!ui.focus) return std::nullopt;
  const auto item = std::ranges::find(focus_items, *ui.focus, &state::FocusItem::id);
  return item == focus_items.end() ? std::nullopt : std::optional(item->rect);
}

void Cx::click_feedback() {
  sound("ui.click");
  if (options.vibration && view.input_mode != input_mode::mouse) send({UiActionKind::Haptic});
}

void Cx::default_focus(WidgetId id) {
  if (ui.focus) return;
  ui.focus = id;
  ui.focus_shown = view.input_mode == input_mode::pad;
}

void Cx::add_focus_item(WidgetId id, Rect rect, bool keeps_left_right) {
  focus_items.push_back({group, id, rect, keeps_left_right, visible(rect)});
}

Response Cx::interact(WidgetId id, Rect rect) {
  add_focus_item(id, rect, false);
  return region(id, rect);
}

Response Cx::region(WidgetId id, Rect rect) {
  Response response;
  response.focused = ui.focus_shown && ui.focus == id;

  if (const UiEvent* e = event()) {
    if (const auto* down = std::get_if<UiEvent::PointerDown>(&e->kind)) {
      // Not consumed: a widget drawn later over this one takes the press from it.
      state::Pointer* p = ui.pointer(down->pointer);
      if (p && hits(rect, down->position)) {
        p->captured = id;
        ui.focus = id;
      }
    } else if (const auto* up = std::get_if<UiEvent::PointerUp>(&e->kind)) {
      const state::Pointer* p = ui.pointer(up->pointer);
      // Only the widget that took the press activates, and only if the press is not stale and ends
      // inside both the rect and the clip.
      if (p && p->captured == id && !p->stale && hits(rect, up->position)) {
        response.activation = Activation{ui.shift, p->touch ? source::touch : source::mouse, p->button};
        consumed = true;
      }
    } else if (const auto* key = std::get_if<UiEvent::Key>(&e->kind)) {
      const bool activates = key->key.code == UiKey::Enter || (key->key.code == UiKey::Char && key->key.character == U' ');
      // Enter or Space activates the shown focus, but not while a text field takes typed text.
      if (key->pressed && !key->repeat && activates && response.focused && !ui.text_entry) {
        response.activation = Activation{key->shift, source::key, 0};
        consumed = true;
      }
    } else if (const auto* pad = std::get_if<UiEvent::PadButton>(&e->kind)) {
      if (response.focused && (pad->button == 4 || pad->button == 8)) {
        response.activation = Activation{false, source::pad, static_cast<std::uint8_t>(pad->button == 4 ? 0 : 1)};
        consumed = true;
      }
    }
  }

  response.hovered = ui.hover && hits(rect, *ui.hover);
  // The first pointer, in press order, that this widget captured; held lasts only while it stays
  // over the rect.
  const auto presser = std::ranges::find(ui.pointers, std::optional(id), &state::Pointer::captured);
  if (presser != ui.pointers.end()) {
    response.held = !presser->stale && hits(rect, presser->position);
    response.long_pressed = presser->long_press;
  }
  return response;
}

// Intersects with the outer clip so nesting never widens it: {0,0,100,100} and {80,80,50,50} give
// {80,80,20,20}.
ClipScope::ClipScope(Cx& cx, Rect rect) : cx_(cx), outer_(cx.clip) {
  if (outer_) {
    const float left = std::max(rect.x, outer_->x), top = std::max(rect.y, outer_->y);
    const float right = std::min(rect.x + rect.w, outer_->x + outer_->w);
    const float bottom = std::min(rect.y + rect.h, outer_->y + outer_->h);
    rect = {left, top, std::max(right - left, 0.0f), std::max(bottom - top, 0.0f)};
  }
  cx.clip = rect;
  cx.out.clip(rect);
}

// Restores the outer clip on the Cx and the draw list, so scopes must end in reverse order.
ClipScope::~ClipScope() {
  cx_.clip = outer_;
  cx_.out.clip(outer_);
}

}  // namespace kv_ui::cx
