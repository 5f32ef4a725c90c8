/*
 * Draws the world selection screen: a scrolling list of saved worlds with a summary under each
 * name, and seven action buttons placed either in a column beside the list on touch or in three
 * rows under it otherwise. WorldList::run first moves selected_ to a world that still exists, then
 * lets rows() draw the list and report a world to play, then draws each button and hands a press
 * to act(). act() either sends a UI action, pushes another screen or queues a pop. selected_,
 * last_click_ and scroll_ live on the WorldList, so they carry from frame to frame. size_text,
 * summary and proposed_name supply the row text and the name offered to a new world.
 */
#include "kv_ui/menus/worlds.hpp"

#include "kv_core/dimension.hpp"
#include "kv_core/lang.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/create.hpp"
#include "kv_ui/menus/edit.hpp"
#include "kv_ui/menus/format.hpp"
#include "kv_ui/menus/import.hpp"
#include "kv_ui/menus/style.hpp"
#include "menus/saved_rows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace kv_ui::menus::worlds {

using cx::Rect;
using cx::WidgetId;
namespace lang = kv_core::lang;

namespace {

constexpr WidgetId list_id = 0x776f'726c'6473'0001;    // "worlds" in ASCII, then the part
// Button a has id action_id + a, so the enum order must match both label arrays and the Layout
// buttons index.
constexpr WidgetId action_id = 0x776f'726c'6473'0100;  // + the action's number

// The screen's actions, numbered as their widget ids.
enum Action : std::uint8_t { play_world, create_world, edit_world, duplicate_world, delete_world, leave, import_world };
// Must equal the number of Action enumerators, because the label arrays and Layout::buttons are
// indexed by Action.
constexpr std::size_t action_count = 7;
constexpr std::array<std::string_view, action_count> desktop_labels = {
    "Play Selected World", "Create New World", "Edit", "Duplicate", "Delete", "Back", "Import Minecraft World"};
constexpr std::array<std::string_view, action_count> touch_labels = {"Play",   "New World", "Edit",  "Duplicate",
                                                                     "Delete", "Back",      "Import"};

// Indexed through name_of by the saved world's mode and kind numbers.
constexpr std::string_view mode_names[] = {"creative", "survival", "adventure", "spectator"};
constexpr std::string_view kind_names[] = {"Default", "Superflat", "Large Biomes", "Amplified"};

// An unknown number reads as the first name.
template <std::size_t N>
std::string_view name_of(const std::string_view (&names)[N], std::uint8_t number) {
  // For example, a mode number of 9 is out of range for four names, so it reads as "creative".
  return number < N ? names[number] : names[0];
}

std::string translated(const std::string& text) { return std::string(lang::tr(text)); }

// Returns null when there is no id or no world carries it. The pointer points into the span, so it
// is only good while the view's world list stays as it is.
const SavedWorld* find_world(std::span<const SavedWorld> worlds, const std::optional<std::string>& id) {
  if (!id) return nullptr;
  const auto found = std::ranges::find(worlds, *id, &SavedWorld::id);
  return found == worlds.end() ? nullptr : &*found;
}

// Where the list and each action's button go.
struct Layout {
  Rect list;
  std::array<Rect, action_count> buttons;
};

// On touch the list takes 2.4/3.4 of the width left after a 4 px gap. For example, area.w 344
// gives floor(340 * 2.4 / 3.4) = 240 for the list and 100 for the buttons.
Layout layout(const GameView& view, Rect area) {
  const float b = button_height(view);
  Layout at;
  if (touch(view)) {
    const float list_w = std::floor((area.w - 4) * 2.4f / 3.4f);
    at.list = {area.x, area.y, list_w, area.h};
    // Caps the button height so that seven buttons and their six 4 px gaps (24 px) fit in area.h.
    const float h = std::min(b, std::floor((area.h - 24) / 7));
    // The touch column puts Import third, unlike the enum order.
    constexpr Action column[] = {play_world, create_world, import_world, edit_world, duplicate_world, delete_world, leave};
    for (std::size_t k = 0; k < std::size(column); ++k)
      at.buttons[column[k]] = {area.x + list_w + 4, area.y + static_cast<float>(k) * (h + 4), area.w - 4 - list_w, h};
    return at;
  }
  // On the desktop the list leaves room for three button rows of b + 4 each, but is never less
  // than 1 high.
  at.list = {area.x, area.y, area.w, std::max(area.h - 3 * (b + 4), 1.0f)};
  const float y = at.list.y + at.list.h + 4;
  // For example, area.w 340 gives half 168, so Play is 168 wide and Create is 340 - 4 - 168 = 168
  // wide.
  const float half = std::floor((area.w - 4) / 2);
  at.buttons[play_world] = {area.x, y, half, b};
  at.buttons[create_world] = {area.x + half + 4, y, area.w - 4 - half, b};
  at.buttons[import_world] = {area.x, y + b + 4, area.w, b};
  // Edit, Duplicate, Delete and Back share the third row.
  const float shared = area.w - 12;
  for (std::uint8_t k = 0; k < 4; ++k) {
    const float left = std::floor(shared * k / 4);
    const float right = std::floor(shared * (k + 1) / 4);
    // Relies on edit_world, duplicate_world, delete_world and leave being consecutive in the enum.
    at.buttons[edit_world + k] = {area.x + left + 4.0f * k, y + 2 * (b + 4), right - left, b};
  }
  return at;
}

}  // namespace

