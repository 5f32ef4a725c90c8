#pragma once

// The screen test kit: runs any screen through a real Ui on a view the test
// builds, with a fixed wall clock, and reports what each call drew, asked of
// the host and did to the screen stack.
//
//   ScreenRunner run;
//   run.view.worlds = {{.id = "w1", .name = "Home"}};
//   run.open(std::make_unique<WorldList>());
//   const Call call = run.click("Play Selected World");
//   EXPECT_EQ(call.requests(), (Actions{{UiActionKind::PlayWorld, std::string("w1")}}));

#include "kv_core/font.hpp"
#include "kv_core/options.hpp"
#include "kv_core/player.hpp"
#include "kv_core/ui2d.hpp"
#include "kv_ui/ui.hpp"

#include "kv_test/registry.hpp"

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace kv_ui_test {

using kv_core::ui2d::DrawList;
using kv_core::ui2d::Paint;
using kv_core::ui2d::Rect;
using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;
using Actions = std::vector<kv_ui::UiAction>;

// What a screen queues once it changed the options.
inline const Actions options_changed{{kv_ui::UiActionKind::OptionsChanged}};

// The interface pictures, each at the size of its art.
kv_test::RegistryBuilder with_gui_pictures();

// The in-world part of a view, owning every row it lists.
struct WorldRows {
  kv_ui::InWorld record;  // its pointers and lists are set from the rows below
  kv_core::player::Inventory inventory;
  kv_ui::hud::SurvivalState survival;
  std::vector<kv_ui::hud::ChatMessage> chat;
  std::vector<kv_ui::hud::PlayerEntry> players;
  std::vector<std::string> details;
  std::vector<kv_ui::hud::SideLine> side_lines;
  std::vector<kv_ui::hud::DamageMark> damage;  // of the weapon, when the record has one
};

// A view the test builds, owning every row the view points at.
struct ViewBuilder {
  std::array<float, 2> size{320, 240};
  std::array<float, 4> insets{};
  float pixel = 0.5f;
  std::uint8_t input_mode = kv_ui::input_mode::mouse;
  double clock = 10;
  std::optional<std::string> status;
  std::optional<std::string> connecting;  // the text; its progress is connecting_progress
  float connecting_progress = 0;
  std::optional<std::string> lan_note;
  std::vector<kv_ui::menus::SavedWorld> worlds;
  std::vector<kv_ui::menus::Backup> backups;
  std::vector<kv_ui::menus::LanGame> lan_games;
  std::vector<kv_ui::menus::ServerRow> servers;
  std::vector<kv_ui::menus::ServerRow> featured;
  kv_ui::menus::InstalledContent content;
  std::optional<WorldRows> world;  // none out of a world

  // Valid while the builder is neither changed nor moved.
  kv_ui::GameView view(const kv_core::registry::Registry& registry);
};

// A paint of one kind with the clip over it (none: the whole window).
template <class Kind>
struct Seen {
  Kind paint;
  std::optional<Rect> clip;
};

// The paints of one kind in a list, in order, each with its clip.
template <class Kind>
std::vector<Seen<Kind>> seen(const DrawList& list) {
  std::vector<Seen<Kind>> found;
  std::optional<Rect> clip;
  for (const Paint& paint : list.paints()) {
    if (const auto* c = std::get_if<Paint::Clip>(&paint.kind)) clip = c->rect;
    if (const auto* kind = std::get_if<Kind>(&paint.kind)) found.push_back({*kind, clip});
  }
  return found;
}

// The first text paint reading exactly `text`.
std::optional<Seen<Paint::Text>> find_text(const DrawList& list, std::string_view text);

// The rectangle that the images of one picture cover together, such as the
// pieces of a nine-slice; none when the list has no image of it.
std::optional<Rect> picture_bounds(const DrawList& list, std::string_view picture);

// What one call did to the screen stack: how many screens left the top and
// the types of those that came on.
struct StackChange {
  std::size_t popped = 0;
  std::vector<std::type_index> pushed;

  bool none() const { return popped == 0 && pushed.empty(); }
  friend bool operator==(const StackChange&, const StackChange&) = default;
};

// What one call of the runner did.
struct Call {
  Actions actions;  // as queued, click feedback included
  StackChange stack;
  bool taken = true;  // an event the Ui kept from the game

  // The actions less click feedback (the "ui.click" sound and vibrations).
  Actions requests() const;
};

class ScreenRunner {
 public:
  // The kit registry: the interface pictures, a "player" creature with
  // variants and a few items; the test font; English.
  ScreenRunner();
  // The given registry and font in place of the kit's (whose builder then
  // stays empty); English.
  ScreenRunner(std::shared_ptr<const kv_core::registry::Registry> shown,
               std::shared_ptr<const kv_core::font::Font> font);

  kv_test::RegistryBuilder registry;
  std::shared_ptr<const kv_core::font::Font> font;
  kv_ui::Ui ui;
  kv_core::options::Options options;
  ViewBuilder view;  // handed to the Ui on every call

  // Pushes the screen and draws it once. A screen pushed by a call takes
  // keys and text once a later call has drawn it, as in the game.
  Call open(std::unique_ptr<kv_ui::screen::Screen> screen);
  Call draw();
  // The last frame drawn.
  const DrawList& frame() const { return *frame_; }

  // Mouse down and up at a point, or on the middle of a text of the last frame.
  Call click(float x, float y, std::uint8_t button = 0);
  Call click(std::string_view label);
  // The mouse moved to a point: what it hovers.
  Call move(float x, float y);
  // The mouse pressed and released apart, with moves between for a drag.
  Call press(float x, float y, std::uint8_t button = 0);
  Call release(float x, float y, std::uint8_t button = 0);
  // A finger down and up at once.
  Call tap(float x, float y);
  // A finger down, held still past the long press and drawn; it stays down until lift.
  Call hold(float x, float y);
  // The held finger moved.
  Call slide(float x, float y);
  Call lift(float x, float y);
  Call key(UiKey key, bool shift = false);
  Call key(UiKey::Code code, bool shift = false) { return key(UiKey{code}, shift); }
  Call text(std::string_view text);
  Call pad(std::uint8_t button);
  Call wheel(float x, float y, float lines);
  // Escape.
  Call back() { return key(UiKey::Escape); }

  // Moves the view's clock on; the next call sees it.
  void advance(double seconds) { view.clock += seconds; }
  void set_wall_time(kv_ui::WallTime time) { *wall_time_ = time; }

 private:
  struct Top {
    const kv_ui::screen::Screen* screen;
    bool fresh;
  };
  // English and the fixed wall clock.
  void start();
  std::vector<Top> tops() const;
  // Runs `step` on the Ui and reports what it changed.
  template <class Step>
  Call run(Step&& step);
  Call send(std::initializer_list<UiEvent> events);

  std::shared_ptr<const kv_core::registry::Registry> shown_;  // what the Ui and the view read
  std::shared_ptr<kv_ui::WallTime> wall_time_ = std::make_shared<kv_ui::WallTime>(kv_ui::WallTime{1'700'000'000, 0});
  const DrawList* frame_ = nullptr;  // the Ui's own, valid until its next draw
  static constexpr std::uint64_t finger = 1;
};

}  // namespace kv_ui_test
