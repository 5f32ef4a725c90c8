/*
 * Gives text fields a path for pad users. text_entry draws a field, and when a pad user starts
 * typing into it, it pushes a Typing screen with an on-screen keyboard. On closing, Typing stores
 * its outcome, the typed text or Cancelled, in the shared Link memory under the opening field's
 * id, then pops itself. On the next pass, text_entry for that id finds the outcome, applies typed
 * text, sets the link back to Idle and returns focus to the field.
 */
#include "kv_ui/menus/typing.hpp"

#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"

#include <algorithm>
#include <memory>
#include <optional>

namespace kv_ui::menus::typing {

using widgets::text_field::TextField;
using widgets::text_field::TextFieldResult;

namespace {

constexpr WidgetId field_id = 0x7479'7069'6e67'0001;  // "typing" in ASCII, then the field
constexpr std::string_view footer_key = "typing";
constexpr std::size_t cancel = 0, done = 1;

}  // namespace

TextFieldResult text_entry(cx::Cx& cx, WidgetId id, kv_core::ui2d::Rect rect, TextField& field,
                           std::string_view title, std::string_view hint) {
  bool returned_change = false;
  Link& link = cx.memory<Link>();
  // Only a pending result for this id is taken; any other field leaves the link as it is.
  if (link.row_id == id && !std::holds_alternative<Link::Idle>(link.result)) {
    if (const auto* typed = std::get_if<std::string>(&link.result)) {
      const std::string before = field.text;
      field.set(*typed);  // filtered and cut again by the field's own rules
      // The change flag compares text after the field's own filtering, so retyping the same text
      // reports no change.
      returned_change = field.text != before;
    }
    link.result = Link::Idle{};
    // Focus returns to the field, and its highlight is shown only in pad mode.
    cx.ui.focus = id;
    cx.ui.focus_shown = cx.view.input_mode == input_mode::pad;
  }

  TextFieldResult result = cx.text_field(id, rect, field, hint);
  result.changed = result.changed || returned_change;
  if (result.text_entry && cx.view.input_mode == input_mode::pad) {
    // Clearing the text entry stops typed text from going to the field underneath while the
    // keyboard screen is open.
    cx.ui.text_entry.reset();
    cx.push(std::make_unique<Typing>(field, title, id, cx.view.world != nullptr));
  }
  return result;
}

void Typing::run(cx::Cx& cx) {
  const GameView& view = cx.view;
  const float row = button_height(view);
  // Keys as tall as an inventory cell, at most 24 on a touch screen.
  const float keyboard_height = std::min(slot_cell(view), 24.0f) * 5;
  // The panel height fits the field row, the keyboard, the footer row and their gaps.
  const cx::PanelAreas panel = cx.screen_panel(title_, 320, 2 * row + keyboard_height + 4 + gap(view) + 8);
  const cx::Rect body = panel.body;

  // The field takes typed text in every pass, so a physical keyboard types into it too.
  cx.ui.text_entry = field_id;
  const bool submitted = cx.text_field(field_id, {body.x, body.y, body.w, row}, field_, "").submitted;

  cx.default_focus(widgets::keyboard::character_key_id(1, 0));
  const float keys_top = body.y + row + 4;
  // The keyboard shrinks to the space left in the body, never below zero.
  const float keys_height = std::max(std::min(keyboard_height, body.y + body.h - keys_top), 0.0f);
  cx.keyboard(keyboard_, {body.x, keys_top, body.w, keys_height}, field_);

  const std::optional<std::size_t> chosen = cx.button_row<2>(
      footer_key, panel.footer, {widgets::ButtonEntry{"Cancel"}, widgets::ButtonEntry{"Done"}});
  if (chosen == cancel)
    back(cx);
  else if (chosen == done || submitted)
    close(cx, field_.text);
}

void Typing::back(cx::Cx& cx) { close(cx, Link::Cancelled{}); }

void Typing::close(cx::Cx& cx, Link::Result result) {
  // The outcome is keyed by row_id_, the id of the field that opened this screen, so only that
  // field picks it up.
  cx.memory<Link>() = {row_id_, std::move(result)};
  cx.shared.commands.push_back({screen::Command::Pop});
}

}  // namespace kv_ui::menus::typing
