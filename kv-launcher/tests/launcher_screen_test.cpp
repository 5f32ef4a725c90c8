// The launcher screen on the real art, over a model whose jobs are recorded.

#include "kelvarn_launcher/app/art.hpp"
#include "kelvarn_launcher/app/start.hpp"
#include "kelvarn_launcher/net.hpp"
#include "kelvarn_launcher/screen.hpp"
#include "kv_core/file.hpp"
#include "kv_core/font.hpp"
#include "kv_core/registry.hpp"
#include "kv_core/unicode.hpp"
#include "kv_render/renderer.hpp"
#include "kv_render/text.hpp"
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

// Writes the art into a temporary folder and loads a model against an unresolvable host, recording
// each job in `jobs` instead of running it. It then starts the UI over both. Tests drive the UI
// with events and read what it drew from the draw list.
class LauncherScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // English, so the expected texts match.
    env.set("ULVER_LANG", "en");
    kv_core::Result<std::filesystem::path> written = app::write_art(temp.path());
    ASSERT_TRUE(written) << written.error();
    art = *written;
    restart();
  }

  // A fresh model and UI: the form empty, no jobs yet.
  void restart() {
    // Each restart begins with no recorded jobs and a fresh model and UI.
    jobs.clear();
    started.reset();
    model = model::Model::load("https://account.kelvarn.invalid", temp / "data",
                               [this](Job job) { jobs.push_back(std::move(job)); });
    kv_core::Result<app::StartedUi> ui = app::start_ui(art, model);
    ASSERT_TRUE(ui) << ui.error();
    started.emplace(std::move(*ui));
    // A first draw lays out rectangles such as model->main_button, which clicks aim at.
    draw();
  }

  // The clock stays at 10, and a change to `size` takes effect at the next draw.
  kv_ui::GameView view() { return {.registry = *started->registry, .clock = clock, .size = size}; }
  const DrawList& draw() { return started->ui.draw(view(), started->options); }
  void send(const UiEvent& event) { started->ui.event(event, view(), started->options); }
  // Pointer 0 pressed and released at one point, then a redraw so the model's rectangles follow.
  void click(float x, float y) {
    send(UiEvent::PointerDown{0, false, {x, y}, 0});
    send(UiEvent::PointerUp{0, false, {x, y}, 0});
    draw();
  }
  // A key press with no modifiers, followed by a redraw.
  void key(UiKey::Code code, bool repeat = false) {
    send(UiEvent::Key{true, false, false, repeat, UiKey{code}});
    draw();
  }
  // A key with Shift, the command key (Control or Command) or both held.
  void chord(UiKey key, bool shift, bool command) {
    send(UiEvent::Key{true, shift, command, false, key});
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
  // Only valid while the launcher screen is the top of the stack.
  LauncherScreen& screen() { return static_cast<LauncherScreen&>(*started->ui.stack().back().screen); }
  // Signs in by setting the account and token directly, so no sign-in job is recorded.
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
    for (const Paint& paint : list.paints())
      if (const auto* text = std::get_if<Paint::Text>(&paint.kind)) found.emplace_back(text->text);
    return found;
  }
  static bool shows(const DrawList& list, std::string_view text) {
    const std::vector<std::string> all = texts(list);
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  // How far one "*" of the password's mask reaches: its glyph's columns and
  // the one-pixel gap after them.
  float star() const {
    const kv_core::Result<kv_core::font::Font> font = kv_core::font::Font::load(art / "font/default.txt");
    EXPECT_TRUE(font) << font.error();
    return font ? static_cast<float>(font->glyph(U'*').width + 1) : 0;
  }
  // The password's stars as the interface pass lays them out, left to
  // right: each glyph's rectangle in GUI pixels.
  std::vector<kv_core::ui2d::Rect> drawn_stars(const kv_render::renderer::Renderer& renderer) {
    std::vector<kv_core::ui2d::Rect> stars;
    for (const Paint& paint : draw().paints()) {
      const auto* text = std::get_if<Paint::Text>(&paint.kind);
      if (!text || text->text.empty() || text->text.find_first_not_of('*') != std::string_view::npos) continue;
      std::vector<kv_render::text::Glyph> glyphs;
      kv_render::text::lay_out(renderer.font, *renderer.sheet, {text->text, text->color}, false, glyphs, 0);
      for (const kv_render::text::Glyph& glyph : glyphs)
        stars.push_back({text->position[0] + text->scale * glyph.x, text->position[1] + text->scale * glyph.y,
                         text->scale * glyph.w, text->scale * glyph.h});
    }
    return stars;
  }
  // The panel is 220 wide and centred, with the left edge rounded down: at width 320 it is 50.
  float left() const { return std::floor((size[0] - 220) / 2); }
  // The password's caret: the one-pixel white fill of its row, and the clip it is drawn in.
  struct Caret {
    kv_core::ui2d::Rect rect;
    std::optional<kv_core::ui2d::Rect> clip;
  };
  // The caret is the white fill 1 pixel wide at y 121. The clip returned is the last clip paint
  // seen before it, if any.
  std::optional<Caret> password_caret() {
    std::optional<kv_core::ui2d::Rect> clip;
    for (const Paint& paint : draw().paints()) {
      if (const auto* c = std::get_if<Paint::Clip>(&paint.kind)) clip = c->rect;
      if (const auto* fill = std::get_if<Paint::Fill>(&paint.kind);
          fill && fill->rect.w == 1 && fill->rect.y == 121 && fill->color == colors::white)
        return Caret{fill->rect, clip};
    }
    return std::nullopt;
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
  // The panel's x is floor((width - 220) / 2): 5 at width 230 and 15 at 250. The narrower width
  // also switches to the small logo.
  for (const auto& [width, logo, panel_x] : {std::tuple{230.0f, "logo_small", 5.0f}, {250.0f, "logo", 15.0f}}) {
    size = {width, 240};
    const DrawList& list = draw();
    std::vector<std::string_view> images;
    std::optional<float> panel;
    for (const Paint& paint : list.paints())
      if (const auto* image = std::get_if<Paint::Image>(&paint.kind)) {
        images.push_back(image->name_text());
        if (!panel && image->name_text() == "ui_panel") panel = image->rect.x;
      }
    EXPECT_NE(std::find(images.begin(), images.end(), std::string_view(logo)), images.end()) << width;
    EXPECT_EQ(panel, panel_x) << width;
  }
}

// A login of spaces sends nothing, and so does an empty password. A login of "  bob  " is sent
// trimmed to "bob", but the password is sent as typed. Once sent, the password is cleared,
// "Logging in..." shows, and a second press adds no job.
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
  // An empty corner of the window: clicking there ends text entry.
  click(5, 230);  // nowhere
  EXPECT_EQ(text_entry(), std::nullopt);
  EXPECT_FALSE(model->password_focus);
  key(UiKey::Tab);
  EXPECT_EQ(text_entry(), ids::login);
  type("bob");
  // Enter in the login moves entry to the password. Escape in the password neither ends entry nor
  // closes the screen.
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
  // Only punctuation, so find_first_of spots any of its characters leaking into a drawn text.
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
  // After one Backspace, nine of the ten characters remain, shown as nine stars.
  EXPECT_TRUE(shows(draw(), std::string(secret.size() - 1, '*')));
}

