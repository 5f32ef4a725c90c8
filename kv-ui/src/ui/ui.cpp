/*
 * Keeps a stack of screens and, for each frame and each input event, runs only the top one. That
 * screen is taken off while it runs and put back afterwards, so the commands it queues act on the
 * stack below and are applied in order once the pass ends. Before every frame or event, sync
 * matches the stack to the game: entering or leaving a world drops screens of the other kind, and
 * a death in a world shows the death screen. Without a world, a changed status or a new connection
 * cuts the stack to its bottom screen, and a title screen is pushed when the stack is empty. The
 * heads-up display is drawn first, and it takes touch pointers when no screen is open.
 */
#include "kv_ui/ui.hpp"

#include "kv_core/options.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/inventory/catalog.hpp"
#include "kv_ui/menus/title.hpp"
#include "kv_ui/screens/death.hpp"

#include <algorithm>

namespace kv_ui {

using kv_core::ui2d::DrawList;
using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;

namespace {

// True for a fresh Escape press (not a release or a key repeat) or for pad button 5 or 9; every
// other event is not a back input.
bool is_back_input(const UiEvent& event) {
  if (const auto* key = std::get_if<UiEvent::Key>(&event.kind))
    return key->pressed && !key->repeat && key->key.code == UiKey::Escape;
  if (const auto* pad = std::get_if<UiEvent::PadButton>(&event.kind)) return pad->button == 5 || pad->button == 9;
  return false;
}

// Key, text and preedit events count as typing; every other event kind does not.
bool is_typing(const UiEvent& event) {
  return std::holds_alternative<UiEvent::Key>(event.kind) || std::holds_alternative<UiEvent::Text>(event.kind) ||
         std::holds_alternative<UiEvent::Preedit>(event.kind);
}

}  // namespace

// Builds the catalog once from the registry and stores it in shared_.memory; only the font is kept
// as a member.
Ui::Ui(std::shared_ptr<const kv_core::registry::Registry> registry, std::shared_ptr<const kv_core::font::Font> font)
    : font_(std::move(font)) {
  using inventory::catalog::Catalog;
  shared_.memory.get<inventory::catalog::CreativeMemory>().catalog =
      std::make_shared<const Catalog>(Catalog::build(*registry));
}

// Marks the screen fresh, meaning it has not been drawn yet; interaction state is left untouched.
void Ui::push_fresh(std::unique_ptr<screen::Screen> screen) { stack_.push_back({std::move(screen), true}); }

// For pushes made outside apply_commands, which does its own reset after each command.
void Ui::push_boxed(std::unique_ptr<screen::Screen> screen) {
  push_fresh(std::move(screen));
  state_.reset_for_stack_change();
}

// The automatic scale is the largest whole multiple of 320 by 240 that fits, and at least 1:
// 1280x720 gives min(4, 3) = 3. A gui_size of 0 selects it; any other gui_size is capped by it, so
// 5 on that window still gives 3.
std::uint32_t Ui::scale_for(const kv_core::options::Options& options, std::uint32_t width, std::uint32_t height) {
  const std::uint32_t automatic = std::max(std::min(width / 320, height / 240), 1u);
  return options.gui_size == 0 ? automatic : std::min<std::uint32_t>(options.gui_size, automatic);
}

void Ui::window_contents(const std::vector<std::optional<kv_core::item::ItemStack>>& slots,
                         const std::optional<kv_core::item::ItemStack>& held) {
  for (Entry& entry : stack_) entry.screen->window_contents(slots, held);
}

void Ui::import_status(const menus::ImportReport& report) {
  for (Entry& entry : stack_) entry.screen->import_status(report);
}

void Ui::keep_world_screens(bool in_world) {
  std::erase_if(stack_, [&](const Entry& entry) { return entry.screen->flags().in_world != in_world; });
}

// Keeps only the bottom screen; a stack of zero or one screens is left alone, and state is not
// reset.
void Ui::cut_stack() {
  if (stack_.size() < 2) return;
  stack_.resize(1);
  state_.reset_for_stack_change();
}

void Ui::sync(const GameView& view) {
  const bool in_world = view.world != nullptr;
  // Only a change in world presence filters the stack and clears the display's state; state is
  // reset only if screens were actually dropped.
  if (world_seen_ != in_world) {
    world_seen_ = in_world;
    const std::size_t before = stack_.size();
    keep_world_screens(in_world);
    hud_ = {};
    if (stack_.size() != before) state_.reset_for_stack_change();
  }

  if (in_world) {
    if (!(view.world->health <= 0)) {  // NaN counts as alive
      death_noticed_ = false;
    } else if (!death_noticed_) {
      const auto closing = std::ranges::find_if(stack_, [](const Entry& e) { return e.screen->flags().closes_window; });
      if (closing != stack_.end()) shared_.actions.push_back({UiActionKind::CloseWindow});
      stack_.clear();
      state_.reset_for_stack_change();
      push_boxed(std::make_unique<screens::death::DeathScreen>());
      death_noticed_ = true;
    }
    return;
  }

  death_noticed_ = false;
  // rising is true only on the first sync of a connection: connecting is present now but was
  // absent on the previous sync.
  const bool rising = view.connecting && !connecting_seen_;
  connecting_seen_ = view.connecting.has_value();
  // A status different from the remembered one cuts the stack once; an unchanged status cuts it
  // only when a connection starts.
  if (view.status) {
    if (!status_seen_ || *status_seen_ != *view.status) {
      status_seen_ = std::string(*view.status);
      cut_stack();
    } else if (rising) {
      cut_stack();
    }
  } else {
    status_seen_.reset();
    if (rising) cut_stack();
  }
  // Without a world the stack is never left empty; in a world, an empty stack means that no screen
  // is open.
  if (stack_.empty()) push_boxed(menus::title::TitleScreen::make(shared_.wall_clock()));
}

void Ui::apply_commands() {
  // Swapping leaves the shared queue empty while commands run, and both vectors keep their storage
  // from frame to frame.
  applying_.swap(shared_.commands);
  for (screen::Command& command : applying_) {
    switch (command.kind) {
      // Replace pops the top screen, if there is one, and then pushes like Push; Pop and Clear on
      // an empty stack do nothing.
      case screen::Command::Replace:
        if (!stack_.empty()) stack_.pop_back();
        [[fallthrough]];
      case screen::Command::Push: push_fresh(std::move(command.screen)); break;
      case screen::Command::Pop:
        if (!stack_.empty()) stack_.pop_back();
        break;
      case screen::Command::Clear: stack_.clear(); break;
    }
    state_.reset_for_stack_change();
  }
  applying_.clear();
}

// Runs only the top screen, for a frame (event null) or for one event, and returns it; returns
// null when the stack is empty.
const screen::Screen* Ui::run_pass(const GameView& view, kv_core::options::Options& options, DrawList& out,
                                   const UiEvent* event, float dt) {
  if (stack_.empty()) return nullptr;
  // Off the stack while it runs, so that the commands it queues see the stack below it.
  Entry entry = std::move(stack_.back());
  stack_.pop_back();
  // Cleared before each pass; the keyboard widget sets it when it is drawn.
  shared_.keyboard_shown = false;

  pass_items_.clear();
  cx::Cx cx(view, options, *font_, out, state_, shared_, pass_items_, event, dt);
  if (!event) state_.mark_long_presses(view.clock);
  entry.screen->run(cx);
  // back is called only if the screen left the event unconsumed, the event is a back input, and
  // the screen queued no command during this pass.
  if (event && !cx.consumed && is_back_input(*event) && shared_.commands.empty()) entry.screen->back(cx);

  // On pad-mode frames, a focus that no item drawn this pass carries moves to the first item
  // drawn, or to none if nothing was drawn.
  if (!event && view.input_mode == input_mode::pad) {
    const bool listed = state_.focus && std::ranges::find(pass_items_, *state_.focus, &state::FocusItem::id) !=
                                            pass_items_.end();
    if (!listed) state_.focus = pass_items_.empty() ? std::nullopt : std::optional(pass_items_.front().id);
    state_.focus_shown = true;
  }
  cx.paint_focus_ring();
  cx.paint_tooltip();
  // This pass's items become previous_items, and the old previous vector is reused for the next
  // pass.
  state_.previous_items.swap(pass_items_);
  // Room for the next pass's items now, so that the frames after the first allocate nothing.
  pass_items_.reserve(state_.previous_items.size());

  const screen::Screen* ran = entry.screen.get();
  stack_.push_back(std::move(entry));
  return ran;
}

// The hotbar and chat are allowed unless some screen on the stack, not only the top one, hides
// them.
hud::Mode Ui::hud_mode() const {
  const auto any = [&](bool screen::ScreenFlags::*flag) {
    return std::ranges::any_of(stack_, [&](const Entry& e) { return e.screen->flags().*flag; });
  };
  return {.no_screen = stack_.empty(),
          .hotbar_allowed = !any(&screen::ScreenFlags::hides_hotbar),
          .chat_allowed = !any(&screen::ScreenFlags::hides_chat)};
}

void Ui::draw_hud(const GameView& view, kv_core::options::Options& options, float dt) {
  // With a screen open the display works on an empty state of its own, so it
  // never disturbs the screen's presses and focus.
  state::UiState screen_open_state;
  const bool no_screen = stack_.empty();
  state::UiState& state = no_screen ? state_ : screen_open_state;
  // Long presses are marked on the real state only when no screen runs; otherwise run_pass marks
  // them.
  if (no_screen) state_.mark_long_presses(view.clock);
  pass_items_.clear();
  cx::Cx cx(view, options, *font_, frame_, state, shared_, pass_items_, nullptr, dt);
  hud::draw(hud_, cx, hud_mode());
  cx.paint_focus_ring();
  cx.paint_tooltip();
}

const DrawList& Ui::draw(const GameView& view, kv_core::options::Options& options) {
  sync(view);
  // dt is the clock change since the last draw, clamped to 0..0.05 s; the first frame and a clock
  // that goes backwards both give 0, and a 0.2 s stall counts as 0.05.
  const float dt = last_clock_ ? static_cast<float>(std::clamp(view.clock - *last_clock_, 0.0, 0.05)) : 0.0f;
  last_clock_ = view.clock;
  frame_.clear();
  if (view.world) draw_hud(view, options, dt);
  state_.caret_area.reset();

  const screen::Screen* ran = run_pass(view, options, frame_, nullptr, dt);
  apply_commands();
  // Preedit text is kept only while a text entry is active, a screen is open and no on-screen
  // keyboard was drawn.
  if (!(state_.text_entry && !stack_.empty() && !shared_.keyboard_shown)) state_.preedit.clear();
  // A screen pushed by this pass has not been drawn yet and stays fresh.
  if (!stack_.empty() && stack_.back().screen.get() == ran) stack_.back().fresh = false;
  return frame_;
}

bool Ui::event(const UiEvent& event, const GameView& view, kv_core::options::Options& options) {
  sync(view);
  if (stack_.empty()) return event_without_screen(event, view, options);
  // The event is swallowed without running a screen that has not yet been drawn.
  if (stack_.back().fresh && is_typing(event)) return true;

  state_.track_event(event, view.clock, 8 * view.pixel);
  scratch_.clear();
  // Event passes draw into scratch_, which is thrown away; only frames fill frame_.
  run_pass(view, options, scratch_, &event, 0);
  // The lifted pointer is forgotten only after the pass, so the screen still sees it during the
  // PointerUp.
  if (const auto* up = std::get_if<UiEvent::PointerUp>(&event.kind)) state_.remove_pointer(up->pointer);
  apply_commands();
  return true;
}

// Offers touch pointer events and pointer cancels to the display and returns true when the display
// keeps the pointer. It returns false when there is no world or the display is hidden.
bool Ui::event_without_screen(const UiEvent& event, const GameView& view, kv_core::options::Options& options) {
  if (!view.world || view.world->hud_hidden) return false;
  std::optional<std::uint64_t> id;
  if (const auto* down = std::get_if<UiEvent::PointerDown>(&event.kind); down && down->touch) id = down->pointer;
  if (const auto* move = std::get_if<UiEvent::PointerMove>(&event.kind); move && move->touch) id = move->pointer;
  if (const auto* up = std::get_if<UiEvent::PointerUp>(&event.kind); up && up->touch) id = up->pointer;
  if (const auto* cancel = std::get_if<UiEvent::PointerCancel>(&event.kind)) id = cancel->pointer;
  if (!id) return false;

  const bool known = state_.pointer(*id) != nullptr;
  // An untracked pointer is taken up only on PointerDown; moves, ups and cancels for it go to the
  // game.
  if (!known && !std::holds_alternative<UiEvent::PointerDown>(event.kind)) return false;

  state_.track_event(event, view.clock, 8 * view.pixel);
  scratch_.clear();
  pass_items_.clear();
  {
    cx::Cx cx(view, options, *font_, scratch_, state_, shared_, pass_items_, &event, 0);
    hud::draw(hud_, cx, hud::Mode{});
  }

  // A pointer tracked before this event stays consumed; a new one is consumed only if the display
  // captured it.
  bool consumed = known;
  if (const state::Pointer* p = state_.pointer(*id); p && p->captured) {
    consumed = true;
    // A captured pointer is dropped from state on its up event.
    if (std::holds_alternative<UiEvent::PointerUp>(event.kind)) state_.remove_pointer(*id);
  } else {
    state_.remove_pointer(*id);  // nothing on the display took it: it belongs to the game
  }
  apply_commands();
  return consumed;
}

}  // namespace kv_ui
