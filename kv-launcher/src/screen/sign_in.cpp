// The sign-in form. The login is the toolkit's text field; the password is
// edited here rather than by that widget so that its characters never reach
// the draw list (only one "*" per character is drawn) and copy and cut never
// put it on a clipboard.

#include "kelvarn_launcher/screen.hpp"
#include "kelvarn_launcher/system.hpp"

#include "kv_core/font.hpp"
#include "kv_core/unicode.hpp"
#include "screen/parts.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

namespace kelvarn_launcher::screen {
namespace {

using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;
using kv_ui::cx::Rect;

bool caret_shown(const kv_ui::cx::Cx& cx) { return static_cast<long long>(std::floor(2 * cx.view.clock)) % 2 == 0; }

// How many characters the text holds: the mask shows one "*" for each.
std::size_t char_count(std::string_view text) {
  return static_cast<std::size_t>(std::ranges::distance(kv_core::unicode::chars(text)));
}

}  // namespace

void LauncherScreen::sign_in_form(kv_ui::cx::Cx& cx, float left) {
  model::Model& model = *model_;
  const std::optional<std::string> message = model.message;
  const model::Stage stage = model.stage;
  const std::string server = model.server;
  const float x = left + 8;
  const float m = message_height(cx, message);

  cx.panel({left, 68, 220, 126 + m});
  if (!first_pass_done_) {
    first_pass_done_ = true;
    cx.ui.text_entry = ids::login;
  }
  if (cx.key(UiKey{UiKey::Tab})) {
    cx.ui.text_entry = cx.ui.text_entry == ids::login ? ids::password : ids::login;
    cx.consumed = true;
  }

  draw_text(cx, "Email or username", std::round(x), 76, colors::heading, false);
  if (cx.text_field(ids::login, {x, 86, 204, 18}, login, "").submitted) cx.ui.text_entry = ids::password;

  draw_text(cx, "Password", std::round(x), 108, colors::heading, false);
  const bool submitted = password_field(cx, left);

  float y = 142;
  if (message) y += centred_lines(cx, *message, x, y, colors::message) + 4;

  const std::string_view sent_login = kv_core::unicode::trim(login.text);
  const bool signing_in = stage == model::Stage::SigningIn;
  const bool enabled = !signing_in && !sent_login.empty() && !password.text.empty();
  const bool clicked = main_button(cx, model, {x, y, 204, 20}, signing_in ? "Logging in..." : "Log in", enabled);
  if (cx.button(ids::create_account, {x, y + 24, 204, 20}, "Create an account"))
    system::open_url(server + "/account");

  if (enabled && (clicked || submitted)) {
    model::Action::SignIn request{std::string(sent_login), std::move(password.text)};
    password.set("");
    model.act(std::move(request));
  }
}

bool LauncherScreen::password_field(kv_ui::cx::Cx& cx, float left) {
  const float x = left + 8;
  const Rect rect{x, 118, 204, 18};
  if (cx.interact(ids::password, rect).activation) cx.ui.text_entry = ids::password;
  if (const UiEvent* event = cx.event())
    if (const auto* down = std::get_if<UiEvent::PointerDown>(&event->kind)) {
      // As the login field: a press outside gives text entry up.
      if (kv_ui::cx::inside(rect, down->position))
        cx.ui.text_entry = ids::password;
      else if (cx.ui.text_entry == ids::password)
        cx.ui.text_entry.reset();
    }
  const bool focused = cx.ui.text_entry == ids::password;

  bool submitted = false;
  if (const UiEvent* event = focused ? cx.event() : nullptr) {
    if (const auto* typed = std::get_if<UiEvent::Text>(&event->kind)) {
      password.insert(typed->text);
      cx.consumed = true;
    } else if (const auto* key = std::get_if<UiEvent::Key>(&event->kind); key && key->pressed) {
      if (key->key.code == UiKey::Enter && !key->repeat) {
        submitted = true;
        cx.consumed = true;
      } else {
        // Copy and cut write here, and it is dropped with the pass; pasting
        // reaches the field as typed text.
        std::string private_clipboard;
        if (password.key(key->key, key->shift, key->command, private_clipboard)) cx.consumed = true;
      }
    }
  }

  cx.nine(focused ? "ui_field_focus" : "ui_field", rect, 2);
  // Offsets in the mask: one star's advance (its glyph and the gap after it)
  // for each character before a byte offset, as the stars are drawn.
  const auto mask_offset = [&, star = static_cast<float>(cx.font.advance(U'*'))](std::size_t offset) {
    return star * static_cast<float>(char_count(std::string_view(password.text).substr(0, offset)));
  };
  const float caret = mask_offset(password.caret);
  const float tx = left + 12 - std::max(caret - 194, 0.0f);
  {
    // One pixel wider on the left than the mask's room, so that the caret
    // before the first character is not clipped away.
    const kv_ui::cx::ClipScope clip = cx.clip_to({left + 11, 118, 197, 18});
    if (const auto [start, end] = password.selection(); focused && start < end) {
      const float from = mask_offset(start), to = mask_offset(end);
      cx.fill({tx + from - 1, 121, to - from + 1, 12}, colors::selection);
    }
    draw_text(cx, std::string(char_count(password.text), '*'), std::round(tx), 123, colors::white, true);
    if (focused && caret_shown(cx)) cx.fill({tx + caret - 1, 121, 1, 11}, colors::white);
  }
  model_->password_focus = focused;
  return submitted;
}

}  // namespace kelvarn_launcher::screen