TEST_F(LauncherScreenTest, ALongMaskScrollsToKeepTheCaretAtTheRightEdge) {
  key(UiKey::Tab);
  type(std::string(100, 'x'));
  const std::string mask(100, '*');
  // The field's inner right edge: at width 320 it is 50 + 12 + 194 = 256, so the caret lands at
  // 255.
  const float right = left() + 12 + 194;
  std::optional<float> mask_end;
  for (const Paint& paint : draw().paints())
    if (const auto* text = std::get_if<Paint::Text>(&paint.kind); text && text->text == mask)
      mask_end = text->position[0] + star() * static_cast<float>(mask.size());  // the caret offset
  EXPECT_EQ(mask_end, right);
  const std::optional<Caret> caret = password_caret();
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->rect.x, right - 1);
}

TEST_F(LauncherScreenTest, ThePasswordCaretStandsAtTheRightEdgeOfTheLastStar) {
  // A 64 by 64 headless renderer is enough: it only lays out glyphs here.
  auto renderer = kv_render::renderer::Renderer::headless(64, 64, started->registry, art);
  ASSERT_TRUE(renderer) << renderer.error().text();
  key(UiKey::Tab);
  std::size_t typed = 0;
  for (const std::size_t count : {1, 10, 30, 100}) {  // 100 stars are wider than the field: it scrolls
    type(std::string(count - typed, 'x'));
    typed = count;
    const std::vector<kv_core::ui2d::Rect> stars = drawn_stars(*renderer);
    ASSERT_EQ(stars.size(), count);
    const std::optional<Caret> caret = password_caret();
    ASSERT_TRUE(caret) << count;
    EXPECT_EQ(caret->rect.x, stars.back().x + stars.back().w) << count;
  }
}

