/*
 * Runs the texture packs screen, which has two tabs sharing one scroll state. Installed lists
 * local packs, enabled ones first in their order, with reorder buttons and an on/off toggle. Get
 * More lists the shelf's offers with install, update and remove buttons. Edits write
 * cx.options.packs directly and send OptionsChanged. They also set changed_, so leaving through
 * back asks the host once to reload content. The first run asks the host to rescan, and opening
 * Get More asks it to fetch unless the shelf has already fetched.
 */
#include "kv_ui/menus/packs.hpp"

#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/shelf/shelf.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>
#include <utility>

namespace kv_ui::menus::packs {

using cx::Rect;
using cx::WidgetId;

namespace {

// "packs" in ASCII, then the part.
constexpr WidgetId tab_id = 0x7061'636b'7300'0001;
constexpr WidgetId installed_list_id = 0x7061'636b'7300'0002;
constexpr WidgetId offer_list_id = 0x7061'636b'7300'0003;

constexpr std::string_view tab_labels[] = {"Installed", "Get More"};
constexpr float row_height = 36;
constexpr float text_left = 38;  // of a row's texts, right of its picture

// The buttons of a row: 18 high, and taller for fingers.
float row_button_height(const GameView& view, float most) {
  // On touch the fingertip size is held between 18 and `most`; a fingertip of 40 with most = 32
  // gives 32.
  return touch(view) ? std::min(std::max(fingertip(view), 18.0f), most) : 18;
}

// The two lines of a pack row, fitted to end 4 pixels before `right`.
void row_text(cx::Cx& cx, Rect row, std::string_view name, std::string_view second, bool problem, float right) {
  const float x = std::round(row.x + text_left);
  // Never narrower than 8 px, even when the buttons crowd the text.
  const float width = std::max(right - (row.x + text_left) - 4, 8.0f);
  // The two lines sit 10 px above and 3 px below the row's middle; for a 36 px row at y = 0 that
  // is y = 8 and y = 21.
  cx.text(cx.fit(name, width), {x, std::round(row.y + row.h / 2 - 10)}, style::white, 1, true);
  cx.text(cx.fit(second, width), {x, std::round(row.y + row.h / 2 + 3)}, problem ? menus::problem : second_line, 1,
          true);
}

// Sets the screen's flag so that back reloads content, and tells the host at once that the options
// changed.
void changed(cx::Cx& cx, bool& flag) {
  flag = true;
  cx.action({UiActionKind::OptionsChanged});
}

// The offer's version and size, and what is installed of it.
std::string offer_status(const shelf::Offer& offer) {
  // Three forms: version and size for a pack not installed, the same plus the installed version
  // when a newer one is offered, else the version marked installed.
  if (!offer.installed_version) return fmt::format("{} {}", offer.version, size_text(offer.size));
  if (offer.newer)
    return fmt::format("{} {} (you have {})", offer.version, size_text(offer.size), *offer.installed_version);
  return fmt::format("{} installed", offer.version);
}

// The running download and its bar, or the shelf's message, on one line.
void status_line(cx::Cx& cx, Rect line, const shelf::Contents& shelf) {
  // get_more calls this only when a download or a message exists, so with no download the message
  // is set.
  if (!shelf.download) {
    cx.text(cx.fit(*shelf.message, line.w), {line.x, line.y}, panel_text, 1, false);
    return;
  }
  const shelf::Download& download = *shelf.download;
  const auto offer = std::ranges::find(shelf.offers, download.id, &shelf::Offer::id);
  // Falls back to the raw download id when no offer has that id.
  const std::string_view name = offer == shelf.offers.end() ? std::string_view(download.id) : offer->name;
  // The label takes the left half and the bar the rest after a 4 px gap: with w = 300 the text
  // gets 148 px and the bar starts 152 px in.
  const float half = std::floor((line.w - 4) / 2);
  cx.text(cx.fit(fmt::format("Downloading {}...", name), half), {line.x, line.y}, panel_text, 1, false);
  cx.progress_bar({line.x + half + 4, line.y + 2, (line.w - 4) - half, 6}, download.progress);
}

}  // namespace

cx::Response select_button(cx::Cx& cx, WidgetId id, Rect rect, bool selected, std::string_view label) {
  // An off-screen button draws nothing and returns an empty response, but still registers for
  // focus so keyboard and controller navigation can reach it.
  if (!cx.visible(rect)) {
    cx.add_focus_item(id, rect, false);
    return {};
  }
  const cx::ButtonFace face = cx.button_face(id, rect, true, selected);
  const bool lit = selected || face.hovered || face.held || face.focused;
  cx.label({rect.x, rect.y + face.press_offset, rect.w, rect.h}, label, lit ? style::highlight : style::white);
  if (face.activation) cx.click_feedback();
  return face;
}

// Strips every leading '@' and trailing ".zip", then compares what is left with each picture name
// after its five-character "pack_" prefix. For example, "@jade.zip" gives "jade" and so
// "pack_jade"; any other name gives "pack_default".
std::string_view pack_picture(std::string_view name) {
  while (name.starts_with('@')) name.remove_prefix(1);
  while (name.ends_with(".zip")) name.remove_suffix(4);
  for (const std::string_view picture : {"pack_sakura", "pack_christmas", "pack_jade", "pack_delve"})
    if (picture.substr(5) == name) return picture;
  return "pack_default";
}

void pack_icon(cx::Cx& cx, Rect row, std::string_view name) {
  const std::string_view picture = pack_picture(name);
  // Draws nothing for an off-screen row or a picture the gui registry lacks.
  if (!cx.visible(row) || !cx.view.registry.gui.contains(picture)) return;
  // A 32 by 32 image, 2 px in from the row's left and centred vertically.
  cx.out.push(kv_core::ui2d::Paint::Image{
      picture, {row.x + 2, row.y + std::floor((row.h - 32) / 2), 32, 32}, std::nullopt, style::white});
}

// Positions come from `shown`, the enabled packs as drawn, not from `enabled`, which may hold
// files that are not installed. The step picks the neighbour in `shown`, and the two entries are
// then swapped in `enabled`. Nothing changes when the name is not shown, the neighbour is out of
// range, or either file is not found in `enabled`.
void move_enabled(std::vector<std::string>& enabled, std::span<const std::string_view> shown, std::string_view name,
                  int step) {
  const auto at = std::ranges::find(shown, name);
  if (at == shown.end()) return;
  const std::ptrdiff_t neighbour = (at - shown.begin()) + step;
  if (neighbour < 0 || neighbour >= std::ssize(shown)) return;
  const auto first = std::ranges::find(enabled, name);
  const auto second = std::ranges::find(enabled, shown[static_cast<std::size_t>(neighbour)]);
  if (first == enabled.end() || second == enabled.end()) return;
  std::iter_swap(first, second);
}

void toggle_enabled(std::vector<std::string>& enabled, std::string_view name) {
  // Erases every copy of the name; only if there was none is it added, at the front, so a pack
  // just switched on heads the list.
  if (std::erase(enabled, name) == 0) enabled.emplace(enabled.begin(), name);
}

std::string size_text(std::uint64_t bytes) {
  // Below 1 MiB it gives whole KB rounded up, at least 1: 1 byte gives "1 KB" and 1025 bytes gives
  // "2 KB". From 1 MiB up it gives one decimal of MB: 1572864 bytes gives "1.5 MB".
  if (bytes < 1024 * 1024) return fmt::format("{} KB", std::max<std::uint64_t>((bytes + 1023) / 1024, 1));
  return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1048576.0);
}

