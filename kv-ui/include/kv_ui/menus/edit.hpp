#pragma once

// The screens that look after one saved world: "Edit World" renames it,
// backs it up, duplicates or deletes it, and "Backups" lists its backups and
// restores one. Both read the world and backup rows of the view and ask the
// host for every change; deleting and restoring go through the confirm dialog.

#include "kv_ui/menus/records.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/scroll.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv_ui::menus::edit {

// The world whose restore was last confirmed, kept in the Cx memory so that
// its Backups screen, shown again once the dialog has closed, can say so.
struct RestoreMark {
  std::optional<std::string> world;
};

// How a backup was made, by the third "_"-separated field of its id:
// "Made automatically", "Kept from before a restore" or "Made by you".
std::string_view backup_kind(std::string_view id);

// The line shown after Back Up Now was pressed at `request` (seconds since
// 1970): "Backup saved." once the host lists a backup made no more than a
// second before it, else "Backing up...".
std::string_view backup_status(std::span<const Backup> backups, std::uint64_t request);

// Asks the host to rename the world to the field's text less its blanks at
// both ends, unless that is empty or `current_name`.
void rename(cx::Cx& cx, const std::string& world, std::string_view current_name,
            const widgets::text_field::TextField& field);

// Notes the wall-clock second in `request`, then asks the host to back the
// world up and to list its backups again.
void back_up_now(cx::Cx& cx, const std::string& world, std::optional<std::uint64_t>& request);

// The question before a world is deleted; confirmed, it asks the host to
// delete the world, and with `closes_editor` also closes the screen below
// the dialog (the edit screen it was opened from).
std::unique_ptr<screen::Screen> delete_confirm(std::string world, std::string_view name, bool closes_editor);

class EditWorld final : public screen::Screen {
 public:
  EditWorld(std::string world, std::string_view name);

  void run(cx::Cx& cx) override;

  const widgets::text_field::TextField& name_field() const { return name_field_; }

 private:
  std::optional<std::uint64_t> backup_request_;  // the wall-clock second of the last Back Up Now
  std::string world_;                            // its id
  widgets::text_field::TextField name_field_;
};

class Backups final : public screen::Screen {
 public:
  Backups(std::string world, std::string world_name);

  void run(cx::Cx& cx) override;

 private:
  // The status line to show, if any.
  std::optional<std::string_view> status(std::span<const Backup> backups) const;
  void ask_restore(cx::Cx& cx, const Backup& backup);

  widgets::scroll::Scroll scroll_;
  std::optional<std::uint64_t> backup_request_;
  std::string world_;
  std::string world_name_;
  std::optional<std::string> selected_;  // a backup's id
  bool listed_ = false;                  // the first pass has asked for the list
  bool restored_ = false;                // a restore was confirmed since the last Restore or Back Up Now
};

}  // namespace kv_ui::menus::edit
