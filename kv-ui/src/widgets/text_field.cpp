/*
 * Runs a single-line text field each frame: pointer presses place the caret, select all on a quick
 * second press, and take or give up text entry, tracked as one shared field id in ui.text_entry.
 * While the field has entry, typed text and editing keys go through TextField, clipboard changes
 * are sent to the host, and Enter marks the result submitted. Then the field's scroll is set to
 * keep the caret in view and the text is drawn with the selection or the input method's unfinished
 * preedit text, and a blinking caret. Widths are measured with the same § to & mapping the drawn
 * text uses, so caret and selection line up with the glyphs.
 */
#include "kv_core/font.hpp"
#include "kv_core/unicode.hpp"
#include "kv_ui/cx.hpp"
#include "widgets/shown_text.hpp"

#include <algorithm>
#include <cmath>

namespace kv_ui::cx {

using widgets::text_field::TextField;
using widgets::text_field::TextFieldResult;

namespace {

// Two presses on the field closer than this select all of its text.
constexpr double double_press_seconds = 0.35;
constexpr std::string_view word_joiner = "\u2060";  // marks a text as never to be translated
constexpr kv_core::Color selection_colour = kv_core::Color::from_abgr(0xFFA07056);

// A character as the field shows it.
char32_t shown_char(char32_t c) { return c == U'\u00A7' ? U'&' : c; }

// Sums the font's advances of the shown characters, so a section sign is measured as the '&' drawn
// in its place.
float width_of(const kv_core::font::Font& font, std::string_view text) {
  std::uint32_t sum = 0;
  for (const char32_t c : kv_core::unicode::chars(text)) sum += font.advance(shown_char(c));
  return static_cast<float>(sum);
}

// The byte offset of the first character whose middle lies right of `x`
// (from the text's start), or the end.
std::size_t offset_at(const kv_core::font::Font& font, std::string_view text, float x) {
  float before = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const auto advance = static_cast<float>(font.advance(shown_char(kv_core::unicode::next(text, pos))));
    // Advances of 6 and 6 with x 8: 3 > 8 fails, then 6 + 3 > 8 holds, so the caret goes before
    // the second character.
    if (before + advance / 2 > x) return at;
    before += advance;
  }
  return text.size();
}

}  // namespace

// The part of the field's text as shown, never translated, written in place
// into the frame's text storage.
void Cx::field_text(std::string_view part, std::array<float, 2> position) {
  // Room for the word joiner plus the shown text, which write_shown fills exactly.
  const std::span<char> room = out.text_in_place({{}, position, style::white, 1, true},
                                                 word_joiner.size() + widgets::text_field::shown_size(part));
  // The copy returns the end of the joiner, so the shown text is written right after it.
  widgets::text_field::write_shown(part, std::copy(word_joiner.begin(), word_joiner.end(), room.data()));
}