void PacksScreen::run(cx::Cx& cx) {
  // The rescan is asked for once per screen, on its first run.
  if (!listed_) {
    listed_ = true;
    cx.action({UiActionKind::RescanContent});
  }
  const GameView& view = cx.view;
  const float height = touch(view) ? button_height(view) + (large_touch(view) ? 232 : 226) : 246;
  auto [body, footer] = cx.screen_panel("Texture Packs", 340, height);
  tabs(cx, body);
  if (tab_ == Tab::installed)
    installed(cx, body);
  else
    get_more(cx, body);

  const std::optional<std::size_t> pressed =
      cx.button_row<2>("tex_buttons", footer, {widgets::ButtonEntry{"Open Folder"}, widgets::ButtonEntry{"Done"}});
  // `pressed` is an optional, so each comparison is false when no button was pressed.
  if (pressed == 0) cx.action({UiActionKind::OpenFolder, std::string_view("resourcepacks")});
  if (pressed == 1) back(cx);
}

void PacksScreen::back(cx::Cx& cx) {
  // std::exchange clears the flag as it reads it, so one reload covers every change made since the
  // screen opened.
  if (std::exchange(changed_, false)) cx.action({UiActionKind::ReloadContent});
  cx.shared.commands.push_back({screen::Command::Pop});
}

