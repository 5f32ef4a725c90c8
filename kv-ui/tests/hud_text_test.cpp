/*
 * Tests the text helpers that turn hint patterns into key labels for each input mode and fit hints
 * and colour-coded lines to a width. It also covers the centre line, the big title and the caches
 * of built lines. Helper output may start with lang::mark, which plain strips, so expected strings
 * leave it out. OtherLanguage installs a small catalog under Lang::ja for its lifetime and
 * reinstalls English when destroyed, so tests scope it to the checks that need it. BuiltLines and
 * ChatWrap are checked to return the same storage while their inputs stay, and to rebuild when
 * width, mode, bindings or language change.
 */
#include "harness.hpp"
#include "kv_core/lang.hpp"
#include "kv_ui/hud/panels.hpp"
#include "kv_ui/hud/text_lines.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kv_ui_test {
namespace {

namespace lang = kv_core::lang;
using kv_input::actions::Action;
using kv_input::actions::key_label;
using kv_ui::hud::action_key_label;
using kv_ui::hud::hints;
using Lines = std::vector<std::string>;

// The second language, on for the life of the object.
struct OtherLanguage {
  // Each catalog.add must return true, or the test reports which English phrase failed.
  OtherLanguage() {
    lang::Catalog catalog;
    for (const auto& [english, translation] :
         {std::pair{"the Place button", "PLACE-KEY"}, {"Hammer", "HAMMER"}, {"Tap", "TAP"},
          {"{use} a chest", "{use} on chest"}, {"Right Click", "RIGHT"}})
      EXPECT_TRUE(catalog.add(english, translation)) << english;
    // The key label itself is a catalog key, which lets the Space label be translated.
    EXPECT_TRUE(catalog.add(key_label("Space"), "SPACE-BAR"));
    catalog.index();
    lang::install(lang::Lang::ja, std::move(catalog));
  }
  ~OtherLanguage() { lang::install(lang::Lang::en, {}); }
};

std::string plain(std::string text) {
  // Strips only one leading mark, so expected strings are compared without it.
  if (text.starts_with(lang::mark)) text.erase(0, lang::mark.size());
  return text;
}

struct HintCase {
  std::uint8_t mode;
  bool crosshair;
  bool other_language;
  std::string_view pattern;
  std::string expected;  // without the own-text mark
};

TEST(Hints, EachPlaceholderInEveryColumn) {
  // Mouse-column labels come from key_label, so the expected strings follow whatever it returns.
  const std::string use = key_label("MouseRight"), attack = key_label("MouseLeft"), menu = key_label("KeyR");
  const std::string all = "{use}  ·  {alt}  ·  {menu}  ·  {wheel}  ·  {sneak}  ·  {keep}  ·  {adjust}";
  // Mouse uses key labels and Shift + Scroll. Touch drops {wheel} and uses Tap, Hold and Hammer,
  // or Place and Break with the touch crosshair. Pad and mode 3 use private-use glyphs, and
  // phrases missing from the catalog, such as the Break button, stay in English.
  const HintCase cases[] = {
      {kv_ui::input_mode::mouse, false, false, all,
       use + "  ·  " + attack + "  ·  " + menu + "  ·  Shift + Scroll  ·  Shift  ·  Hold " + use +
           "  ·  Shift + Scroll"},
      {kv_ui::input_mode::touch, false, false, all, "Tap  ·  Hold  ·  Hammer  ·  Sneak  ·  Hold  ·  Hammer"},
      {kv_ui::input_mode::touch, true, false, all, "Place  ·  Break  ·  Hammer  ·  Sneak  ·  Hold Place  ·  Hammer"},
      {kv_ui::input_mode::touch, true, true, "{use}  ·  {alt}  ·  {menu}",
       "PLACE-KEY  ·  the Break button  ·  HAMMER"},
      {kv_ui::input_mode::pad, false, false, all,
       "\uE006  ·  \uE007  ·  \uE009  ·  Sneak + \uE004 \uE005  ·  \uE008  ·  Hold \uE006  ·  Sneak + \uE004 \uE005"},
      {3, false, false, "{use}  ·  {keep}", "\uE006  ·  Hold \uE006"},
      // The touch rewrite, in English only.
      {kv_ui::input_mode::touch, true, false, "{use} a chest", "Press Place on a chest"},
      {kv_ui::input_mode::touch, true, true, "{use} a chest", "PLACE-KEY on chest"},
      // A piece with "{wheel}" leaves with its separator on touch.
      {kv_ui::input_mode::touch, false, false, "{use} to open  ·  {wheel} to pick  ·  {sneak} to hide",
       "Tap to open  ·  Sneak to hide"},
      // Hammer pieces merge on touch only, by the same colon.
      {kv_ui::input_mode::touch, false, false, "{menu}: Rotate  ·  {use} it  ·  {menu}: Paint  ·  {menu}：Bend",
       "Hammer: Rotate, Paint  ·  Tap it  ·  Hammer：Bend"},
      {kv_ui::input_mode::touch, false, false, "{menu}：A  ·  {menu}：B", "Hammer：A, B"},
      {kv_ui::input_mode::mouse, false, false, "{menu}: Rotate  ·  {menu}: Paint",
       menu + ": Rotate  ·  " + menu + ": Paint"},
  };
  for (const HintCase& c : cases) {
    // A fresh OtherLanguage per case is destroyed at the end of each pass, so English is back
    // before the next case.
    std::optional<OtherLanguage> other;
    if (c.other_language) other.emplace();
    kv_core::options::Options options;
    options.touch_crosshair = c.crosshair;
    EXPECT_EQ(plain(hints(c.pattern, c.mode, options)), c.expected) << c.pattern << " mode " << int(c.mode);
  }
}

TEST(Hints, WithoutPlaceholdersComesBackUntranslated) {
  OtherLanguage other;
  // Tap has a translation, yet a pattern without placeholders comes back as given.
  EXPECT_EQ(hints("Tap", kv_ui::input_mode::touch, {}), "Tap");
}

TEST(Hints, ModifierKeysGiveTheirLastWordUntranslated) {
  OtherLanguage other;
  kv_core::options::Options options;
  options.key_bindings["sneak"] = "ShiftLeft";
  options.key_bindings["use"] = "Space";
  options.key_bindings["attack"] = "KeyE";
  // ShiftLeft gives its last word, Shift, untranslated, while Space goes through the catalog to
  // SPACE-BAR.
  EXPECT_EQ(action_key_label(options, Action::sneak), "Shift");
  EXPECT_EQ(plain(action_key_label(options, Action::use)), "SPACE-BAR");
  EXPECT_EQ(action_key_label(options, Action::attack), "E");  // one letter is never translated
}

TEST(FitHint, JoinsPiecesGreedily) {
  const kv_core::font::Font font = kv_test::ascii_font();
  const float two = static_cast<float>(font.width("aa  ·  bb"));
  // The limit is exactly the width of two pieces, so the third wraps to a second line.
  const Lines lines = kv_ui::hud::fit_hint(font, lang::own("aa  ·  bb  ·  cc"), two);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(plain(lines[0]), "aa  ·  bb");
  EXPECT_EQ(plain(lines[1]), "cc");
  EXPECT_TRUE(kv_ui::hud::fit_hint(font, "", 100).empty());
  // English never breaks inside a piece.
  EXPECT_EQ(kv_ui::hud::fit_hint(font, "aaaa bbbb", 30).size(), 1u);
}

TEST(FitHint, OtherLanguagesWrapWideLines) {
  OtherLanguage other;
  const kv_core::font::Font font = kv_test::ascii_font();
  // In another language, the same text wider than 30 splits at its blank.
  const Lines lines = kv_ui::hud::fit_hint(font, lang::own("aaaa bbbb"), 30);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(plain(lines[0]), "aaaa");
  EXPECT_EQ(plain(lines[1]), "bbbb");
}

TEST(FitCodedLine, CarriesTheColourAndTakesBlankRunsAsOneBreak) {
  const kv_core::font::Font font = kv_test::ascii_font();
  EXPECT_EQ(kv_ui::hud::fit_coded_line(font, "§cab cd", 100), (Lines{"§cab cd"}));
  // Width 40 splits after aaaa. The three blanks count as one break, and the §c code is repeated
  // on the new line.
  EXPECT_EQ(kv_ui::hud::fit_coded_line(font, "§caaaa   bbbb cc", 40), (Lines{"§caaaa", "§cbbbb cc"}));
  EXPECT_EQ(kv_ui::hud::fit_coded_line(font, "aaaa   bbbb", 30), (Lines{"aaaa", "bbbb"}));
  EXPECT_TRUE(kv_ui::hud::fit_coded_line(font, "", 30).empty());
}

struct HudText : testing::Test {
  Harness harness;
};

TEST_F(HudText, CentreLineFadesOutAndHonoursTheBacking) {
  // A fade of 0.02 or NaN paints nothing.
  for (float fade : {0.02f, std::numeric_limits<float>::quiet_NaN()})
    EXPECT_TRUE(harness.paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::centre_line(cx, "Hello", 100, fade); })
                    .paints().empty());
  // With text_backing 0 the backing is still painted, but at alpha 0.
  harness.options.text_backing = 0;
  const DrawList& list = harness.paint([](kv_ui::cx::Cx& cx) { kv_ui::hud::centre_line(cx, "Hello", 100, 1); });
  const auto fills = paints_of<Paint::Fill>(list);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].color.a, 0);
  const float width = static_cast<float>(harness.font->width("Hello"));
  // The backing reaches 3 past each side of the centred text, starts at y 98 (2 above the given
  // 100) and is 11 high.
  EXPECT_EQ(fills[0].rect, (Rect{std::floor((320 - width) / 2) - 3, 98, width + 6, 11}));
  const auto text = find_text(list, "Hello");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->paint.color.a, 255);
}