std::string size_text(std::uint64_t bytes) {
  constexpr std::uint64_t mb = std::uint64_t{1} << 20, gb = std::uint64_t{1} << 30;
  if (bytes < mb) return fmt::format("{} KB", (bytes + 1023) / 1024);
  if (bytes < gb) return fmt::format("{:.1f} MB", static_cast<double>(bytes) / mb);
  return fmt::format("{:.1f} GB", static_cast<double>(bytes) / gb);
}

// Joins when the world was last played, its mode (or Hardcore in place of it), its kind and its
// size with commas, then passes the whole through lang::own.
std::string summary(const SavedWorld& world, std::uint64_t now) {
  // "played {}" is translated whole, its blank by the time's own translation.
  const std::string played = world.last_played == 0
                                 ? std::string(lang::tr("not played yet"))
                                 : translated(fmt::format("played {}", format::ago(world.last_played, now)));
  const std::string mode = world.hardcore ? std::string(lang::tr("Hardcore"))
                                          : translated(format::capitalise(name_of(mode_names, world.mode)));
  return lang::own(fmt::format("{}, {}, {}, {}", played, mode, lang::tr(name_of(kind_names, world.kind)),
                               size_text(world.size)));
}

// Offers the default world name if no saved world uses it. Otherwise it tries "name 2", "name 3"
// and so on, at most worlds.size() + 1 numbered tries. If the plain name and "name 2" are taken,
// it returns "name 3".
std::string proposed_name(std::span<const SavedWorld> worlds) {
  const std::string plain = kv_core::dimension::WorldOptions::defaults().name;
  const auto free = [&](std::string_view name) { return std::ranges::find(worlds, name, &SavedWorld::name) == worlds.end(); };
  if (free(plain)) return plain;
  for (std::size_t n = 2; n <= worlds.size() + 2; ++n)
    if (std::string numbered = fmt::format("{} {}", plain, n); free(numbered)) return numbered;
  return plain;
}