// Offsets from the panel's left: 11 at the start of the field, and 205 (12 + 194 - 1) when a long
// mask has scrolled. The clip must contain the caret's whole 1-pixel column.
TEST_F(LauncherScreenTest, ThePasswordCaretIsNeverClippedAway) {
  const std::string long_password(100, 'x');
  const struct {
    std::string_view typed;
    std::optional<UiKey::Code> then;
    float caret_x;  // from the panel's left edge
  } cases[] = {
      {"", {}, 11},
      {"pw", UiKey::Home, 11},
      {long_password, {}, 205},  // at the right edge
      {long_password, UiKey::Home, 11},
  };
  for (const auto& c : cases) {
    restart();
    key(UiKey::Tab);
    type(c.typed);
    if (c.then) key(*c.then);
    const std::optional<Caret> caret = password_caret();
    ASSERT_TRUE(caret) << c.typed;
    EXPECT_EQ(caret->rect.x, left() + c.caret_x) << c.typed;
    ASSERT_TRUE(caret->clip) << c.typed;
    EXPECT_LE(caret->clip->x, caret->rect.x) << c.typed;
    EXPECT_GE(caret->clip->x + caret->clip->w, caret->rect.x + 1) << c.typed;
  }
}

TEST_F(LauncherScreenTest, TheLoginTakesCaretSelectionWordAndClipboardKeys) {
  // With command held: c copies, x cuts, v pastes.
  const UiKey copy{UiKey::Char, U'c'}, cut{UiKey::Char, U'x'}, paste{UiKey::Char, U'v'};
  type("ann bob");
  const struct {
    UiKey key;
    bool shift, command;
    std::string_view text, selected, clipboard;
  } steps[] = {
      {{UiKey::Left}, false, true, "ann bob", "", ""},  // a word back, before "bob"
      {{UiKey::End}, true, false, "ann bob", "bob", ""},
      {copy, false, true, "ann bob", "bob", "bob"},
      {{UiKey::Home}, false, false, "ann bob", "", "bob"},
      {{UiKey::Right}, true, true, "ann bob", "ann", "bob"},  // a word forward, selecting
      {cut, false, true, " bob", "", "ann"},
      {{UiKey::End}, false, false, " bob", "", "ann"},
      {paste, false, true, " bobann", "", "ann"},
      {{UiKey::Left}, true, false, " bobann", "n", "ann"},
      {{UiKey::Backspace}, false, false, " boban", "", "ann"},
  };
  // After each chord, the text, the selection and the shared clipboard must match the row.
  for (const auto& step : steps) {
    chord(step.key, step.shift, step.command);
    EXPECT_EQ(screen().login.text, step.text) << step.text << "/" << step.selected;
    EXPECT_EQ(screen().login.selected(), step.selected) << step.text << "/" << step.selected;
    EXPECT_EQ(started->ui.shared().clipboard, step.clipboard) << step.text << "/" << step.selected;
  }
  EXPECT_EQ(text_entry(), ids::login);
}

