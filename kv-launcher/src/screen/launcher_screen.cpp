/*
 * Paints the launcher's screen each frame: a tiled background, a logo sized to the view's width, a
 * centred credit line and a version footer. It then gives a 220-pixel panel column to the sign-in
 * form when the model holds no account, and to the tabs otherwise. The helpers below paint text,
 * wrap and centre lines in the 204-pixel column, and record the main button's rectangle in the
 * model so that code outside the draw can find the button drawn last.
 */
#include "kelvarn_launcher/screen.hpp"
#include "kelvarn_launcher/version.hpp"

#include "kv_core/font.hpp"
#include "screen/parts.hpp"

#include <fmt/core.h>

#include <cmath>
#include <string>
#include <vector>

namespace kelvarn_launcher::screen {

void draw_text(kv_ui::cx::Cx& cx, std::string_view text, float x, float y, kv_core::Color color, bool shadow) {
  cx.out.text(kv_core::ui2d::Paint::Text{text, {x, y}, color, 1, shadow});
}

float message_height(const kv_ui::cx::Cx& cx, const std::optional<std::string>& message) {
  return message ? 10.0f * cx.font.wrap(*message, column_width).size() + 4 : 0;
}

float centred_lines(kv_ui::cx::Cx& cx, std::string_view text, float x, float y, kv_core::Color color) {
  const std::vector<std::string> lines = cx.font.wrap(text, column_width);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float width = cx.font.width(lines[i]);
    // Each wrapped line is centred in the column and floored to a whole pixel: a 150-pixel line
    // starts (204 - 150) / 2 = 27 pixels right of x.
    draw_text(cx, lines[i], x + std::floor((column_width - width) / 2), y + 10.0f * i, color, false);
  }
  // Returns the height the lines took, 10 pixels each, so callers can move y down by it.
  return 10.0f * lines.size();
}

bool main_button(kv_ui::cx::Cx& cx, model::Model& model, kv_ui::cx::Rect rect, std::string_view text, bool enabled) {
  // The rectangle is stored even when the button is disabled, and before the click is read, so the
  // model always holds the last main button drawn.
  model.main_button = model::Rect{rect.x, rect.y, rect.w, rect.h};
  return cx.button_if(ids::main_button, rect, text, enabled);
}

LauncherScreen::LauncherScreen(std::shared_ptr<model::Model> model) : model_(std::move(model)) {}

void LauncherScreen::run(kv_ui::cx::Cx& cx) {
  const float w = cx.view.size[0], h = cx.view.size[1];
  // Left edge of the centred 220-pixel column: a 1140-pixel view gives floor(920 / 2) = 460.
  const float left = std::floor((w - 220) / 2);

  // Tiles 32-pixel squares from the top left; the last row and column may run past the view's
  // edge.
  if (w > 0 && h > 0) {
    const std::string_view planks = cx.out.keep("fm_planks");
    for (float y = 0; y < h; y += 32)
      for (float x = 0; x < w; x += 32)
        cx.out.push(kv_core::ui2d::Paint::Image{planks, {x, y, 32, 32}, std::nullopt, colors::background});
  }
  // Views narrower than 250 pixels get the smaller logo, 28 pixels high instead of 46.
  if (w < 250)
    cx.icon("logo_small", {0, 6, w, 28}, 1);
  else
    cx.icon("logo", {0, 6, w, 46}, 1);

  const std::string_view maker = "made by Tobrisk";
  draw_text(cx, maker, std::floor((w - cx.text_width(maker)) / 2), 53, colors::maker, true);
  char footer[32];
  // format_to_n writes at most 32 bytes and written.out marks where the text stops, so a long
  // version is cut short instead of running past the buffer.
  const auto written = fmt::format_to_n(footer, sizeof footer, "Launcher {}", version);
  draw_text(cx, {footer, written.out}, 6, std::round(h - 12), colors::maker, true);

  if (!model_->account)
    sign_in_form(cx, left);
  else
    tabs(cx, left);
}

}  // namespace kelvarn_launcher::screen
