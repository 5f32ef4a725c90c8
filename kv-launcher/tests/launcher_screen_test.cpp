// The launcher screen on the real art, over a model whose jobs are recorded.

#include "kelvarn_launcher/app/art.hpp"
#include "kelvarn_launcher/app/start.hpp"
#include "kelvarn_launcher/screen.hpp"
#include "kv_core/file.hpp"
#include "kv_core/font.hpp"
#include "kv_core/registry.hpp"
#include "kv_test/scoped_env.hpp"
#include "kv_test/temp_dir.hpp"
#include "screen/parts.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace kelvarn_launcher::screen {
namespace {

using kv_core::ui2d::DrawList;
using kv_core::ui2d::Paint;
using kv_core::ui2d::UiEvent;
using kv_core::ui2d::UiKey;
using model::Job;
using model::Stage;

class LauncherScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.set("ULVER_LANG", "en");
    kv_core::Result<std::filesystem::path> written = app::write_art(temp.path());
    ASSERT_TRUE(written) << written.error();
    art = *written;
    restart();
  }

  // A fresh model and UI: the form empty, no jobs yet.
  void restart() {
    jobs.clear();
    started.reset();
    model = model::Model::load("https://account.kelvarn.invalid", temp / "data",
                               [this](Job job) { jobs.push_back(std::move(job)); });
    kv_core::Result<app::StartedUi> ui = app::start_ui(art, model);
    ASSERT_TRUE(ui) << ui.error();
    started.emplace(std::move(*ui));
    draw();
  }

  kv_ui::GameView view() { return {.registry = *started->registry, .clock = clock, .size = size}; }
  const DrawList& draw() { return started->ui.draw(view(), started->options); }
  void send(const UiEvent& event) { started->ui.event(event, view(), started->options); }
  void click(float x, float y) {
    send(UiEvent::PointerDown{0, false, {x, y}, 0});
    send(UiEvent::PointerUp{0, false, {x, y}, 0});
    draw();
  }
  void key(UiKey::Code code, bool repeat = false) {
    send(UiEvent::Key{true, false, false, repeat, UiKey{code}});
    draw();
  }
  void type(std::string_view text) {
    send(UiEvent::Text{std::string(text)});
    draw();
  }
  // The sign-in form filled in by typing: the login has text entry at first.
  void fill_in(std::string_view login, std::string_view password) {
    type(login);
    key(UiKey::Tab);
    type(password);
  }
  const std::optional<kv_ui::cx::WidgetId>& text_entry() const { return started->ui.text_entry(); }
  LauncherScreen& screen() { return static_cast<LauncherScreen&>(*started->ui.stack().back().screen); }
  void sign_in_as(std::string name) {
    model->account = model::Account{std::move(name), ""};
    model->token = "token";
    draw();
  }
  template <class J>
  std::size_t count() const {
    return std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return std::holds_alternative<J>(job); });
  }

  static std::vector<std::string> texts(const DrawList& list) {
    std::vector<std::string> found;
    for (const Paint& paint : list.paints)
      if (const auto* text = std::get_if<Paint::Text>(&paint.kind)) found.emplace_back(text->text);
    return found;
  }
  static bool shows(const DrawList& list, std::string_view text) {
    const std::vector<std::string> all = texts(list);
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // The main button's centre; the tests press it there.
  std::array<float, 2> main_centre() const {
    return {model->main_button->x + model->main_button->width / 2,
            model->main_button->y + model->main_button->height / 2};
  }

  kv_test::ScopedEnv env;
  kv_test::TempDir temp;
  std::filesystem::path art;
  std::shared_ptr<model::Model> model;
  std::vector<Job> jobs;
  std::optional<app::StartedUi> started;
  double clock = 10;
  std::array<float, 2> size{320, 240};
};

TEST_F(LauncherScreenTest, LogoAndPanelFollowTheWidth) {
  for (const auto& [width, logo, panel_x] : {std::tuple{230.0f, "logo_small", 5.0f}, {250.0f, "logo", 15.0f}}) {
    size = {width, 240};
    const DrawList& list = draw();
    std::vector<std::string_view> images;
    std::optional<float> panel;
    for (const Paint& paint : list.paints)
      if (const auto* image = std::get_if<Paint::Image>(&paint.kind)) {
        images.push_back(image->name_text());
        if (!panel && image->name_text() == "ui_panel") panel = image->rect.x;
      }
    EXPECT_NE(std::find(images.begin(), images.end(), std::string_view(logo)), images.end()) << width;
    EXPECT_EQ(panel, panel_x) << width;
  }
}

