#pragma once

// The launcher's one screen: the sign-in form while no account is known, then
// the Game and Packs tabs. Every pass reads the model, asks it to act at most
// once, and writes back where its main button and Packs tab are and whether
// the password field takes typed text.

#include "kelvarn_launcher/model.hpp"
#include "kv_core/color.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/screen.hpp"
#include "kv_ui/widgets/text_field.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace kelvarn_launcher::screen {

// Draws `text` wrapped to the panel's 204 pixels, each line centred in the
// column that starts at `x`, 10 pixels apart; returns the height used.
float centred_lines(kv_ui::cx::Cx& cx, std::string_view text, float x, float y, kv_core::Color color);

// The button that holds the screen's main request; its rectangle is stored in
// the model first, for the self-test to press.
bool main_button(kv_ui::cx::Cx& cx, model::Model& model, kv_ui::cx::Rect rect, std::string_view text,
                 bool enabled);

class LauncherScreen final : public kv_ui::screen::Screen {
 public:
  explicit LauncherScreen(std::shared_ptr<model::Model> model);

  void run(kv_ui::cx::Cx& cx) override;
  void back(kv_ui::cx::Cx&) override {}  // Escape leaves the launcher as it is

  kv_ui::widgets::text_field::TextField login{.max_chars = 254};
  kv_ui::widgets::text_field::TextField password{.max_chars = 200};

 private:
  void sign_in_form(kv_ui::cx::Cx& cx, float left);
  // Whether Enter was pressed in it.
  bool password_field(kv_ui::cx::Cx& cx, float left);
  void tabs(kv_ui::cx::Cx& cx, float left);
  void game_tab(kv_ui::cx::Cx& cx, float left);
  void packs_tab(kv_ui::cx::Cx& cx, float left);

  std::shared_ptr<model::Model> model_;
  bool first_pass_done_ = false;
  std::uint8_t tab_ = 0;  // 0 Game, 1 Packs
};

}  // namespace kelvarn_launcher::screen