void WorldList::run(cx::Cx& cx) {
  const std::span<const SavedWorld> worlds = cx.view.worlds;
  // When the selected world is gone, or nothing is selected, selection moves to the first world;
  // with no worlds it becomes nullopt.
  if (!find_world(worlds, selected_))
    selected_ = worlds.empty() ? std::nullopt : std::optional(worlds.front().id);

  const cx::PanelAreas panel = cx.screen_panel("Select World", touch(cx.view) ? 520 : 340, 320);
  // The area runs from the top of the body to the bottom of the footer, so the buttons use the
  // footer space.
  const Rect area{panel.body.x, panel.body.y, panel.body.w, panel.footer.y + panel.footer.h - panel.body.y};
  const Layout at = layout(cx.view, area);

  // A world picked for play in the list sends its action before any button is drawn.
  if (const std::optional<std::string> chosen = rows(cx, at.list)) cx.action({UiActionKind::PlayWorld, *chosen});

  // Looked up after rows(), because a click in the list can change selected_.
  const SavedWorld* world = find_world(worlds, selected_);
  if (worlds.empty()) cx.default_focus(action_id + create_world);
  const auto& labels = touch(cx.view) ? touch_labels : desktop_labels;
  for (std::uint8_t a = 0; a < action_count; ++a) {
    // Only Create, Back and Import work without a selection. The other actions dereference world
    // in act().
    const bool enabled = world || a == create_world || a == leave || a == import_world;
    if (cx.button_if(action_id + a, at.buttons[a], labels[a], enabled)) act(cx, a, world);
  }
  // The Delete key does the same as the Delete button, and only while a world is selected.
  if (world && cx.key({cx::UiKey::Delete})) act(cx, delete_world, world);
}

// Returns the id of a world to play this frame, or nullopt.
std::optional<std::string> WorldList::rows(cx::Cx& cx, Rect rect) {
  const std::span<const SavedWorld> worlds = cx.view.worlds;
  const std::uint64_t now = now_second(cx);
  constexpr std::string_view empty[] = {"No worlds yet.", "Create one and put the kettle on."};
  std::optional<std::string> to_play;
  saved_list(cx, list_id, rect, worlds.size(), scroll_, empty, [&](cx::Cx& cx, std::size_t i, Rect row) {
    const SavedWorld& world = worlds[i];
    const WidgetId id = cx::keyed_id("world", world.id);
    const bool selected = world.id == selected_;
    if (selected) cx.default_focus(id);
    const std::optional<cx::Activation> activation =
        two_line_row(cx, id, row, selected, lang::given(world.name), summary(world, now));
    if (!activation) return;
    // A pointer plays with a double click, keys and pads with a second press.
    const bool pointer = activation->source == cx::source::mouse || activation->source == cx::source::touch;
    // Within 0.45 s the same world needs a second click. A key or pad press plays only a row that
    // was already selected, so the first press just selects it.
    const bool plays = pointer ? last_click_ && last_click_->first == world.id && cx.view.clock - last_click_->second < 0.45
                               : selected;
    selected_ = world.id;
    // Every activation is recorded, so each quick click is timed from the one before it.
    last_click_ = {world.id, cx.view.clock};
    if (plays) to_play = world.id;
  });
  return to_play;
}

// world must be non-null for play, edit, duplicate and delete. run() only enables those buttons
// when a world is selected.
void WorldList::act(cx::Cx& cx, std::uint8_t action, const SavedWorld* world) {
  switch (action) {
    case play_world: cx.action({UiActionKind::PlayWorld, world->id}); break;
    case create_world: cx.push(std::make_unique<create::CreateWorld>(proposed_name(cx.view.worlds))); break;
    case edit_world: cx.push(std::make_unique<edit::EditWorld>(world->id, world->name)); break;
    case duplicate_world: cx.action({UiActionKind::DuplicateWorld, world->id}); break;
    case delete_world: cx.push(edit::delete_confirm(world->id, world->name, false)); break;
    // Back queues a pop of this screen on the shared command list rather than acting at once.
    case leave: cx.shared.commands.push_back({screen::Command::Pop}); break;
    case import_world: cx.push(std::make_unique<import::ImportWorld>()); break;
  }
}

}  // namespace kv_ui::menus::worlds