TEST_F(LauncherScreenTest, CopyAndCutInThePasswordReachNoClipboard) {
  started->ui.shared().clipboard = "kept";
  key(UiKey::Tab);
  type("se cret");
  // Clears earlier actions so only those caused by the chords below are checked.
  started->ui.take_actions();
  // With command held: a selects all, c copies, x cuts and v pastes, in that order.
  for (const char32_t c : {U'a', U'c', U'x', U'v'}) chord({UiKey::Char, c}, false, true);
  EXPECT_EQ(started->ui.shared().clipboard, "kept");
  for (const kv_ui::UiAction& action : started->ui.take_actions())
    EXPECT_NE(action.kind, kv_ui::UiActionKind::Clipboard);
  // Cut took the text out; pasting by key finds the private clipboard empty.
  EXPECT_EQ(screen().password.text, "");
  type("pasted");  // what the window makes of the paste key
  EXPECT_EQ(screen().password.text, "pasted");
}

TEST_F(LauncherScreenTest, ThePasswordSelectionIsDrawnInStarWidths) {
  key(UiKey::Tab);
  // After End, Left, then Shift+Left twice, the selection covers characters 2 and 3.
  type("p\u00e4ss");  // five bytes, four characters
  key(UiKey::Left);
  chord({UiKey::Left}, true, false);
  chord({UiKey::Left}, true, false);
  ASSERT_EQ(screen().password.selected(), "\u00e4s");
  // The highlight starts one star into the field, one pixel early, and is one pixel wider than two
  // stars. With a 6-pixel star and left 50, that is x 67, width 13.
  const kv_core::ui2d::Rect expected{left() + 12 + star() - 1, 121, 2 * star() + 1, 12};
  std::optional<kv_core::ui2d::Rect> highlight;
  for (const Paint& paint : draw().paints())
    if (const auto* fill = std::get_if<Paint::Fill>(&paint.kind); fill && fill->color == colors::selection)
      highlight = fill->rect;
  EXPECT_EQ(highlight, expected);
  EXPECT_TRUE(shows(draw(), "****"));

  click(5, 230);  // away: no highlight without text entry
  for (const Paint& paint : draw().paints())
    if (const auto* fill = std::get_if<Paint::Fill>(&paint.kind)) {
      EXPECT_NE(fill->color, colors::selection);
    }
}

TEST_F(LauncherScreenTest, TheFieldsHoldAtMost254And200Characters) {
  const std::string many = [] {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "\u00e9";
    return text;
  }();
  type(many);
  key(UiKey::Tab);
  type(many);
  const auto chars = [](std::string_view text) { return kv_core::unicode::decode(text).size(); };
  EXPECT_EQ(chars(screen().login.text), 254u);
  EXPECT_EQ(chars(screen().password.text), 200u);
  EXPECT_TRUE(shows(draw(), std::string(200, '*')));
}

// Sizes round up: 300000 bytes shows as "1 MB". The last column says whether the main button's
// rectangle is laid out. Checking with a release installed still offers "Play 0.9.0".
TEST_F(LauncherScreenTest, GameTabStatusAndMainButtonFollowTheModel) {
  const model::Release release{"0.9.1", "game.tar.gz", 300000, "bb", "game"};
  const model::Installed installed{"0.9.0", "aa", "game/game"};
  const model::Installed current{"0.9.1", "bb", "game/game"};
  const struct {
    Stage stage;
    std::optional<model::Release> release;
    std::optional<model::Installed> installed;
    bool checked;
    std::optional<std::string> message;
    std::string_view status, button;
    bool rect;
  } cases[] = {
      {Stage::Downloading, model::Release{"1", "g.zip", 0, "cc", ""}, {}, true, {}, "Downloading 0 of 0 MB", "Stop", false},
      {Stage::Verifying, release, {}, true, {}, "Checking the download", "Log out", false},
      {Stage::Idle, release, {}, true, {}, "Version 0.9.1, 1 MB.", "Install", true},
      {Stage::Idle, release, installed, true, {}, "Version 0.9.1 is ready.", "Update", true},
      {Stage::Idle, release, current, true, "Oops.", "Version 0.9.1, up to date.", "Play", true},
      {Stage::Idle, {}, installed, false, {}, "Version 0.9.0.", "Play", true},
      {Stage::Playing, release, current, true, {}, "Kelvarn is running.", "Play", true},
      {Stage::Idle, {}, {}, false, {}, "Could not look for the game.", "Check again", true},
      {Stage::Idle, {}, {}, true, {}, "There is no build for this computer yet.", "Check again", true},
      {Stage::Checking, {}, {}, true, {}, "Checking your account...", "Log out", false},
      {Stage::Checking, {}, installed, true, {}, "Checking your account...", "Play 0.9.0", true},
  };
  sign_in_as("bob");
  for (const auto& c : cases) {
    model->stage = c.stage;
    model->release = c.release;
    model->installed = c.installed;
    model->checked = c.checked;
    model->message = c.message;
    const DrawList& list = draw();
    EXPECT_TRUE(shows(list, "Signed in as bob")) << c.status;
    EXPECT_TRUE(shows(list, c.status)) << c.status;
    EXPECT_TRUE(shows(list, c.button)) << c.status;
    if (c.message) {
      EXPECT_TRUE(shows(list, *c.message)) << c.status;
    }
    EXPECT_EQ(model->main_button.has_value(), c.rect) << c.status;
  }
}

