/*
 * Runs the Your Character screen. On the left, a box shows the player figure, which can be turned
 * by dragging. The right column holds the name field and cycles for outfit, skin, arms and model,
 * then a note or buttons to open folders. Each change writes cx.options and sends OptionsChanged.
 * The skin and model choices come from the installed content, and the first run asks the host to
 * rescan it.
 */
#include "kv_ui/menus/profile.hpp"

#include "kv_core/options.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/format.hpp"
#include "kv_ui/menus/style.hpp"
#include "kv_ui/menus/typing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv_ui::menus::options::profile {

using cx::Rect;
using cx::WidgetId;

namespace {

// "profile" in ASCII, then the row.
constexpr WidgetId figure_id = 0x7072'6f66'696c'6501;
constexpr WidgetId name_id = 0x7072'6f66'696c'6502;
constexpr WidgetId outfit_id = 0x7072'6f66'696c'6503;
constexpr WidgetId skin_id = 0x7072'6f66'696c'6504;
constexpr WidgetId arms_id = 0x7072'6f66'696c'6505;
constexpr WidgetId model_id = 0x7072'6f66'696c'6506;

constexpr std::string_view arms_choices[] = {"Auto", "Classic", "Slim"};

// The outfits are the player creature's variants; "default" is the traveller.
std::vector<std::string> outfit_names(const kv_core::registry::Registry& registry) {
  std::vector<std::string> names;
  // Outfits are the player mob's variants, with "default" shown as "Traveller". If there is no
  // player mob or it has no variants, the list is just "Traveller", so it is never empty.
  if (const std::optional<std::uint16_t> player = registry.mob_id("player"))
    for (const std::string& variant : registry.mobs[*player].variants)
      names.push_back(variant == "default" ? std::string("Traveller") : format::capitalise(variant));
  if (names.empty()) names.emplace_back("Traveller");
  return names;
}

// "None", then the listed names as `shown` gives them.
template <class Shown>
std::vector<std::string_view> none_then(const std::vector<std::string>& listed, Shown&& shown) {
  std::vector<std::string_view> choices{"None"};
  for (const std::string& name : listed) choices.push_back(shown(name));
  return choices;
}

// 1 + where `stored` is listed first, or 0 ("None") when it is not listed.
std::size_t listed_index(const std::vector<std::string>& listed, const std::string& stored) {
  const auto found = std::ranges::find(listed, stored);
  // With listed = {"a", "b"}, a stored "b" gives 2 and a stored name that is not listed gives 0.
  return found == listed.end() ? 0 : 1 + static_cast<std::size_t>(found - listed.begin());
}

// A skin's file name without its ending; the whole name when it has none.
std::string_view without_ending(std::string_view file) { return file.substr(0, file.rfind('.')); }

// The texts as views, for a cycle row.
std::vector<std::string_view> views(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

// Tells the host the options changed.
void changed(cx::Cx& cx) { cx.action({UiActionKind::OptionsChanged}); }

}  // namespace

void Profile::turn_figure(cx::Cx& cx, Rect box) {
  cx.nine("ui_field", box, 2);
  cx.region(figure_id, box);
  const auto& pointers = cx.ui.pointers;
  // The figure turns only while some pointer is captured by the figure box.
  const auto turning = std::ranges::find(pointers, std::optional(figure_id), &state::Pointer::captured);
  if (turning == pointers.end()) {
    dragging_ = false;
    return;
  }
  const float x = turning->position[0];
  // The first frame of a drag only records x. After that each pixel turns the figure 3 degrees,
  // and fmod keeps the angle within ±360.
  if (dragging_) yaw_ = std::fmod(yaw_ + (x - drag_x_) * 3, 360.0f);
  dragging_ = true;
  drag_x_ = x;
}

void Profile::name_row(cx::Cx& cx, Rect row) {
  if (!name_field_) {
    // The field is made once, on first draw, and seeded from the stored name, so later typing is
    // not overwritten.
    name_field_.emplace(widgets::text_field::TextField{.max_chars = 16, .name_only = true});
    name_field_->set(cx.options.name);
  }
  if (!typing::text_entry(cx, name_id, row, *name_field_, "Your Name", "Your name").changed) return;
  const std::string_view name = kv_core::unicode::trim(name_field_->text);
  // A name that trims to nothing is not stored, and the options keep the last name given.
  if (name.empty()) return;
  cx.options.name = name;
  changed(cx);
}

void Profile::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  const InstalledContent& content = view.content;
  kv_core::options::Options& options = cx.options;