TEST_F(HudText, BigTitleStepsDownThenShortens) {
  // Usable width 320: a title fits at scale a when a × width ≤ 256.
  const std::pair<std::size_t, float> cases[] = {{10, 4}, {13, 3}, {20, 2}, {40, 1}};
  for (const auto& [letters, scale] : cases) {
    const std::string title(letters, 'a');
    const DrawList& list = harness.paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::big_title(cx, title, 4, 100, 1); });
    const auto shown = paints_of<Paint::Text>(list);
    ASSERT_EQ(shown.size(), 1u) << letters;
    EXPECT_EQ(shown[0].scale, scale) << letters;
    EXPECT_EQ(shown[0].text, title);
  }
  // 60 letters do not fit even at scale 1, so the title is shortened and ends in an ellipsis.
  const DrawList& list = harness.paint(
      [&](kv_ui::cx::Cx& cx) { kv_ui::hud::big_title(cx, std::string(60, 'a'), 4, 100, 1); });
  const auto shown = paints_of<Paint::Text>(list);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].scale, 1);
  EXPECT_TRUE(shown[0].text.ends_with("…"));
}

// A built hint is kept while nothing it was built from changes.
TEST(BuiltLines, RebuildOnlyWhenWhatTheyReadChanges) {
  const kv_core::font::Font font = kv_test::ascii_font();
  kv_core::options::Options options;
  kv_ui::hud::BuiltLines built;
  const auto get = [&](std::string_view pattern, std::uint8_t mode, float width) {
    return built.get(font, pattern, mode, options, width, kv_ui::hud::Breaking::hint);
  };
  const std::span<const std::string> first = get("{use} to open  ·  {sneak}", kv_ui::input_mode::mouse, 500);
  ASSERT_EQ(first.size(), 1u);
  // Copied because later calls with other inputs rebuild the stored lines.
  const std::string kept = first[0];
  EXPECT_EQ(get("{use} to open  ·  {sneak}", kv_ui::input_mode::mouse, 500).data(), first.data());  // not rebuilt

  EXPECT_EQ(get("{use} to open  ·  {sneak}", kv_ui::input_mode::mouse, 40).size(), 2u);  // the width
  EXPECT_EQ(get("{use} to open  ·  {sneak}", kv_ui::input_mode::pad, 500)[0], "\uE006 to open  ·  \uE008");
  // Changing a binding alone changes the label, so the cache reads the bindings too.
  options.key_bindings["sneak"] = "KeyQ";
  EXPECT_EQ(plain(get("{sneak}", kv_ui::input_mode::mouse, 500)[0]), "Q");
  options.key_bindings.clear();
  // Clearing the binding gives back the first text.
  EXPECT_EQ(plain(get("{use} to open  ·  {sneak}", kv_ui::input_mode::mouse, 500)[0]), kept);
  {
    const OtherLanguage other;
    // Inside the language scope, Right Click is translated and Shift is not.
    EXPECT_EQ(plain(get("{use} to open  ·  {sneak}", kv_ui::input_mode::mouse, 500)[0]),
              "RIGHT to open  ·  Shift");
  }
  // After English returns, the text matches the first build exactly, mark included.
  EXPECT_EQ(get("{use} to open  ·  {sneak}", kv_ui::input_mode::mouse, 500)[0], kept);
}

