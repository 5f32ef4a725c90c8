/*
 * Shows a fixed, read-only table of controller controls and what each one does, with a Done button
 * that pops the screen. pad_control_label turns a control's name into the font's button glyphs
 * when the glyph table lists it, adds the name after the glyph for entries flagged named, and
 * otherwise returns the name unchanged.
 */
#include "kv_ui/menus/pad.hpp"

#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <cmath>
#include <fmt/format.h>

namespace kv_ui::menus::options::pad {

namespace {

// "padlay" in ASCII: the rows.
constexpr cx::WidgetId rows_id = 0x7061'646c'6179;

struct Control {
  std::string_view control;
  std::string_view action;
};

// Rows are drawn in this order. Names that match the glyph table below are shown as glyphs, and
// the rest appear as text.
constexpr Control layout[] = {
    {"Left stick", "Move"},
    {"Right stick", "Look"},
    {"RT", "Break or hit"},
    {"LT", "Place or use"},
    {"LB / RB", "Previous or next slot"},
    {"A", "Jump (twice to fly)"},
    {"B", "Drop item, or back"},
    {"X", "Open satchel"},
    {"Y", "Swap hands"},
    {"Left stick click", "Sprint"},
    {"Right stick click", "Sneak, or fly down"},
    {"D-pad up", "Change camera (hold: players)"},
    {"D-pad down", "Pick block (hold: emote)"},
    {"D-pad left / right", "Undo or redo"},
    {"View", "Tool settings (hold: chat)"},
    {"Menu", "Pause"},
};

// The glyphs the font draws as controller buttons.
struct Glyph {
  std::string_view control;
  std::string_view glyph;
  bool named;  // the control's name follows its glyph
};
constexpr Glyph glyphs[] = {
    {"A", "\uE000", false},
    {"B", "\uE001", false},
    {"X", "\uE002", false},
    {"Y", "\uE003", false},
    {"LT", "\uE006", false},
    {"RT", "\uE007", false},
    {"View", "\uE009", true},
    {"Menu", "\uE00A", true},
    {"Left stick click", "\uE00B", true},
    {"Right stick click", "\uE008", true},
};

}  // namespace

std::string pad_control_label(std::string_view control) {
  // Special-cased because this entry names two buttons, each with its own glyph.
  if (control == "LB / RB") return "\uE004 \uE005";
  for (const Glyph& g : glyphs)
    if (g.control == control) return g.named ? fmt::format("{} {}", g.glyph, control) : std::string(g.glyph);
  return std::string(control);
}

void PadLayout::run(cx::Cx& cx) {
  const auto [body, footer] = cx.screen_panel("Controller Layout", 320, 330);
  const auto draw_row = [&](cx::Cx& cx, std::size_t i, cx::Rect row) {
    const auto [x, y, w, h] = row;
    // Each row takes focus so it can be reached by navigation. The ring is inset by 1 on every
    // side.
    if (cx.interact(cx::widget_id(rows_id, i), row).focused) cx.focus_ring({x + 1, y + 1, w - 2, h - 2});
    const float inner = w - 4;
    // The control column gets inner / 2.25, rounded down. For example, w = 300 gives inner 296 and
    // s = 131, so the action text starts at x + 135 with room for 163.
    const float s = std::floor(inner / 2.25f);
    const float text_y = std::round(y + h * 0.5f - 3.5f);
    cx.text(cx.fit(pad_control_label(layout[i].control), s - 4), {std::round(x + 4), text_y}, style::highlight, 1,
            true);
    cx.text(cx.fit(layout[i].action, inner - s - 2), {std::round(x + s + 4), text_y}, style::white, 1, true);
  };
  // Every row is 14 units high.
  cx.row_list(rows_id, body, std::size(layout), scroll_, draw_row, 14);
  cx.default_focus(cx::button_row_id("pad_done", 0));
  if (cx.button_row("pad_done", footer, widgets::ButtonEntry{"Done"}))
    cx.shared.commands.push_back({screen::Command::Pop});
}

}  // namespace kv_ui::menus::options::pad