  const float e = button_height(view);
  const float pitch = e + 4;
  const float list = 5 * pitch;
  const float title = large_touch(view) ? 34 : 28;
  const float height = touch(view) ? e + title + std::max(list + 14, 150.0f) + 8 : 206;
  const auto [body, footer] = cx.screen_panel("Your Character", 300, height);
  const auto [x, y, w, h] = body;
  // The figure box takes about 1/2.8 of the width: w = 280 gives 98 px, leaving 178 px for the
  // column after a 4 px gap.
  const float fw = std::floor((w - 4) / 2.8f);
  const float col_x = x + fw + 4, col_w = (w - 4) - fw;
  // The rows start 11 px down, below the "Name" label.
  const float r = y + 11;

  const Rect box{x, y, fw, h};
  turn_figure(cx, box);
  kv_core::ui2d::Paint::Figure figure;
  figure.rect = {x + 3, y + 3, std::max(fw - 6, 0.0f), std::max(h - 6, 0.0f)};
  figure.yaw = yaw_;
  figure.pitch = 5;
  figure.skin = figure_skin(options, content);
  cx.out.push(figure);

  cx.text(cx.fit("Name", col_w), {std::round(col_x), std::round(y)}, panel_text, 1, false);
  name_row(cx, {col_x, r, col_w, e});

  const std::vector<std::string> outfits = outfit_names(view.registry);
  cx.default_focus(outfit_id);
  // A stored outfit beyond the list shows as the last one; outfits is never empty, so size() - 1
  // does not wrap.
  std::size_t outfit = std::min<std::size_t>(options.outfit, outfits.size() - 1);
  if (cx.cycle(outfit_id, {col_x, r + pitch, col_w, e}, "Outfit", views(outfits), outfit)) {
    options.outfit = static_cast<std::uint8_t>(outfit);
    changed(cx);
  }

  if (!listed_) {
    listed_ = true;
    cx.action({UiActionKind::RescanContent});
  }

  // Skin and Arms share one row, 1.2 to 1: col_w = 178 gives skin 93 px and arms 81 px.
  const float s = std::floor((col_w - 4) * 1.2f / 2.2f);
  std::size_t skin = listed_index(content.skins, options.skin);
  if (cx.cycle(skin_id, {col_x, r + 2 * pitch, s, e}, "Skin", none_then(content.skins, without_ending), skin)) {
    // Position 0 is "None" and stores an empty name; any other position n stores skins[n - 1].
    options.skin = skin == 0 ? std::string() : content.skins[skin - 1];
    changed(cx);
  }
  // Stored arms values above 2 show as "Slim".
  std::size_t arms = std::min<std::size_t>(options.arms, 2);
  if (cx.cycle(arms_id, {col_x + s + 4, r + 2 * pitch, (col_w - 4) - s, e}, "Arms", arms_choices, arms)) {
    options.arms = static_cast<std::uint8_t>(arms);
    changed(cx);
  }
  std::size_t model = listed_index(content.models, options.model);
  const auto model_name = [](const std::string& name) { return std::string_view(name); };
  if (cx.cycle(model_id, {col_x, r + 3 * pitch, col_w, e}, "Model", none_then(content.models, model_name), model)) {
    options.model = model == 0 ? std::string() : content.models[model - 1];
    changed(cx);
  }

  const Rect note_row{col_x, r + 4 * pitch, col_w, e};
  // The model note is shown when a model is chosen and the content has such a note; otherwise the
  // profile note, if any.
  const std::optional<std::string>& note =
      !options.model.empty() && content.model_note ? content.model_note : content.profile_note;
  if (note) {
    auto clipped = cx.clip_to(note_row);
    cx.wrapped_text(*note, col_x + 1, note_row.y, col_w, muted_text);
  } else {
    // The folder buttons show only when there is no note to take their row.
    const std::optional<std::size_t> folder = cx.button_row<2>(
        "folders", note_row, {widgets::ButtonEntry{"Skins Folder"}, widgets::ButtonEntry{"Models Folder"}});
    if (folder) cx.action({UiActionKind::OpenFolder, std::string_view(*folder == 0 ? "skins" : "models")});
  }

  if (in_world_) {
    auto clipped = cx.clip_to({col_x, r + list, col_w, 30});
    cx.wrapped_text("Changes show the next time you join.", col_x + 1, r + list, col_w, muted_text);
  }

  if (cx.button_row("profile_done", footer, widgets::ButtonEntry{"Done"}))
    cx.shared.commands.push_back({screen::Command::Pop});
}

}  // namespace kv_ui::menus::options::profile