// A message breaks at its blanks in English, by the font in other languages.
TEST(BuiltLines, MessagesBreakAtBlanks) {
  const kv_core::font::Font font = kv_test::ascii_font();
  const kv_core::options::Options options;
  kv_ui::hud::BuiltLines built;
  // The limit is the width of the first two words with the colour code, so the third word wraps.
  const float two_words = static_cast<float>(font.width("§caaa bbb"));
  const auto lines = built.get(font, "§caaa bbb ccc", kv_ui::input_mode::mouse, options, two_words,
                               kv_ui::hud::Breaking::message);
  // The colour code is repeated on the wrapped line.
  EXPECT_EQ(Lines(lines.begin(), lines.end()), (Lines{"§caaa bbb", "§cccc"}));
  EXPECT_TRUE(built.get(font, "", kv_ui::input_mode::mouse, options, 100, kv_ui::hud::Breaking::message).empty());
}

TEST(ChatWrap, KeepsLinesWhileTheTextAndWidthStay) {
  const kv_core::font::Font font = kv_test::ascii_font();
  kv_ui::hud::ChatWrap wrap;
  const std::string long_text = "one two three four five six";
  // At width 40 the sentence wraps onto several lines.
  const auto narrow = wrap.lines(font, long_text, 40);
  EXPECT_GT(narrow.size(), 1u);
  const auto other = wrap.lines(font, "hi", 40);
  EXPECT_EQ(wrap.lines(font, long_text, 40).data(), narrow.data());  // still there after another message
  wrap.forget_unused();
  EXPECT_EQ(wrap.lines(font, long_text, 400).size(), 1u);  // a new width wraps again
  EXPECT_EQ(other[0], "hi");
}

}  // namespace
}  // namespace kv_ui_test
