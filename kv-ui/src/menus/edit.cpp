/*
 * Holds the Edit World screen and its Backups screen; both send actions to the host and read the
 * results back from the view. EditWorld looks its world up by id each frame and closes once the
 * world is gone. From it the player can rename, back up, duplicate, or ask to delete the world.
 * Backups lists a world's backups, lets one be selected and restored after a confirmation, and
 * tracks the restore through a RestoreMark held in cx.memory, so the result outlives the confirm
 * screen. A backup request is remembered as a second, and the status counts it done once a backup
 * at least that recent appears.
 */
#include "kv_ui/menus/edit.hpp"

#include "kv_core/lang.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/confirm.hpp"
#include "kv_ui/menus/format.hpp"
#include "kv_ui/menus/message_text.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/typing.hpp"
#include "kv_ui/menus/worlds.hpp"
#include "menus/saved_rows.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace kv_ui::menus::edit {

using cx::Rect;
using cx::WidgetId;
using widgets::ButtonEntry;
using widgets::text_field::TextField;
namespace lang = kv_core::lang;

namespace {

constexpr WidgetId name_id = 0x6564'6974'0000'0001;  // "edit" in ASCII, then the part
constexpr WidgetId rename_id = 0x6564'6974'0000'0002;
constexpr WidgetId backup_list_id = 0x6564'6974'0000'0003;

void pop(cx::Cx& cx) { cx.shared.commands.push_back({screen::Command::Pop}); }

// This is a straight search on the id member. The pointer it returns points into the span's
// storage and is null when no row matches.
template <class Row>
const Row* find_row(std::span<const Row> rows, std::string_view id) {
  const auto found = std::ranges::find(rows, id, &Row::id);
  return found == rows.end() ? nullptr : &*found;
}

}  // namespace

std::string_view backup_kind(std::string_view id) {
  // The kind is the third underscore-separated field of the id. For example, "a_b_auto_c" is
  // automatic, "a_b_safety" is a safety copy, and "a_b" with only one underscore is "Made by you".
  const std::size_t first = id.find('_');
  const std::size_t second = first == std::string_view::npos ? first : id.find('_', first + 1);
  if (second == std::string_view::npos) return "Made by you";
  // When there is no later underscore, find returns npos and substr takes the rest of the id.
  const std::string_view third = id.substr(second + 1, id.find('_', second + 1) - (second + 1));
  if (third == "auto") return "Made automatically";
  if (third == "safety") return "Kept from before a restore";
  return "Made by you";
}

std::string_view backup_status(std::span<const Backup> backups, std::uint64_t request) {
  // time + 1 >= request, without running past the top of the range
  const std::uint64_t earliest = request - std::min<std::uint64_t>(request, 1);
  // Any backup no older than earliest counts as the one that was asked for.
  return std::ranges::any_of(backups, [&](const Backup& backup) { return backup.time >= earliest; })
             ? "Backup saved."
             : "Backing up...";
}

void rename(cx::Cx& cx, const std::string& world, std::string_view current_name, const TextField& field) {
  const std::string_view name = kv_core::unicode::trim(field.text);
  // Blank names and names equal to the current one send nothing.
  if (name.empty() || name == current_name) return;
  // Only a name to show: the host never makes a path of it.
  cx.action({UiActionKind::RenameWorld, std::array{world, std::string(name)}});
}

void back_up_now(cx::Cx& cx, const std::string& world, std::optional<std::uint64_t>& request) {
  // The request time is stored before the actions go out. The list is then asked for again so that
  // the new backup can appear in the view.
  request = now_second(cx);
  cx.action({UiActionKind::BackUpWorld, world});
  cx.action({UiActionKind::ListBackups, world});
}

std::unique_ptr<screen::Screen> delete_confirm(std::string world, std::string_view name, bool closes_editor) {
  std::string message =
      fmt::format("\"{}\" and all of its backups will be removed for good. This cannot be undone.", name);
  return std::make_unique<confirm::Confirm>(
      std::move(message), "Delete World?", "Delete", [world = std::move(world), closes_editor](cx::Cx& cx) {
        // The host deletes only a world it listed itself under this id.
        cx.action({UiActionKind::DeleteWorld, world});
        // When closes_editor is set, the callback also queues a pop after the delete.
        if (closes_editor) pop(cx);
      });
}

EditWorld::EditWorld(std::string world, std::string_view name)
    : world_(std::move(world)), name_field_{.max_chars = world_name_chars} {
  // The field starts with the world's current name and is limited to world_name_chars.
  name_field_.set(name);
}