// Draws the two tabs on the top strip of `body` and then shrinks `body` past them, so the tab's
// list starts below.
void PacksScreen::tabs(cx::Cx& cx, Rect& body) {
  const float t = row_button_height(cx.view, 26);
  const float half = std::floor((body.w - 4) / 2);
  const std::array<Rect, 2> rects{Rect{body.x, body.y, half, t},
                                  Rect{body.x + half + 4, body.y, (body.w - 4) - half, t}};
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const auto tab = static_cast<Tab>(i);
    const cx::Response response = select_button(cx, cx::widget_id(tab_id, i), rects[i], tab == tab_, tab_labels[i]);
    // Clicking the tab already open does nothing and keeps its scroll position.
    if (!response.clicked() || tab == tab_) continue;
    tab_ = tab;
    // Both lists share scroll_, so it starts from the top on every tab switch.
    scroll_ = {};
    // The fetch is asked for whenever the shelf has not fetched yet, so opening the tab again
    // after a failure asks again.
    if (tab == Tab::get_more && !std::holds_alternative<shelf::Fetched>(cx.view.content.shelf->snapshot().fetch))
      cx.action({UiActionKind::FetchPacks});
  }
  body.y += t + 4;
  body.h -= t + 4;
}

void PacksScreen::installed(cx::Cx& cx, Rect body) {
  if (in_world_) {
    cx.text(cx.fit("Changes show after you leave this world.", body.w), {std::round(body.x), std::round(body.y)},
            panel_text, 1, false);
    body.y += 14;
    body.h -= 14;
  }
  const std::vector<InstalledContent::Pack>& listed = cx.view.content.packs;
  if (listed.empty()) {
    cx.nine("ui_field", body, 2);
    constexpr std::string_view note[] = {
        "No texture packs yet", "Get some from the Get More tab, or put .zip files in the resourcepacks folder."};
    cx.empty_note(body, note);
    return;
  }

  // The packs switched on, in their order, then the others as listed.
  std::vector<std::string>& enabled = cx.options.packs;
  // shown_on holds the enabled packs that are installed, each once, in enabled order. Because they
  // fill the first rows, a row index below shown_on.size() means that pack is on. Enabled files
  // that are not installed, and repeats, are skipped.
  std::vector<const InstalledContent::Pack*> rows;
  std::vector<std::string_view> shown_on;
  for (const std::string& file : enabled) {
    const auto pack = std::ranges::find(listed, file, &InstalledContent::Pack::file);
    if (pack == listed.end() || std::ranges::find(shown_on, file) != shown_on.end()) continue;
    rows.push_back(&*pack);
    shown_on.push_back(pack->file);
  }
  for (const InstalledContent::Pack& pack : listed)
    if (std::ranges::find(shown_on, pack.file) == shown_on.end()) rows.push_back(&pack);

  const float b = row_button_height(cx.view, 32);
  // Button widths scale with button height, between 1 and 1.5 times: b = 18 gives 1, and b = 27 or
  // more gives 1.5.
  const float k = std::min(std::max(b / 18, 1.0f), 1.5f);
  const auto draw_row = [&](cx::Cx& cx, std::size_t i, Rect row) {
    const InstalledContent::Pack& pack = *rows[i];
    const bool on = i < shown_on.size();
    const float top = row.y + (row.h - b) / 2;
    // From the right edge, with 2 px gaps: the toggle 30 units wide, then Dn and Up 22 units each.
    const Rect toggle{row.x + row.w - 2 - 30 * k, top, 30 * k, b};
    const Rect down{toggle.x - 2 - 22 * k, top, 22 * k, b};
    const Rect up{down.x - 2 - 22 * k, top, 22 * k, b};

    pack_icon(cx, row, pack.file);
    // A pack's problem text replaces its description and is drawn in the problem colour. The text
    // ends before Up when the pack is on, or before the toggle when it is off.
    row_text(cx, row, pack.name, pack.problem.value_or(pack.description), pack.problem.has_value(),
             on ? up.x : toggle.x);
    // Each row takes three ids: 0 for the toggle, 1 for Up and 2 for Dn.
    const auto id = [&](std::size_t part) { return cx::widget_id(installed_list_id, 3 * i + part); };
    if (on) {
      std::optional<int> step;
      // The first row has no Up button and the last enabled row has no Dn button; packs that are
      // off have neither.
      if (i > 0 && cx.button(id(1), up, "Up")) step = -1;
      if (i + 1 < shown_on.size() && cx.button(id(2), down, "Dn")) step = 1;
      if (step) {
        move_enabled(enabled, shown_on, pack.file, *step);
        changed(cx, changed_);
      }
    }
    // A pack that is on can always be switched off, but one that is off cannot be switched on
    // while it has a problem.
    if (cx.button_if(id(0), toggle, on ? "On" : "Off", on || !pack.problem)) {
      toggle_enabled(enabled, pack.file);
      changed(cx, changed_);
    }
  };
  cx.row_list(installed_list_id, body, rows.size(), scroll_, draw_row, row_height);
}

