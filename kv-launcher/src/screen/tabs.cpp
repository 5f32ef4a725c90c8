// The signed-in face: the Game and Packs tabs.

#include "kelvarn_launcher/screen.hpp"
#include "kelvarn_launcher/system.hpp"

#include "kv_content/store.hpp"
#include "kv_core/hash.hpp"
#include "screen/parts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kelvarn_launcher::screen {
namespace {

using kv_ui::cx::Rect;
using model::Stage;

// The id depends on the caption, so when the Packs caption gains or changes its count, that tab
// becomes a new widget.
kv_ui::cx::WidgetId tab_id(std::string_view caption) {
  return kv_ui::cx::widget_id(ids::tab, kv_core::hash::fnv1a64(caption));
}

// Reads the shared progress counter, or 0 when none has been shared.
std::uint64_t counter(const model::SharedCounter& shared) { return shared ? shared->load() : 0; }

// Rounds to the nearest decimal megabyte: 1,499,999 bytes gives 1, and 1,500,000 gives 2.
std::uint64_t megabytes(std::uint64_t bytes) { return (bytes + 500000) / 1000000; }

// True only for an installed pack whose offered version the store judges newer than the one
// installed.
bool offer_newer(const model::PackRow& row) {
  return row.installed && kv_content::store::newer(row.offer.version, *row.installed);
}

}  // namespace

void LauncherScreen::tabs(kv_ui::cx::Cx& cx, float left) {
  // The number of packs with an update, shown in the caption, for example "Packs (2 new)".
  const auto fresh = std::count_if(model_->packs.begin(), model_->packs.end(), offer_newer);
  const std::string packs = fresh ? fmt::format("Packs ({} new)", fresh) : std::string("Packs");
  const std::string_view captions[] = {"Game", packs};
  for (std::uint8_t i = 0; i < 2; ++i) {
    // Two 108-pixel tabs 4 pixels apart: Game at left, and Packs at left + 112.
    const Rect rect{left + 112.0f * i, 68, 108, 20};
    // The Packs tab's rectangle is stored for the self-test, which clicks it and then steps back
    // by its width plus 4 to reach Game.
    if (i == 1) model_->packs_tab = model::Rect{rect.x, rect.y, rect.w, rect.h};
    const kv_ui::cx::ButtonFace face = cx.button_face(tab_id(captions[i]), rect, true, tab_ == i);
    cx.label({rect.x, rect.y + face.press_offset, rect.w, rect.h}, captions[i], colors::white);
    // Clicking the tab already selected does nothing. Switching to Packs also asks the model to
    // look for packs.
    if (tab_ != i && face.clicked()) {
      tab_ = i;
      cx.click_feedback();
      if (i == 1) model_->act(model::Action::FindPacks{});
    }
  }
  // Clears the password on every signed-in frame, so a typed password does not stay in the field
  // after sign-in.
  password.set("");
  if (tab_ == 0)
    game_tab(cx, left);
  else
    packs_tab(cx, left);
}

