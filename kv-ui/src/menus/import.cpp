/*
 * Drives the world-import screen through three faces: a form asking for a world name or folder, a
 * progress view, and a report when the import is done. status_ picks the face: when it is empty
 * the form shows, and otherwise its Progress, Done or failure alternative chooses the view. A
 * failure shows the form again with its message. Starting an import sends the host an action and
 * sets status_ to an empty Progress at once; cancelling sends CancelImport and clears it.
 */
#include "kv_ui/menus/import.hpp"

#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/typing.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace kv_ui::menus::import {

using cx::Rect;
using widgets::ButtonEntry;

namespace {

constexpr cx::WidgetId folder_id = 0x696d'706f'7274'0001;  // "import" in ASCII, then the part
constexpr std::string_view title = "Import Minecraft World";
// Where the outside game keeps its worlds on this system.
constexpr std::string_view saves_folder = "~/.minecraft/saves";

// Leaves this screen by queuing a pop on the screen stack.
void pop(cx::Cx& cx) { cx.shared.commands.push_back({screen::Command::Pop}); }

}  // namespace

// Clamped to 0..1, and a total of 0 counts as 1 so nothing divides by zero: 30 of 0 gives 1.0, and
// 30 of 120 gives 0.25.
double fraction(std::uint64_t done, std::uint64_t all) {
  return std::min(static_cast<double>(done) / static_cast<double>(std::max<std::uint64_t>(all, 1)), 1.0);
}

void ImportWorld::run(cx::Cx& cx) {
  // With no status yet, the form shows without a failure message.
  if (!status_) return form(cx, nullptr);
  // Copied out: a step may replace the status it shows.
  std::visit(
      [&]<class Status>(const Status& status) {
        // The last branch takes every other alternative, which must carry a message field.
        if constexpr (std::is_same_v<Status, ImportReport::Progress>)
          progress(cx, status);
        else if constexpr (std::is_same_v<Status, ImportReport::Done>)
          done(cx, status);
        else
          form(cx, &status.message);
      },
      ImportReport(*status_).status);
}

// Leaving while a Progress status is held sends CancelImport before the pop; in any other state
// the screen just closes.
void ImportWorld::back(cx::Cx& cx) {
  if (status_ && std::holds_alternative<ImportReport::Progress>(status_->status)) cx.action({UiActionKind::CancelImport});
  pop(cx);
}

void ImportWorld::form(cx::Cx& cx, const std::string* failure) {
  const float b = button_height(cx.view);
  const cx::PanelAreas panel = cx.screen_panel(title, 320, 2 * b + gap(cx.view) + 107);
  const auto [x, y, w, h] = panel.body;
  cx.text(cx.fit("World name or folder", w), {std::round(x), std::round(y)}, panel_text, 1, false);
  const bool entered =
      typing::text_entry(cx, folder_id, {x, y + 11, w, b}, folder_, "Minecraft World", "New World").submitted;

  // Text below the field starts 5 pixels under it and is clipped to the body, so a long failure
  // message cannot spill into the footer.
  const float top = y + 11 + b + 5;
  {
    auto clipped = cx.clip_to({x, top, std::max(w, 0.0f), std::max(y + h - top, 1.0f)});
    float line = top;
    if (failure) line += cx.wrapped_text(*failure, x + 1, line, w - 2, panel_text) + 4;
    cx.wrapped_text(fmt::format("Minecraft keeps its worlds in {}. Yours is only read, never changed: a new world "
                                "is made from it.",
                                saves_folder),
                    x + 1, line, w - 2, muted_text);
  }

  // Surrounding spaces are dropped; a name made only of spaces disables Import and is never sent.
  const std::string_view folder = kv_core::unicode::trim(folder_.text);
  cx.default_focus(cx::button_row_id("import_do", 0));
  const std::optional<std::size_t> pressed = cx.button_row<2>(
      "import_do", panel.footer, {ButtonEntry{"Import", !folder.empty()}, ButtonEntry{"Back"}});
  // Pressing Enter in the field counts the same as the Import button.
  if ((pressed == 0 || entered) && !folder.empty()) {
    // The host only reads the world named here and makes a new world from it;
    // a bare name it looks for inside the outside game's saves folder only.
    cx.action({UiActionKind::StartImport, std::string(folder)});
    // Set at once, before any report arrives, so the next pass already shows the progress face
    // with "Reading the world...".
    status_ = ImportReport{ImportReport::Progress{}};
  } else if (pressed == 1) {
    pop(cx);
  }
}

void ImportWorld::progress(cx::Cx& cx, ImportReport::Progress at) {
  const cx::PanelAreas panel = cx.screen_panel(title, 320, button_height(cx.view) + gap(cx.view) + 42);
  const auto [x, y, w, h] = panel.body;
  // A total of 0 means the chunk count is not known yet.
  const std::string line =
      at.all == 0 ? std::string("Reading the world...") : fmt::format("Bringing over chunk {} of {}", at.done, at.all);
  cx.wrapped_text(line, x + 1, y + 2, w - 2, panel_text);
  cx.progress_bar({x, y + 18, w, 8}, static_cast<float>(fraction(at.done, at.all)));

  cx.default_focus(cx::button_row_id("import_stop", 0));
  if (cx.button_row("import_stop", panel.footer, ButtonEntry{"Cancel"})) {
    cx.action({UiActionKind::CancelImport});
    // Clearing the status returns to the form on the next pass.
    status_.reset();
  }
}

void ImportWorld::done(cx::Cx& cx, const ImportReport::Done& result) {
  const float lines = static_cast<float>(result.lines.size());
  // The height grows by 22 per report line on top of the heading; the clip below keeps longer
  // wrapped lines inside the body.
  const cx::PanelAreas panel =
      cx.screen_panel(title, 320, button_height(cx.view) + lines * 22 + 24 + gap(cx.view) + 8);
  const auto [x, y, w, h] = panel.body;
  {
    auto clipped = cx.clip_to({x, y, std::max(w, 0.0f), std::max(h, 0.0f)});
    float top = y + 2 + cx.wrapped_text("Your world is ready.", x + 1, y + 2, w - 2, panel_text) + 8;
    for (const std::string& line : result.lines) top += cx.wrapped_text(line, x + 1, top, w - 2, muted_text) + 4;
  }

  cx.default_focus(cx::button_row_id("import_done", 0));
  const std::optional<std::size_t> pressed =
      cx.button_row<2>("import_done", panel.footer, {ButtonEntry{"Play"}, ButtonEntry{"Done"}});
  // Play asks the host to open the new world, and the screen then pops just as it does for Done.
  if (pressed == 0) cx.action({UiActionKind::PlayWorld, result.world});
  if (pressed) pop(cx);
}

}  // namespace kv_ui::menus::import
