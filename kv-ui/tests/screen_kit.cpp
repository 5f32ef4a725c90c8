/*
 * Implements the screen test kit declared in screen_kit.hpp. It builds the kit registry (interface
 * pictures, a player creature and three items) and turns a ViewBuilder into a GameView. It also
 * has helpers that search a draw list. ScreenRunner wraps a real Ui: each input method turns into
 * UiEvents, and run() wraps every step to collect the Ui's queued actions and to compare the
 * screen stack before and after. The Ui borrows the runner's registry and reads the shared wall
 * time, so the runner must outlive the Ui calls it makes.
 */
#include "screen_kit.hpp"

#include "kv_test/font.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kv_ui_test {

namespace {

// Each picture at the pixel size of its art, so nine-slices and icons lay out as in the game.
constexpr struct {
  std::string_view name;
  std::uint32_t width, height;
} gui_pictures[] = {
    {"ui_button", 32, 20},      {"ui_button_down", 32, 20},  {"ui_button_hover", 32, 20}, {"ui_button_off", 32, 20},
    {"ui_button_on", 32, 20},   {"ui_field", 16, 16},        {"ui_field_focus", 16, 16},  {"ui_focus", 16, 16},
    {"ui_grip", 4, 5},          {"ui_knob", 8, 20},          {"ui_knob_hover", 8, 20},    {"ui_panel", 32, 32},
    {"ui_scroll_thumb", 10, 15}, {"ui_scroll_track", 12, 16}, {"ui_tooltip", 16, 16},      {"ui_icon_search", 16, 16},
    {"ui_icon_close", 9, 9},    {"ui_slot", 18, 18},         {"ui_worn_head", 16, 16},    {"ui_worn_chest", 16, 16},
    {"ui_worn_legs", 16, 16},   {"ui_worn_feet", 16, 16},    {"ui_tab", 26, 28},          {"ui_tab_active", 26, 28},
    {"ui_tab_low", 26, 28},     {"ui_tab_active_low", 26, 28}, {"ui_select", 24, 24},     {"ui_icon_destroy", 16, 16},
    {"ui_icon_satchel", 16, 16},
    // The heads-up display's.
    {"ui_hotbar_cell", 20, 20}, {"ui_crosshair", 11, 11},    {"ui_heart_full", 9, 9},     {"ui_heart_half", 9, 9},
    {"ui_heart_empty", 9, 9},   {"ui_heart_hard_full", 9, 9}, {"ui_heart_hard_half", 9, 9}, {"ui_heart_hard_empty", 9, 9},
    {"ui_armour_full", 9, 9},   {"ui_armour_half", 9, 9},    {"ui_armour_empty", 9, 9},
};

kv_core::mobdef::Mob player_creature() {
  kv_core::mobdef::Mob mob;
  mob.id = "player";
  mob.name = "Player";
  mob.variants = {"default", "slim", "tall"};
  return mob;
}

// Items in the registry's text form. The helmet is wearable on the head and protects 2.
constexpr std::string_view kit_items = R"(
[[item]]
id = 'apple'
name = 'Apple'
[[item]]
id = 'sword'
name = 'Sword'
[[item]]
id = 'helmet'
name = 'Helmet'
kind = 'wear:head'
protect = 2
)";

// Built whole before the Ui, which reads the items once.
kv_test::RegistryBuilder kit_registry() {
  // Starts from the pictures, then adds the player and the items before the Ui is built from it.
  kv_test::RegistryBuilder builder = with_gui_pictures();
  builder.mob(player_creature()).items(kit_items);
  return builder;
}

bool is_click_feedback(const kv_ui::UiAction& action) {
  // Any haptic action counts as feedback, but of sounds only "ui.click" does.
  return action.kind == kv_ui::UiActionKind::Haptic ||
         action == kv_ui::UiAction{kv_ui::UiActionKind::Sound, std::string_view("ui.click")};
}

}  // namespace

kv_test::RegistryBuilder with_gui_pictures() {
  kv_test::RegistryBuilder builder;
  for (const auto& picture : gui_pictures) builder.gui(std::string(picture.name), picture.width, picture.height);
  return builder;
}