void PacksScreen::get_more(cx::Cx& cx, Rect body) {
  shelf::Shelf& shared_shelf = *cx.view.content.shelf;
  if (shared_shelf.take_rescan()) cx.action({UiActionKind::RescanContent});
  // The snapshot is held by value for this frame, so the row drawer reads one consistent copy of
  // the offers.
  const shelf::Contents shelf = shared_shelf.snapshot();

  // A 12 px status line goes at the bottom, and the list gives up 16 px for it.
  if (shelf.download || shelf.message) {
    status_line(cx, {body.x, body.y + body.h - 12, body.w, 12}, shelf);
    body.h -= 16;
  }

  // The checks go in order: a failed fetch, a fetch not yet done, then an empty offer list. Each
  // of them draws a note instead of the list.
  if (const auto* failed = std::get_if<shelf::Failed>(&shelf.fetch)) {
    cx.nine("ui_field", body, 2);
    const std::string_view note[] = {failed->text, "The packs that come with the game are in the Installed tab."};
    cx.empty_note(body, note);
    return;
  }
  if (!std::holds_alternative<shelf::Fetched>(shelf.fetch)) {
    cx.nine("ui_field", body, 2);
    constexpr std::string_view note[] = {"Looking for packs..."};
    cx.empty_note(body, note);
    return;
  }
  if (shelf.offers.empty()) {
    cx.nine("ui_field", body, 2);
    constexpr std::string_view note[] = {"You have every pack the website offers.", "New packs will show up here."};
    cx.empty_note(body, note);
    return;
  }

  const float b = row_button_height(cx.view, 32);
  const bool idle = !shelf.download;
  const auto draw_row = [&](cx::Cx& cx, std::size_t i, Rect row) {
    const shelf::Offer& offer = shelf.offers[i];
    const float top = row.y + (row.h - b) / 2;
    // Install or Update sits at the right edge and Remove just left of it, each 48 px wide.
    const Rect first{row.x + row.w - 50, top, 48, b};
    const Rect second{row.x + row.w - 100, top, 48, b};
    const bool installed = offer.installed_version.has_value();

    const std::string status = offer_status(offer);
    const std::string line = offer.description.empty() ? status : fmt::format("{}  {}", status, offer.description);
    pack_icon(cx, row, offer.id);
    row_text(cx, row, offer.name, line, false, installed ? second.x : first.x);

    // The ids go to the host as the shelf gave them: the host must check
    // each as a pack id before it builds a path from it.
    const auto id = [&](std::size_t part) { return cx::widget_id(offer_list_id, 2 * i + part); };
    // "Install" when not installed, "Update" when a newer version is offered, otherwise "Refresh".
    const std::string_view install = !installed ? "Install" : offer.newer ? "Update" : "Refresh";
    // Both buttons are disabled while any download is running.
    if (cx.button_if(id(0), first, install, idle)) cx.action({UiActionKind::InstallPack, offer.id});
    if (installed && cx.button_if(id(1), second, "Remove", idle)) {
      // The pack's "<id>.zip" entry is taken off the enabled list and the options change is sent
      // before the host is asked to remove the pack.
      std::erase(cx.options.packs, fmt::format("{}.zip", offer.id));
      cx.action({UiActionKind::OptionsChanged});
      cx.action({UiActionKind::RemovePack, offer.id});
    }
  };
  cx.row_list(offer_list_id, body, shelf.offers.size(), scroll_, draw_row, row_height);
}

}  // namespace kv_ui::menus::packs
