#pragma once

// Turns a saved world of the outside game into a new world, opened by the
// world list's Import: a form for the world's name or folder, then the
// host's progress, then the new world to play. Reading the other game's
// files is the host's work; it reports through import_status.

#include "kv_ui/menus/records.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kv_ui::menus::import {

// How full the progress bar is: `done` of `all`, 0 to 1; `all` below 2
// counts as 1.
double fraction(std::uint64_t done, std::uint64_t all);

class ImportWorld final : public screen::Screen {
 public:
  void run(cx::Cx& cx) override;
  // Cancels an import in progress, then closes the screen.
  void back(cx::Cx& cx) override;
  void import_status(const ImportReport& report) override { status_ = report; }

  const widgets::text_field::TextField& folder() const { return folder_; }

 private:
  // `failure`: the message of the import that failed last, if any.
  void form(cx::Cx& cx, const std::string* failure);
  void progress(cx::Cx& cx, ImportReport::Progress at);
  void done(cx::Cx& cx, const ImportReport::Done& result);

  widgets::text_field::TextField folder_{.max_chars = 400};
  std::optional<ImportReport> status_;
};

}  // namespace kv_ui::menus::import