// Runs on every call, so the record's pointers always aim at this builder's current rows and stay
// valid only while the builder stays put.
kv_ui::GameView ViewBuilder::view(const kv_core::registry::Registry& registry) {
  if (world) {
    kv_ui::InWorld& record = world->record;
    record.inventory = &world->inventory;
    record.survival = &world->survival;
    record.chat = world->chat;
    record.players = world->players;
    record.details = world->details;
    record.side_lines = world->side_lines;
    // The damage marks are only copied when the record already has a weapon.
    if (record.weapon) record.weapon->damage = world->damage;
  }
  std::optional<kv_ui::Connecting> connection;
  // The connecting text and its progress go together, and only when text is set.
  if (connecting) connection = kv_ui::Connecting{*connecting, connecting_progress};
  return {.world = world ? &world->record : nullptr,
          .registry = registry,
          .worlds = worlds,
          .backups = backups,
          .lan_games = lan_games,
          .servers = servers,
          .featured = featured,
          .content = content,
          .clock = clock,
          .size = size,
          .insets = insets,
          .lan_note = lan_note,
          .connecting = connection,
          .status = status,
          .pixel = pixel,
          .input_mode = input_mode};
}

std::optional<Seen<Paint::Text>> find_text(const DrawList& list, std::string_view text) {
  // Exact match only, returning the first text paint in draw order with the clip in force.
  for (Seen<Paint::Text>& found : seen<Paint::Text>(list))
    if (found.paint.text == text) return found;
  return std::nullopt;
}

std::optional<Rect> picture_bounds(const DrawList& list, std::string_view picture) {
  std::optional<Rect> bounds;
  for (const Seen<Paint::Image>& image : seen<Paint::Image>(list)) {
    if (image.paint.name_text() != picture) continue;
    const Rect r = image.paint.rect;
    // The first image starts the bounds. Each later one grows them to the union, so pieces at {0,
    // 0, 4, 4} and {28, 28, 4, 4} give {0, 0, 32, 32}.
    if (!bounds) {
      bounds = r;
      continue;
    }
    const float right = std::max(bounds->x + bounds->w, r.x + r.w);
    const float bottom = std::max(bounds->y + bounds->h, r.y + r.h);
    bounds->x = std::min(bounds->x, r.x);
    bounds->y = std::min(bounds->y, r.y);
    bounds->w = right - bounds->x;
    bounds->h = bottom - bounds->y;
  }
  return bounds;
}

Actions Call::requests() const {
  Actions kept;
  // Keeps the actions' order, dropping only click feedback.
  std::ranges::copy_if(actions, std::back_inserter(kept), [](const kv_ui::UiAction& a) { return !is_click_feedback(a); });
  return kept;
}

ScreenRunner::ScreenRunner()
    : registry(kit_registry()),
      font(std::make_shared<const kv_core::font::Font>(kv_test::ascii_font())),
      // The runner outlives the Ui: the registry is lent, not shared.
      ui(std::shared_ptr<const kv_core::registry::Registry>(std::shared_ptr<void>(), &registry.registry()), font),
      shown_(std::shared_ptr<void>(), &registry.registry()) {
  start();
}

ScreenRunner::ScreenRunner(std::shared_ptr<const kv_core::registry::Registry> shown,
                           std::shared_ptr<const kv_core::font::Font> font)
    : font(std::move(font)),
      ui(shown, this->font),
      shown_(std::move(shown)) {
  start();
}

void ScreenRunner::start() {
  options.language = "en";
  // The clock holds the shared wall_time_, so set_wall_time changes what the Ui reads at once.
  ui.set_wall_clock([time = wall_time_] { return *time; });
}

std::vector<ScreenRunner::Top> ScreenRunner::tops() const {
  std::vector<Top> found;
  // Bottom of the stack first, each screen with whether the Ui marks it fresh.
  for (const kv_ui::Entry& entry : ui.stack()) found.push_back({entry.screen.get(), entry.fresh});
  return found;
}

