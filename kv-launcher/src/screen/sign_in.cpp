// The sign-in form. The password is edited here rather than by a text field
// widget so that its characters never reach the draw list: only one "*" per
// character is drawn.

#include "kelvarn_launcher/screen.hpp"
#include "kelvarn_launcher/system.hpp"

#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "screen/parts.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace kelvarn_launcher::screen {
namespace {

using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;
using kv_ui::cx::Rect;

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool inside(Rect rect, std::array<float, 2> p) {
  return p[0] >= rect.x && p[0] < rect.x + rect.w && p[1] >= rect.y && p[1] < rect.y + rect.h;
}

bool caret_shown(const kv_ui::cx::Cx& cx) { return static_cast<long long>(std::floor(2 * cx.view.clock)) % 2 == 0; }

// Text entry by press or activation, and the typed text and keys while it
// holds it. Returns whether Enter (not a repeat) was pressed in it.
bool edit(kv_ui::cx::Cx& cx, kv_ui::cx::WidgetId id, Rect rect, TypedText& field) {
  const kv_ui::cx::Response response = cx.interact(id, rect);
  if (response.activation) cx.ui.text_entry = id;
  if (const UiEvent* event = cx.event())
    if (const auto* down = std::get_if<UiEvent::PointerDown>(&event->kind)) {
      if (inside(rect, down->position))
        cx.ui.text_entry = id;
      else if (cx.ui.text_entry == id)
        cx.ui.text_entry.reset();
    }
  if (cx.ui.text_entry != id) return false;

  const UiEvent* event = cx.event();
  if (!event) return false;
  if (const auto* text = std::get_if<UiEvent::Text>(&event->kind)) {
    field.insert(text->text);
    cx.consumed = true;
  } else if (const auto* key = std::get_if<UiEvent::Key>(&event->kind); key && key->pressed) {
    if (key->key.code == UiKey::Enter) {
      cx.consumed = true;
      return !key->repeat;
    }
    if (key->key.code == UiKey::Backspace) {
      field.backspace();
      cx.consumed = true;
    }
  }
  return false;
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
  const Rect login_rect{x, 86, 204, 18};
  if (edit(cx, ids::login, login_rect, login)) cx.ui.text_entry = ids::password;
  {
    const bool entry = cx.ui.text_entry == ids::login;
    cx.nine(entry ? "ui_field_focus" : "ui_field", login_rect, 2);
    const kv_ui::cx::ClipScope clip = cx.clip_to(login_rect);
    const float width = cx.font.width(kv_core::lang::verbatim(login.text));
    const float tx = x + 4 - std::max(width - (204 - 8) + 2, 0.0f);
    draw_text(cx, kv_core::lang::verbatim(login.text), tx, 91, colors::white, true);
    if (entry && caret_shown(cx)) cx.fill({tx + width - 1, 89, 1, 11}, colors::white);
  }

  draw_text(cx, "Password", std::round(x), 108, colors::heading, false);
  bool submitted = false;
  password_field(cx, left, submitted);

  float y = 142;
  if (message) y += centred_lines(cx, *message, x, y, colors::message) + 4;

  const bool signing_in = stage == model::Stage::SigningIn;
  const bool enabled = !signing_in && !trimmed(login.text).empty() && !password.text.empty();
  const bool clicked = main_button(cx, model, {x, y, 204, 20}, signing_in ? "Logging in..." : "Log in", enabled);
  if (cx.button(ids::create_account, {x, y + 24, 204, 20}, "Create an account"))
    system::open_url(server + "/account");

  if (enabled && (clicked || submitted)) {
    model::Action::SignIn request{std::string(trimmed(login.text)), std::move(password.text)};
    password.text.clear();
    model.act(std::move(request));
  }
}

void LauncherScreen::password_field(kv_ui::cx::Cx& cx, float left, bool& submitted) {
  const float x = left + 8;
  const Rect rect{x, 118, 204, 18};
  submitted = edit(cx, ids::password, rect, password);
  const bool focused = cx.ui.text_entry == ids::password;

  cx.nine(focused ? "ui_field_focus" : "ui_field", rect, 2);
  const std::string mask(password.chars(), '*');
  const float caret = cx.font.width("*") * static_cast<float>(password.chars());
  const float tx = left + 12 - std::max(caret - 194, 0.0f);
  {
    const kv_ui::cx::ClipScope clip = cx.clip_to({left + 12, 118, 196, 18});
    draw_text(cx, mask, std::round(tx), 123, colors::white, true);
    if (focused && caret_shown(cx)) cx.fill({tx + caret - 1, 121, 1, 11}, colors::white);
  }
  model_->password_focus = focused;
}

}  // namespace kelvarn_launcher::screen