void LauncherScreen::game_tab(kv_ui::cx::Cx& cx, float left) {
  // Cleared so that the sign-in form puts text entry back on the login field the next time it is
  // shown.
  first_pass_done_ = false;
  model::Model& model = *model_;
  const float x = left + 8;
  const Stage stage = model.stage;
  const bool update = model.update_available();
  const bool moving = stage == Stage::Downloading || stage == Stage::Verifying || stage == Stage::Unpacking;
  const float m = message_height(cx, model.message);
  // Body height for each case: 114 with a progress bar and Stop row, 122 when both Update and Play
  // are shown, and 98 otherwise. The message's height is added on top.
  const float body = moving ? 114 : stage == Stage::Idle && update ? 122 : 98;
  const float panel_height = m + body;
  cx.panel({left, 92, 220, panel_height});

  float y = 100 + centred_lines(cx, fmt::format("Signed in as {}", model.account->username), x, 100, colors::heading) + 6;
  // Cleared so that a frame with no main button leaves none recorded; main_button sets it again
  // when one is drawn.
  model.main_button.reset();
  // Each status line moves y down by its wrapped height plus a 4-pixel gap.
  const auto status = [&](const std::string& line) { y += centred_lines(cx, line, x, y, colors::status) + 4; };

  // At most one action is sent, after every widget is drawn; a later click in the same frame
  // replaces an earlier one.
  std::optional<model::Action> request;
  if (stage == Stage::SigningIn || stage == Stage::Checking) {
    status("Checking your account...");
    // While the account is being checked, an installed version can already be played.
    if (model.installed &&
        main_button(cx, model, {x, y, 204, 24}, fmt::format("Play {}", model.installed->version), true))
      request.emplace(model::Action::Play{});
    y += 28;
  } else if (moving) {
    // The total is at least 1, so the fraction never divides by zero; with no release known it is
    // 1.
    const std::uint64_t total = std::max<std::uint64_t>(model.release ? model.release->size : 1, 1);
    const std::uint64_t done = counter(model.progress);
    float fraction = static_cast<float>(static_cast<double>(done) / static_cast<double>(total));
    if (stage == Stage::Downloading) {
      status(fmt::format("Downloading {} of {} MB", megabytes(done), megabytes(total)));
    } else if (stage == Stage::Verifying) {
      status("Checking the download");
    } else {
      status("Unpacking");
      // Unpacking shows a full bar whatever the counter holds.
      fraction = 1;
    }
    cx.progress_bar({x, y, 204, 12}, fraction);
    y += 20;
    // Only a download can be stopped.
    if (stage == Stage::Downloading && cx.button(ids::stop, {x, y, 204, 20}, "Stop"))
      request.emplace(model::Action::Cancel{});
    y += 24;
  } else if (!model.installed && !model.release) {
    // Nothing is installed or offered; the checked flag tells a check that found no build apart
    // from one that could not run.
    status(model.checked ? "There is no build for this computer yet." : "Could not look for the game.");
    if (main_button(cx, model, {x, y, 204, 24}, "Check again", true)) request.emplace(model::Action::Check{});
    y += 28;
  } else if (!model.installed) {
    // The size shown is at least 1 MB, so a release under half a megabyte does not read "0 MB".
    status(fmt::format("Version {}, {} MB.", model.release->version, std::max<std::uint64_t>(megabytes(model.release->size), 1)));
    if (main_button(cx, model, {x, y, 204, 24}, "Install", true)) request.emplace(model::Action::Install{});
    y += 28;
  } else {
    status(stage == Stage::Playing ? std::string("Kelvarn is running.")
           : !model.release        ? fmt::format("Version {}.", model.installed->version)
           : update                ? fmt::format("Version {} is ready.", model.release->version)
                                   : fmt::format("Version {}, up to date.", model.installed->version));
    // With an update ready, the main button installs it and a second button still plays the
    // installed version.
    if (stage == Stage::Idle && update) {
      if (main_button(cx, model, {x, y, 204, 24}, "Update", true)) request.emplace(model::Action::Install{});
      y += 28;
      if (cx.button(ids::play_installed, {x, y, 204, 20}, fmt::format("Play {}", model.installed->version)))
        request.emplace(model::Action::Play{});
      y += 24;
    } else {
      // Play is disabled while the game runs.
      if (main_button(cx, model, {x, y, 204, 24}, "Play", stage != Stage::Playing))
        request.emplace(model::Action::Play{});
      y += 28;
    }
  }
  if (model.message) y += centred_lines(cx, *model.message, x, y, colors::message) + 4;

  // Puts the Website and Log out row 28 pixels above the panel's bottom, unless the content has
  // already gone below that.
  y = std::max(y, 92 + panel_height - 28);
  if (cx.button(ids::website, {x, y, 100, 20}, "Website")) system::open_url(model.server);
  if (cx.button(ids::log_out, {left + 112, y, 100, 20}, "Log out")) request.emplace(model::Action::SignOut{});

  // This tab has no password field, so password focus is reported off.
  model.password_focus = false;
  if (request) model.act(std::move(*request));
}