TEST_F(LauncherScreenTest, SignInNeedsALoginAndAPasswordAndSendsThemOnce) {
  const struct {
    std::string_view login, password;
    bool by_enter;
    std::optional<std::string> sent_login;
  } cases[] = {
      {"   ", "p w", false, std::nullopt},
      {"bob", "", false, std::nullopt},
      {"  bob  ", "p w", false, "bob"},
      {"  bob  ", "p w", true, "bob"},
  };
  for (const auto& c : cases) {
    restart();
    fill_in(c.login, c.password);
    if (c.by_enter) {
      key(UiKey::Enter);
    } else {
      const auto [x, y] = main_centre();
      click(x, y);
    }
    const auto* sign_in = jobs.empty() ? nullptr : std::get_if<model::SignInJob>(&jobs.back());
    ASSERT_EQ(sign_in != nullptr, c.sent_login.has_value()) << c.login << "/" << c.password;
    if (!sign_in) continue;
    EXPECT_EQ(jobs.size(), 1u);
    EXPECT_EQ(sign_in->login, *c.sent_login);
    EXPECT_EQ(sign_in->password, c.password);
    EXPECT_TRUE(screen().password.text.empty());
    EXPECT_TRUE(shows(draw(), "Logging in..."));
    const auto [x, y] = main_centre();
    click(x, y);
    EXPECT_EQ(jobs.size(), 1u);
  }
}

TEST_F(LauncherScreenTest, TabEnterAndEscapeMoveTextEntryAsTheFormSays) {
  EXPECT_EQ(text_entry(), ids::login);
  key(UiKey::Tab);
  EXPECT_EQ(text_entry(), ids::password);
  EXPECT_TRUE(model->password_focus);
  click(5, 230);  // nowhere
  EXPECT_EQ(text_entry(), std::nullopt);
  EXPECT_FALSE(model->password_focus);
  key(UiKey::Tab);
  EXPECT_EQ(text_entry(), ids::login);
  type("bob");
  key(UiKey::Enter);
  EXPECT_EQ(text_entry(), ids::password);
  type("pw");
  key(UiKey::Escape);
  EXPECT_EQ(text_entry(), ids::password);
  EXPECT_EQ(screen().login.text, "bob");
  EXPECT_EQ(screen().password.text, "pw");
  EXPECT_EQ(started->ui.stack().size(), 1u);
  EXPECT_TRUE(jobs.empty());
}

TEST_F(LauncherScreenTest, ThePasswordIsOnlyEverDrawnAsStars) {
  const std::string secret = "~|^%`~|^%`";
  std::vector<std::string> seen;
  const auto look = [&] {
    for (std::string& text : texts(draw())) seen.push_back(std::move(text));
  };
  key(UiKey::Tab);
  for (const char c : secret) {
    type(std::string(1, c));
    look();
  }
  key(UiKey::Backspace);
  look();
  key(UiKey::Enter);  // no login: nothing is sent
  look();
  for (const std::string& text : seen) EXPECT_EQ(text.find_first_of(secret), std::string::npos) << text;
  EXPECT_TRUE(shows(draw(), std::string(secret.size() - 1, '*')));
}

TEST_F(LauncherScreenTest, ALongMaskScrollsToKeepTheCaretAtTheRightEdge) {
  key(UiKey::Tab);
  type(std::string(100, 'x'));
  const std::string mask(100, '*');
  const kv_core::Result<kv_core::font::Font> font = kv_core::font::Font::load(art / "font/default.txt");
  ASSERT_TRUE(font);
  const float right = std::floor((size[0] - 220) / 2) + 12 + 194;
  const DrawList& list = draw();
  std::optional<float> mask_end, caret;
  for (const Paint& paint : list.paints) {
    if (const auto* text = std::get_if<Paint::Text>(&paint.kind); text && text->text == mask)
      mask_end = text->position[0] + static_cast<float>(font->width("*") * mask.size());  // the caret offset
    if (const auto* fill = std::get_if<Paint::Fill>(&paint.kind); fill && fill->rect.w == 1 && fill->rect.y == 121)
      caret = fill->rect.x;
  }
  EXPECT_EQ(mask_end, right);
  EXPECT_EQ(caret, right - 1);
}

}  // namespace
}  // namespace kelvarn_launcher::screen