template <class Step>
Call ScreenRunner::run(Step&& step) {
  const std::vector<Top> before = tops();
  Call call;
  step(call);
  // Taken after the step, so the call reports everything the step queued and the next call starts
  // empty.
  call.actions = ui.take_actions();

  // A screen that is fresh now but was not before is a new one, even where
  // the old one's memory was reused.
  const std::vector<Top> after = tops();
  std::size_t kept = 0;
  // Screens stay kept while each is the same object in the same place and has not become fresh.
  // Before [A, B] and after [A, C] keep 1, pop 1 and push C.
  while (kept < before.size() && kept < after.size() && before[kept].screen == after[kept].screen &&
         (before[kept].fresh || !after[kept].fresh))
    ++kept;
  call.stack.popped = before.size() - kept;
  for (std::size_t i = kept; i < after.size(); ++i) {
    const kv_ui::screen::Screen& pushed = *after[i].screen;
    // typeid of the dynamic type, so pushed names the concrete screen class.
    call.stack.pushed.emplace_back(typeid(pushed));
  }
  return call;
}

Call ScreenRunner::open(std::unique_ptr<kv_ui::screen::Screen> screen) {
  return run([&](Call&) {
    ui.push_boxed(std::move(screen));
    // The Ui's own list, which the next draw replaces.
    frame_ = &ui.draw(view.view(*shown_), options);
  });
}

Call ScreenRunner::draw() {
  return run([&](Call&) { frame_ = &ui.draw(view.view(*shown_), options); });
}

Call ScreenRunner::send(std::initializer_list<UiEvent> events) {
  return run([&](Call& call) {
    call.taken = false;
    // The call counts as taken if the Ui kept any of its events from the game.
    for (const UiEvent& event : events) call.taken |= ui.event(event, view.view(*shown_), options);
  });
}

Call ScreenRunner::click(float x, float y, std::uint8_t button) {
  return send({UiEvent::PointerDown{button, false, {x, y}, 0}, UiEvent::PointerUp{button, false, {x, y}, 0}});
}

Call ScreenRunner::click(std::string_view label) {
  // A label click needs a frame drawn earlier, and fails the test when the text is not in it.
  const std::optional<Seen<Paint::Text>> found = frame_ ? find_text(*frame_, label) : std::nullopt;
  if (!found) {
    ADD_FAILURE() << "no text \"" << label << "\" in the last frame";
    return {};
  }
  const Paint::Text& text = found->paint;
  const float width = static_cast<float>(font->width(text.text)) * text.scale;
  // Horizontal middle from the font width times the scale; 3.5 scaled pixels below the text's
  // position. Text 24 wide at scale 1 drawn at (100, 50) is clicked at (112, 53.5).
  return click(text.position[0] + width / 2, text.position[1] + 3.5f * text.scale);
}

Call ScreenRunner::move(float x, float y) { return send({UiEvent::PointerMove{false, {x, y}, 0}}); }

Call ScreenRunner::press(float x, float y, std::uint8_t button) {
  return send({UiEvent::PointerDown{button, false, {x, y}, 0}});
}

Call ScreenRunner::release(float x, float y, std::uint8_t button) {
  return send({UiEvent::PointerUp{button, false, {x, y}, 0}});
}

Call ScreenRunner::tap(float x, float y) {
  // Touch events carry the fixed finger id, so a hold, slide and lift all act on one pointer.
  return send({UiEvent::PointerDown{0, true, {x, y}, finger}, UiEvent::PointerUp{0, true, {x, y}, finger}});
}

Call ScreenRunner::hold(float x, float y) {
  return run([&](Call& call) {
    call.taken = ui.event(UiEvent::PointerDown{0, true, {x, y}, finger}, view.view(*shown_), options);
    // Passes the long-press time before drawing, so the frame already shows the long press.
    advance(kv_ui::state::long_press_seconds + 0.05);  // clear of rounding in the clock
    frame_ = &ui.draw(view.view(*shown_), options);
  });
}

Call ScreenRunner::slide(float x, float y) { return send({UiEvent::PointerMove{true, {x, y}, finger}}); }

Call ScreenRunner::lift(float x, float y) { return send({UiEvent::PointerUp{0, true, {x, y}, finger}}); }

Call ScreenRunner::key(UiKey key, bool shift) { return send({UiEvent::Key{true, shift, false, false, key}}); }

Call ScreenRunner::text(std::string_view text) { return send({UiEvent::Text{std::string(text)}}); }

Call ScreenRunner::pad(std::uint8_t button) { return send({UiEvent::PadButton{button}}); }

Call ScreenRunner::wheel(float x, float y, float lines) { return send({UiEvent::Wheel{{x, y}, lines}}); }

}  // namespace kv_ui_test
