#pragma once

// The root of the UI: a stack of screens that it runs once per frame and once
// per input event, and the state that outlives a pass.
//
//   kv_ui::Ui ui(registry, font);
//   ui.push_boxed(std::make_unique<LauncherScreen>(model));
//   for (const UiEvent& event : events) ui.event(event, view, options);
//   renderer.render(ui.draw(view, options));
//   ui.take_actions();

#include "kv_core/ui2d.hpp"
#include "kv_ui/game_view.hpp"
#include "kv_ui/hud.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/shared.hpp"
#include "kv_ui/state.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv_core::font {
class Font;
}
namespace kv_core::options {
struct Options;
}

namespace kv_ui {

struct Entry {
  std::unique_ptr<screen::Screen> screen;
  bool fresh = true;  // not drawn yet: keys and text are not given to it
};

class Ui {
 public:
  Ui(std::shared_ptr<const kv_core::registry::Registry> registry, std::shared_ptr<const kv_core::font::Font> font);

  // Puts the host's first screen on the stack.
  void push_boxed(std::unique_ptr<screen::Screen> screen);

  // Runs the top screen to draw the frame. The list is valid until the next call.
  const kv_core::ui2d::DrawList& draw(const GameView& view, kv_core::options::Options& options);
  // Gives one input event to the top screen; false when it belongs to the game.
  bool event(const kv_core::ui2d::UiEvent& event, const GameView& view, kv_core::options::Options& options);

  // The host's answers about an open game window and a world import, for
  // every screen on the stack.
  void window_contents(const std::vector<std::optional<kv_core::item::ItemStack>>& slots,
                       const std::optional<kv_core::item::ItemStack>& held);
  void import_status(const menus::ImportReport& report);

  // The height of the system's on-screen keyboard in GUI pixels, 0 or less
  // when unknown.
  void set_keyboard_height(float height) { shared_.keyboard_height = height; }
  // Where the screens read the wall time; the system clock unless set.
  void set_wall_clock(WallClock clock) { shared_.wall_clock = std::move(clock); }

  // The host's requests queued since the last call.
  std::vector<UiAction> take_actions() { return std::exchange(shared_.actions, {}); }

  // The GUI scale for a window of that many physical pixels.
  static std::uint32_t scale_for(const kv_core::options::Options& options, std::uint32_t width, std::uint32_t height);

  // For the window loop.
  bool screen_open() const { return !stack_.empty(); }
  const std::optional<state::WidgetId>& text_entry() const { return state_.text_entry; }
  bool keyboard_shown() const { return shared_.keyboard_shown; }
  const std::optional<kv_core::ui2d::Rect>& caret_area() const { return state_.caret_area; }

  const std::vector<Entry>& stack() const { return stack_; }
  const state::UiState& state() const { return state_; }
  Shared& shared() { return shared_; }

 private:
  void sync(const GameView& view);
  // Keeps only the screens that belong in or out of a world.
  void keep_world_screens(bool in_world);
  void cut_stack();
  void push_fresh(std::unique_ptr<screen::Screen> screen);
  void apply_commands();
  // The screen it ran, if any.
  const screen::Screen* run_pass(const GameView& view, kv_core::options::Options& options, kv_core::ui2d::DrawList& out,
                const kv_core::ui2d::UiEvent* event, float dt);
  void draw_hud(const GameView& view, kv_core::options::Options& options, float dt);
  bool event_without_screen(const kv_core::ui2d::UiEvent& event, const GameView& view,
                            kv_core::options::Options& options);
  hud::Mode hud_mode() const;

  state::UiState state_;
  Shared shared_;
  hud::HudState hud_;
  std::optional<double> last_clock_;
  std::vector<Entry> stack_;
  std::optional<std::string> status_seen_;
  std::shared_ptr<const kv_core::font::Font> font_;
  bool death_noticed_ = false;
  bool connecting_seen_ = false;
  std::optional<bool> world_seen_;

  // Kept from call to call so that a warm frame allocates nothing.
  kv_core::ui2d::DrawList frame_;
  kv_core::ui2d::DrawList scratch_;
  std::vector<state::FocusItem> pass_items_;
  std::vector<screen::Command> applying_;
};

}  // namespace kv_ui