TEST_F(LauncherScreenTest, GameTabButtonsAskTheModel) {
  sign_in_as("bob");
  model->release = model::Release{"0.9.1", "game.tar.gz", 300000, "bb", "game"};
  // The program does not exist, so playing fails with a message instead of starting a game.
  model->installed = model::Installed{"0.9.0", "aa", "game/missing"};
  draw();
  // "Play 0.9.0" sits under "Update": it asks to play, which fails here, not to install.
  const auto [x, y] = main_centre();
  // 28 pixels below the main button is the "Play 0.9.0" button.
  click(x, y + 28);
  EXPECT_EQ(count<model::InstallJob>(), 0u);
  EXPECT_TRUE(model->message.has_value());
  click(x, y);
  EXPECT_EQ(count<model::InstallJob>(), 1u);
  // Pressing Update starts the install at once: the stage becomes Downloading and the main button
  // is no longer laid out.
  EXPECT_EQ(model->stage, Stage::Downloading);
  EXPECT_FALSE(model->main_button);

  // "Log out" sits at the panel's foot, right half.
  const float left = std::floor((size[0] - 220) / 2);
  std::optional<float> log_out_y;
  for (const Paint& paint : draw().paints())
    if (const auto* text = std::get_if<Paint::Text>(&paint.kind); text && text->text == "Log out")
      log_out_y = text->position[1];
  ASSERT_TRUE(log_out_y);
  // x at left + 162 falls in the right half of the panel's foot, and 3 pixels below the text's top
  // lies inside its row.
  click(left + 162, *log_out_y + 3);
  EXPECT_FALSE(model->account);
  EXPECT_EQ(count<model::SignOutJob>(), 1u);
  EXPECT_TRUE(shows(draw(), "Log in"));
  EXPECT_EQ(text_entry(), ids::login);
}