TextFieldResult Cx::text_field(WidgetId id, Rect rect, TextField& field, std::string_view placeholder) {
  const Response response = interact(id, rect);
  const float lx = rect.x + 4;
  TextFieldResult result;

  // Turns a screen x into a caret offset: the field's left inset is removed and the scroll added
  // back.
  const auto caret_for = [&](float x) { return offset_at(font, field.text, x - lx + field.scroll); };
  if (const UiEvent* e = event()) {
    if (const auto* down = std::get_if<UiEvent::PointerDown>(&e->kind)) {
      // Only where the field is drawn: a field scrolled out of its list takes nothing.
      if (hits(rect, down->position)) {
        ui.text_entry = id;
        // A second press in time selects all; otherwise the caret goes under the pointer, and
        // shift keeps the anchor so the selection extends.
        if (view.clock - field.last_press < double_press_seconds) {
          field.anchor = 0;
          field.caret = field.text.size();
        } else {
          field.caret = caret_for(down->position[0]);
          if (!ui.shift) field.anchor = field.caret;
        }
        field.last_press = view.clock;
      } else if (ui.text_entry == id) {
        ui.text_entry.reset();
      }
    } else if (const auto* move = std::get_if<UiEvent::PointerMove>(&e->kind)) {
      const state::Pointer* p = ui.pointer(move->pointer);
      // Dragging moves the caret alone, so the anchor from the press grows a selection; only a
      // moved pointer captured by this field counts.
      if (p && p->captured == id && p->moved) field.caret = caret_for(move->position[0]);
    }
  }
  if (response.activation) ui.text_entry = id;

  // Read after the pointer step, so a press that starts entry already counts this frame.
  const bool entry = ui.text_entry == id;
  // Only typing and editing keys change the text, so only they need the text before.
  if (const UiEvent* e = entry ? event() : nullptr) {
    if (const auto* typed = std::get_if<UiEvent::Text>(&e->kind)) {
      // Compared after inserting, since typed text may all be filtered out or hit the length cap.
      const std::string before = field.text;
      field.insert(typed->text);
      result.changed = field.text != before;
      consumed = true;
    } else if (const auto* key = std::get_if<UiEvent::Key>(&e->kind); key && key->pressed) {
      // A held Enter's repeats do not submit again.
      if (key->key.code == UiKey::Enter && !key->repeat) {
        consumed = true;
        result.submitted = true;
      } else {
        const std::string before = field.text;
        // Copy and cut change the clipboard and are sent on to the host; a paste leaves it as it
        // was and sends nothing.
        const std::string clipboard = shared.clipboard;
        if (field.key(key->key, key->shift, key->command, shared.clipboard)) consumed = true;
        if (shared.clipboard != clipboard) send({UiActionKind::Clipboard, shared.clipboard});
        result.changed = field.text != before;
      }
    }
  }
  result.text_entry = entry;

  nine(entry ? "ui_field_focus" : "ui_field", rect, 2);
  // The focus ring shows while focused without entry, and in pad mode even with it.
  if (response.focused && (!entry || view.input_mode == input_mode::pad)) focus_ring(rect);

  const std::string_view preedit = entry ? std::string_view(ui.preedit) : std::string_view();
  const std::string_view content = field.text;
  const float wc = width_of(font, content.substr(0, field.caret));
  const float wp = width_of(font, preedit);
  const float iw = std::max(rect.w - 8, 1.0f);
  // Keeps the caret, after any preedit, in view: no further right than the caret, far enough that
  // it fits the inner width, never below 0. Inner width 100, caret at 150, scroll 0 gives max(0,
  // 52, 0) = 52.
  field.scroll = std::max({std::min(field.scroll, wc + wp), wc + wp - iw + 2, 0.0f});

  auto clipped = clip_to(rect);
  // Rounded so the text lands on whole pixels.
  const float tx = lx - std::round(field.scroll);
  const float ty = rect.y + std::floor((rect.h - 7) / 2);
  const auto paint = [&](std::string_view part, float x) { field_text(part, {x, ty}); };

  if (!entry) {
    if (content.empty())
      text(fit(placeholder, iw - 2), {std::round(lx), std::round(ty)}, style::disabled, 1, true);
    else
      paint(content, tx);
    // Without entry there is no selection, preedit or caret to draw.
    return result;
  }

  if (preedit.empty()) {
    const auto [start, end] = field.selection();
    if (start != end) {
      const float from = width_of(font, content.substr(0, start));
      // Filled before the text so the text is drawn over the highlight.
      fill({tx + from - 1, ty - 2, width_of(font, content.substr(start, end - start)) + 1, 12}, selection_colour);
    }
    paint(content, tx);
  } else {
    // With preedit, the text is split at the caret, the preedit drawn between the parts and
    // underlined, and no selection is shown.
    paint(content.substr(0, field.caret), tx);
    paint(preedit, tx + wc);
    fill({tx + wc, ty + 9, std::max(wp - 1, 1.0f), 1}, style::white);
    paint(content.substr(field.caret), tx + wc + wp);
  }

  const Rect caret{tx + wc + wp - 1, ty - 2, 1, 11};
  // Even half-seconds show the caret: on from 0 to 0.5 s, off from 0.5 to 1 s.
  if (static_cast<std::int64_t>(std::floor(2 * view.clock)) % 2 == 0) fill(caret, style::white);
  // The caret's rectangle is recorded only on drawing passes.
  if (drawing()) ui.caret_area = caret;
  return result;
}

}  // namespace kv_ui::cx
