/*
 * Runs the mods and shaders screens and hands texture packs over to packs::PacksScreen. On its
 * first run, a screen asks the host to rescan content, then lists what the view reports. Mods each
 * get an On/Off button that edits the enabled list in options, and shaders are a single choice
 * that starts with None. Toggling a mod marks the screen so that leaving through Done asks the
 * host for a content reload. Open Folder sends the folder name for the current kind.
 */
#include "kv_ui/menus/custom.hpp"

#include "kv_core/font.hpp"
#include "kv_core/options.hpp"
#include "kv_ui/menus/packs.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <memory>
#include <vector>

namespace kv_ui::menus::custom {

using cx::Rect;
using cx::WidgetId;

namespace {

// "custom" in ASCII, then the list.
constexpr WidgetId mods_list_id = 0x6375'7374'6f6d'0001;
// Each mod row's tooltip id is built from this base and the row's index.
constexpr WidgetId mods_tip_id = 0x6375'7374'6f6d'0002;
constexpr WidgetId shaders_list_id = 0x6375'7374'6f6d'0003;

// Both tables are indexed by the numeric value of kind_.
constexpr std::string_view titles[] = {"Texture Packs", "Mods", "Shaders"};
constexpr std::string_view folders[] = {"resourcepacks", "mods", "shaderpacks"};

// This leaves room for two text lines, drawn at 3.5 and 13.5 pixels from the row's top.
constexpr float mod_row_height = 24;

}  // namespace

// A line belongs to a mod when it contains "/mods/<id>/" or starts with "<id>:"; the first match
// in order is returned. For id "ore", "ore: no texture" matches, while a path under "/mods/ores/"
// does not.
std::optional<std::string_view> problem_of(std::span<const std::string> problems, std::string_view id) {
  const std::string folder = fmt::format("/mods/{}/", id);
  const std::string lead = fmt::format("{}:", id);
  const auto found = std::ranges::find_if(problems, [&](const std::string& problem) {
    return problem.find(folder) != std::string::npos || problem.starts_with(lead);
  });
  if (found == problems.end()) return std::nullopt;
  return *found;
}

std::string_view shader_label(std::string_view file) {
  while (file.ends_with(".wgsl")) file.remove_suffix(5);
  return file;
}

void mod_row_text(cx::Cx& cx, Rect row, std::string_view first, std::string_view second, bool problem, float right) {
  // The text stops 6 pixels short of right, which is the toggle's x, and is never narrower than 8.
  const float width = std::max(right - row.x - 6, 8.0f);
  const float x = std::round(row.x + 3);
  cx.text(cx.fit(first, width), {x, std::round(row.y + 3.5f)}, style::white, 1, true);
  cx.text(cx.fit(second, width), {x, std::round(row.y + 13.5f)}, problem ? menus::problem : second_line, 1, true);
}

cx::Response shader_row(cx::Cx& cx, WidgetId id, Rect row, bool chosen, std::string_view label,
                        const std::optional<std::string>& note) {
  // A row outside the view is still added as a focus item, but it is not drawn and returns an
  // empty response.
  if (!cx.visible(row)) {
    cx.add_focus_item(id, row, false);
    return {};
  }
  const cx::ButtonFace face = cx.button_face(id, row, true, chosen);
  // Only the chosen row that also has a note is drawn in the problem colour.
  const kv_core::Color color = chosen && note ? problem : style::white;
  cx.text(cx.fit(label, row.w - 12), {std::round(row.x + 6), std::round(row.y + row.h * 0.5f - 3.5f)}, color, 1, true);
  if (face.activation) cx.click_feedback();
  return face;
}

void CustomScreen::run(cx::Cx& cx) {
  // The rescan is asked for once for each screen object.
  if (!listed_) {
    listed_ = true;
    cx.action({UiActionKind::RescanContent});
  }
  const GameView& view = cx.view;
  const auto kind = static_cast<std::size_t>(kind_);
  // On touch screens the panel grows with the button height; otherwise it is 206 tall.
  const float height = touch(view) ? button_height(view) + (large_touch(view) ? 192 : 186) : 206;
  auto [body, footer] = cx.screen_panel(titles[kind], 320, height);

  // While in a world, mods and texture packs get this notice, and the body shrinks by 14 pixels to
  // make room for it.
  if (in_world_ && kind_ != Kind::shaders) {
    cx.text(cx.fit("Changes apply after you leave this world.", body.w), {std::round(body.x), std::round(body.y)},
            panel_text, 1, false);
    body.y += 14;
    body.h -= 14;
  }
  if (kind_ == Kind::texture_packs) {
    // The texture packs kind swaps itself for PacksScreen on its first frame, passing in_world_
    // along, and draws nothing else.
    cx.replace(std::make_unique<packs::PacksScreen>(in_world_));
    return;
  }

  if (kind_ == Kind::mods)
    mods(cx, body);
  else
    shaders(cx, body);

  const std::optional<std::size_t> pressed =
      cx.button_row<2>("custom_buttons", footer, {widgets::ButtonEntry{"Open Folder"}, widgets::ButtonEntry{"Done"}});
  if (pressed == 0) cx.action({UiActionKind::OpenFolder, folders[kind]});
  if (pressed == 1) back(cx);
}

void CustomScreen::back(cx::Cx& cx) {
  // exchange clears the flag, so the reload is asked for at most once for each batch of changes.
  if (std::exchange(changed_, false)) cx.action({UiActionKind::ReloadContent});
  cx.shared.commands.push_back({screen::Command::Pop});
}

void CustomScreen::mods(cx::Cx& cx, Rect body) {
  const InstalledContent& content = cx.view.content;
  if (content.mods.empty()) {
    cx.nine("ui_field", body, 2);
    constexpr std::string_view note[] = {"No mods yet", "Each mod is a folder with a mod.toml in the mods folder."};
    cx.empty_note(body, note);
    return;
  }
  // On touch screens the toggle's height is the fingertip size clamped to 18..22; otherwise it is
  // 18. It is centred in the 24-pixel row.
  const float b = touch(cx.view) ? std::min(std::max(fingertip(cx.view), 18.0f), 22.0f) : 18;
  std::vector<std::string>& enabled = cx.options.mods;
  const auto draw_row = [&](cx::Cx& cx, std::size_t i, Rect row) {
    const InstalledContent::Mod& mod = content.mods[i];
    const bool on = std::ranges::find(enabled, mod.id) != enabled.end();
    const std::optional<std::string_view> problem_line = problem_of(content.problems, mod.id);

    const Rect toggle{row.x + row.w - 32, row.y + (mod_row_height - b) / 2, 30, b};
    // Each press adds or removes the mod's id in options.mods and sends OptionsChanged.
    if (cx.button_if(cx::widget_id(mods_list_id, i), toggle, on ? "On" : "Off", true)) {
      if (on)
        std::erase(enabled, mod.id);
      else
        enabled.push_back(mod.id);
      changed_ = true;
      cx.action({UiActionKind::OptionsChanged});
    }

    // A mod's own problem is always shown. A problem line from the host is shown only for an
    // enabled mod. Otherwise the description is shown.
    std::optional<std::string_view> shown_problem = mod.problem;
    if (!shown_problem && on) shown_problem = problem_line;
    mod_row_text(cx, row, mod.name, shown_problem.value_or(mod.description), shown_problem.has_value(), toggle.x);
    if (shown_problem) {
      const WidgetId tip_id = cx::widget_id(mods_tip_id, i);
      const Rect left{row.x, row.y, toggle.x - row.x - 2, row.h};
      // The tooltip covers the text area to the left of the toggle and is wrapped at 200.
      cx.tooltip(tip_id, left, cx.region(tip_id, left), cx.font.wrap(*shown_problem, 200));
    }
  };
  cx.row_list(mods_list_id, body, content.mods.size(), scroll_, draw_row, mod_row_height);
}

void CustomScreen::shaders(cx::Cx& cx, Rect body) {
  const InstalledContent& content = cx.view.content;
  const float e = button_height(cx.view);
  std::string& chosen_file = cx.options.shader;
  const auto draw_row = [&](cx::Cx& cx, std::size_t i, Rect row) {
    // Row 0 is None, with an empty file name, so it is chosen while options.shader is empty. Row i
    // shows shaders[i - 1], which is why the list has one row more than there are shaders.
    const std::string_view file = i == 0 ? std::string_view() : std::string_view(content.shaders[i - 1]);
    const bool chosen = file == chosen_file;
    const std::string_view name = i == 0 ? std::string_view("None") : shader_label(file);
    const std::string label =
        chosen && content.shader_note ? fmt::format("{} (could not start)", name) : std::string(name);
    const WidgetId id = cx::widget_id(shaders_list_id, i);
    const cx::Response response = shader_row(cx, id, row, chosen, label, content.shader_note);
    // Clicking the row that is already chosen sends nothing.
    if (response.clicked() && !chosen) {
      chosen_file = file;
      cx.action({UiActionKind::OptionsChanged});
    }
    // The note appears as a tooltip only on the chosen row.
    if (chosen && content.shader_note) cx.tooltip(id, row, response, cx.font.wrap(*content.shader_note, 220));
  };
  cx.row_list(shaders_list_id, body, content.shaders.size() + 1, scroll_, draw_row, e);
}

}  // namespace kv_ui::menus::custom