TEST_F(LauncherScreenTest, PacksTabListsOffersAndGuardsAnInstall) {
  const auto row = [](std::string id, std::string version, std::optional<std::string> have) {
    model::PackRow r;
    r.offer.id = id;
    r.offer.name = "Pack " + id;
    r.offer.version = std::move(version);
    r.offer.size = 2001;
    r.installed = std::move(have);
    return r;
  };
  sign_in_as("bob");
  model->packs = {row("a", "2.0", "1.0"), row("b", "1.1", "1.0"), row("c", "1.0", {}), row("d", "1.0", "1.0")};
  const DrawList& list = draw();
  EXPECT_TRUE(shows(list, "Packs (2 new)"));
  ASSERT_TRUE(model->packs_tab);
  // The tab is clicked twice, but only one PacksJob is sent.
  const float tab_x = model->packs_tab->x + 54, tab_y = model->packs_tab->y + 10;
  click(tab_x, tab_y);
  click(tab_x, tab_y);
  EXPECT_EQ(count<model::PacksJob>(), 1u);
  EXPECT_FALSE(model->main_button);

  model->packs_looking = false;
  const std::vector<std::string> shown = texts(draw());
  for (const std::string_view text : {"Pack a", "2.0 ready (have 1.0)", "1.0, 3 KB", "1.0 installed", "Update",
                                      "Install", "Remove", "Look again"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;

  const float left = std::floor((size[0] - 220) / 2);
  // The first row's top is 114, and rows are 34 apart. Each row's button is at left + 187, 15
  // below the row's top.
  const float first_row = 100 + 10 + 4;
  click(left + 187, first_row + 15);  // "Update" of pack a
  ASSERT_EQ(count<model::PackInstallJob>(), 1u);
  EXPECT_EQ(model->pack_busy, "a");

  // Progress of 1000 out of 2001 bytes gives a bar floor(1000 / 2001 * 200) = 99 pixels wide.
  model->pack_progress->store(1000);
  const DrawList& busy = draw();
  std::size_t disabled = 0;
  std::optional<float> bar;
  for (const Paint& paint : busy.paints()) {
    if (const auto* text = std::get_if<Paint::Text>(&paint.kind);
        text && (text->text == "Update" || text->text == "Install" || text->text == "Remove"))
      disabled += text->color == kv_ui::style::disabled;
    if (const auto* fill = std::get_if<Paint::Fill>(&paint.kind);
        fill && fill->color == kv_core::Color::from_abgr(0xFF428F6A))
      bar = fill->rect.w;
  }
  // While one pack installs, the buttons of all four rows are drawn disabled, and pressing the
  // second row's button sends nothing.
  EXPECT_EQ(disabled, 4u);
  EXPECT_EQ(bar, std::floor(1000.0f / 2001 * 200));
  click(left + 187, first_row + 34 + 15);
  EXPECT_EQ(count<model::PackInstallJob>(), 1u);

  for (const Paint& paint : draw().paints())
    if (const auto* text = std::get_if<Paint::Text>(&paint.kind); text && text->text == "Look again") {
      click(text->position[0], text->position[1] + 3);
      break;
    }
  EXPECT_EQ(count<model::PacksJob>(), 2u);
}

TEST_F(LauncherScreenTest, StartUiOverTheWrittenArtShowsTheSignInForm) {
  ASSERT_EQ(started->ui.stack().size(), 1u);
  EXPECT_NE(dynamic_cast<const LauncherScreen*>(started->ui.stack().back().screen.get()), nullptr);
  const DrawList& list = draw();
  for (const std::string_view text : {"Email or username", "Password", "Log in", "Create an account"})
    EXPECT_TRUE(shows(list, text)) << text;
}

TEST_F(LauncherScreenTest, StartUiGivesAFontLoadFailureAsItIs) {
  // Breaking the written font must make start_ui fail with exactly the error the font loader
  // gives.
  const std::filesystem::path font = art / "font/default.txt";
  ASSERT_TRUE(kv_core::file::write(font, "not a font\n"));
  const kv_core::Result<kv_core::font::Font> expected = kv_core::font::Font::load(font);
  ASSERT_FALSE(expected);
  const kv_core::Result<app::StartedUi> ui = app::start_ui(art, model);
  ASSERT_FALSE(ui);
  EXPECT_EQ(ui.error(), expected.error());
}

TEST(LauncherStart, WritesTheArtLoadsTheModelAndStartsTheUi) {
  kv_test::TempDir temp;
  kv_test::ScopedEnv env;
  env.set("ULVER_LANG", "en").set("KELVARN_LAUNCHER_DATA", (temp / "data").string());
  env.set("KELVARN_SERVER_URL", "http://127.0.0.1:9/");
  std::vector<Job> jobs;
  kv_core::Result<app::Started> started = app::start([&](Job job) { jobs.push_back(std::move(job)); });
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(started->art_folder, temp / "data" / "art");
  EXPECT_TRUE(std::filesystem::exists(temp / "data/art/font/default.txt"));
  // The trailing slash of the server URL is dropped.
  EXPECT_EQ(started->model->server, "http://127.0.0.1:9");
  EXPECT_EQ(started->ui.ui.stack().size(), 1u);

  // net::server_url refuses this address, and start must fail with the same error.
  env.set("KELVARN_SERVER_URL", "http://example.invalid");
  const kv_core::Result<std::string> refused = net::server_url();
  ASSERT_FALSE(refused);
  const kv_core::Result<app::Started> failed = app::start([&](Job job) { jobs.push_back(std::move(job)); });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), refused.error());
}

}  // namespace
}  // namespace kelvarn_launcher::screen