void LauncherScreen::packs_tab(kv_ui::cx::Cx& cx, float left) {
  model::Model& model = *model_;
  model.main_button.reset();
  // The frame draws from copies of the pack state taken once at its start.
  const std::vector<model::PackRow> rows = model.packs;
  const std::optional<std::string> busy = model.pack_busy;
  const std::optional<std::string> message = model.pack_message;
  const bool loaded = model.packs_loaded, looking = model.packs_looking;
  const std::uint64_t progress = counter(model.pack_progress);

  const float x = left + 8;
  // Each row takes 34 pixels, plus 30 for the heading; three rows give 132. An empty list gets 50,
  // for the heading and one status line.
  const float list = rows.empty() ? 50 : 34.0f * rows.size() + 30;
  const float panel_height = message_height(cx, message) + (busy ? 16 : 0) + list + 24;
  cx.panel({left, 92, 220, panel_height});

  float y = 100 + centred_lines(cx, "Texture packs for the game", x, 100, colors::heading) + 4;
  if (rows.empty())
    y += centred_lines(cx, loaded && !looking ? "No packs here yet." : "Looking for packs...", x, y, colors::status) + 4;

  std::optional<model::Action> request;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const model::PackRow& row = rows[i];
    const kv_content::store::Offer& offer = row.offer;
    draw_text(cx, cx.fit(offer.name, 150).str(), std::round(x), std::round(y + 5), colors::heading, false);
    // Kilobytes rounded up: 1,000 bytes shows 1 KB, and 1,001 shows 2.
    const std::uint64_t kilobytes = offer.size / 1000 + (offer.size % 1000 != 0);
    const bool newer = offer_newer(row);
    const std::string detail = !row.installed ? fmt::format("{}, {} KB", offer.version, kilobytes)
                               : newer        ? fmt::format("{} ready (have {})", offer.version, *row.installed)
                                              : fmt::format("{} installed", *row.installed);
    draw_text(cx, cx.fit(detail, 150).str(), x, y + 16, colors::status, false);
    // The caption also picks the action: Remove removes the pack, while Install and Update both
    // install it.
    const std::string_view caption = !row.installed ? "Install" : newer ? "Update" : "Remove";
    // Row button ids come from the row's index. Every row button is disabled while any pack is
    // busy.
    if (cx.button_if(kv_ui::cx::widget_id(ids::pack_list, i), {left + 162, y + 5, 50, 20}, caption, !busy)) {
      if (caption == "Remove")
        request.emplace(model::Action::RemovePack{offer.id});
      else
        request.emplace(model::Action::InstallPack{offer.id});
    }
    y += 34;
  }
  if (busy) {
    // The bar's total is the busy pack's offered size, or 1 when that pack is no longer listed.
    const auto installing = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.offer.id == *busy; });
    const std::uint64_t total = std::max<std::uint64_t>(installing != rows.end() ? installing->offer.size : 1, 1);
    cx.progress_bar({x, y + 2, 204, 10}, static_cast<float>(static_cast<double>(progress) / static_cast<double>(total)));
    y += 16;
  }
  if (message) y += centred_lines(cx, *message, x, y, colors::status) + 4;

  // Same rule as on the Game tab: Look again sits 28 pixels above the panel's bottom unless the
  // content reaches lower.
  y = std::max(y, 92 + panel_height - 28);
  if (cx.button(ids::look_again, {x, y, 204, 20}, "Look again")) request.emplace(model::Action::FindPacks{});
  if (request) model.act(std::move(*request));
}

}  // namespace kelvarn_launcher::screen