void EditWorld::run(cx::Cx& cx) {
  // The world is looked up by id every frame, so a deletion or rename made by the host shows here.
  const SavedWorld* world = find_row(cx.view.worlds, world_);
  if (!world) {  // deleted or gone
    pop(cx);
    return;
  }
  const float b = button_height(cx.view);
  // The height has room for the name row, a gap, three rows each b + 4 tall, and 44 more pixels.
  const cx::PanelAreas panel = cx.screen_panel("Edit World", 280, b + gap(cx.view) + 3 * (b + 4) + 44);
  const auto [x, y, w, h] = panel.body;
  cx.text(cx.fit("World name", w), {std::round(x), std::round(y)}, panel_text, 1, false);

  const float top = y + 11;
  // The field takes three quarters of the width less the 4-pixel gap, and the Rename button takes
  // the rest.
  const float field_w = std::floor((w - 4) * 3 / 4);
  const bool entered =
      typing::text_entry(cx, name_id, {x, top, field_w, b}, name_field_, "World Name", "World name").submitted;
  const std::string_view trimmed = kv_core::unicode::trim(name_field_.text);
  const bool renames = !trimmed.empty() && trimmed != world->name;
  // Submitting the field also renames; rename repeats the blank and unchanged checks, so an Enter
  // with nothing to change sends nothing.
  if (cx.button_if(rename_id, {x + field_w + 4, top, w - field_w - 4, b}, "Rename", renames) || entered)
    rename(cx, world_, world->name, name_field_);

  const std::optional<std::size_t> backup =
      cx.button_row<2>("edit_backup", {x, top + (b + 4), w, b}, {ButtonEntry{"Back Up Now"}, ButtonEntry{"Backups..."}});
  if (backup == 0) back_up_now(cx, world_, backup_request_);
  if (backup == 1) cx.push(std::make_unique<Backups>(world_, world->name));

  const std::optional<std::size_t> change =
      cx.button_row<2>("edit_world", {x, top + 2 * (b + 4), w, b}, {ButtonEntry{"Duplicate"}, ButtonEntry{"Delete..."}});
  if (change == 0) {
    // Duplicate closes the editor right away.
    cx.action({UiActionKind::DuplicateWorld, world_});
    pop(cx);
  }
  if (change == 1) cx.push(delete_confirm(world_, world->name, true));

  const Rect status{x, top + 3 * (b + 4), w, 22};
  // Once a backup has been asked for, the status line shows its progress instead of the world
  // summary.
  if (backup_request_)
    message_text(cx, status, backup_status(cx.view.backups, *backup_request_), panel_text);
  else
    message_text(cx, status, worlds::summary(*world, now_second(cx)), muted_text);

  cx.default_focus(cx::button_row_id("edit_done", 0));
  // Done renames first, so a name that was typed but never submitted is still kept.
  if (cx.button_row("edit_done", panel.footer, ButtonEntry{"Done"})) {
    rename(cx, world_, world->name, name_field_);
    pop(cx);
  }
}

Backups::Backups(std::string world, std::string world_name)
    : world_(std::move(world)), world_name_(std::move(world_name)) {}

std::optional<std::string_view> Backups::status(std::span<const Backup> backups) const {
  // The restored message comes before any backup progress.
  if (restored_) return "Restored. The old state is at the top.";
  if (backup_request_) return backup_status(backups, *backup_request_);
  return std::nullopt;
}

void Backups::run(cx::Cx& cx) {
  // The mark lives in cx.memory rather than in this screen, so the confirm callback can set it.
  // The first run clears any mark left over from earlier.
  RestoreMark& mark = cx.memory<RestoreMark>();
  if (!listed_) {
    listed_ = true;
    mark.world.reset();
    cx.action({UiActionKind::ListBackups, world_});
  }
  // The mark is set by ask_restore's callback for this world.
  if (mark.world == world_) restored_ = true;

  const std::span<const Backup> backups = cx.view.backups;
  const cx::PanelAreas panel = cx.screen_panel("Backups", 300, 300);
  Rect list = panel.body;
  // The status line wraps at the bottom of the body, and the list gives up 12 pixels to make room
  // for it.
  if (const std::optional<std::string_view> line = status(backups)) {
    cx.wrapped_text(*line, list.x + 1, list.y + list.h - 9, list.w, panel_text);
    list.h = std::max(list.h - 12, 0.0f);
  }

  const std::uint64_t now = now_second(cx);
  constexpr std::string_view empty[] = {"No backups yet.", "Back Up Now makes the first one."};
  saved_list(cx, backup_list_id, list, backups.size(), scroll_, empty, [&](cx::Cx& cx, std::size_t i, Rect row) {
    const Backup& backup = backups[i];
    const std::string made = lang::own(fmt::format("{}, {}", lang::tr(backup_kind(backup.id)), worlds::size_text(backup.size)));
    // The selection is kept as a backup id rather than an index, and row ids are keyed by that id,
    // so both hold steady when the list refreshes.
    if (two_line_row(cx, cx::keyed_id("copy", backup.id), row, backup.id == selected_,
                     format::capitalise(format::ago(backup.time, now)), made))
      selected_ = backup.id;
  });

  // The selection is looked up again each frame; if that backup is gone, chosen is null and
  // Restore is disabled.
  const Backup* chosen = selected_ ? find_row(backups, *selected_) : nullptr;
  // Focus starts on Back Up Now.
  cx.default_focus(cx::button_row_id("backups_do", 1));
  const std::optional<std::size_t> pressed = cx.button_row<3>(
      "backups_do", panel.footer,
      {ButtonEntry{"Restore...", chosen != nullptr}, ButtonEntry{"Back Up Now"}, ButtonEntry{"Back"}});
  if (pressed == 2) {
    pop(cx);
  } else if (pressed) {
    // Restore and Back Up Now both clear the old restored message before acting.
    restored_ = false;
    mark.world.reset();
    // chosen is not null here, because Restore is enabled only when a backup is chosen.
    if (pressed == 0)
      ask_restore(cx, *chosen);
    else
      back_up_now(cx, world_, backup_request_);
  }
}

void Backups::ask_restore(cx::Cx& cx, const Backup& backup) {
  std::string message =
      fmt::format("Put \"{}\" back to how it was {}? The world as it is now is kept as a backup of its own.",
                  world_name_, format::ago(backup.time, now_second(cx)));
  cx.push(std::make_unique<confirm::Confirm>(
      std::move(message), "Restore Backup?", "Restore", [world = world_, backup = backup.id](cx::Cx& cx) {
        // The host keeps the world as it stands as a safety backup before it restores this one.
        cx.action({UiActionKind::RestoreBackup, std::array{world, backup}});
        cx.action({UiActionKind::ListBackups, world});
        // Setting the mark makes this Backups screen show the restored message on its next run.
        cx.memory<RestoreMark>().world = world;
      }));
}

}  // namespace kv_ui::menus::edit
