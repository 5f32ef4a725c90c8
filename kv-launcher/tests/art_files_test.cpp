/*
 * Checks the art table built into the launcher against its committed sources. The palette and font
 * come first and the pictures follow in listed order, and each embedded text equals its file on
 * disk. The palette must hold the expected ramps and dyes, and every picture must parse and
 * resolve at its drawn size with no log records. The written font must cover exactly the listed
 * characters, with the expected widths and base line.
 */
#include "kelvarn_launcher/app/art.hpp"

#include "kv_core/font.hpp"
#include "kv_core/log.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/pixel/px.hpp"

#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace kelvarn_launcher::app {
namespace {

using kv_core::pixel::Palette;
using kv_core::pixel::PxSource;

// One row of the table below: the stem of a picture's file under textures/gui and its expected
// width and height once resolved.
struct Listed {
  std::string_view name;
  std::uint32_t width, height;
};

// Every interface picture the launcher carries, in the order of its table,
// with the size the interface draws it at.
constexpr Listed listed_pictures[] = {
    {"fm_planks", 16, 16},         {"logo", 239, 46},             {"logo_small", 159, 28},
    {"ui_armour_empty", 9, 9},     {"ui_armour_full", 9, 9},      {"ui_armour_half", 9, 9},
    {"ui_arrow", 22, 15},          {"ui_arrow_full", 22, 15},     {"ui_book", 32, 32},
    {"ui_button", 32, 20},         {"ui_button_down", 32, 20},    {"ui_button_hover", 32, 20},
    {"ui_button_off", 32, 20},     {"ui_button_on", 32, 20},      {"ui_cork", 40, 40},
    {"ui_crosshair", 11, 11},      {"ui_emote_angry", 16, 16},    {"ui_emote_dance", 16, 16},
    {"ui_emote_happy", 16, 16},    {"ui_emote_hop", 16, 16},      {"ui_emote_wave", 16, 16},
    {"ui_field", 16, 16},          {"ui_field_focus", 16, 16},    {"ui_flame", 14, 14},
    {"ui_flame_full", 14, 14},     {"ui_focus", 16, 16},          {"ui_grip", 4, 5},
    {"ui_heart_empty", 9, 9},      {"ui_heart_full", 9, 9},       {"ui_heart_half", 9, 9},
    {"ui_heart_hard_empty", 9, 9}, {"ui_heart_hard_full", 9, 9},  {"ui_heart_hard_half", 9, 9},
    {"ui_hotbar_cell", 20, 20},    {"ui_icon_close", 9, 9},       {"ui_icon_destroy", 16, 16},
    {"ui_icon_down", 9, 9},        {"ui_icon_recipes", 14, 14},   {"ui_icon_reset", 9, 9},
    {"ui_icon_satchel", 16, 16},   {"ui_icon_search", 16, 16},    {"ui_icon_up", 9, 9},
    {"ui_knob", 8, 20},            {"ui_knob_hover", 8, 20},      {"ui_panel", 32, 32},
    {"ui_paper", 32, 32},          {"ui_pin", 7, 7},              {"ui_place_tarnwick", 16, 16},
    {"ui_place_rift", 16, 16},     {"ui_scroll_thumb", 10, 15},   {"ui_scroll_track", 12, 16},
    {"ui_select", 24, 24},         {"ui_sign", 32, 32},           {"ui_slot", 18, 18},
    {"ui_tab", 26, 28},            {"ui_tab_active", 26, 28},     {"ui_tab_active_low", 26, 28},
    {"ui_tab_low", 26, 28},        {"ui_tooltip", 16, 16},        {"ui_wheel_pick", 16, 16},
    {"ui_wheel_redo", 16, 16},     {"ui_wheel_undo", 16, 16},     {"ui_wheel_view", 16, 16},
    {"ui_worn_chest", 16, 16},     {"ui_worn_feet", 16, 16},      {"ui_worn_head", 16, 16},
    {"ui_worn_legs", 16, 16},
};
// The table holds two more entries than this list, the palette at index 0 and the font at index 1.
// So listed_pictures[i] sits at art[i + 2].
static_assert(std::size(listed_pictures) + 2 == art_file_count);

// A parse failure is recorded as a test failure and an empty palette is returned, so the later
// checks fail on their own instead of reading through an empty result.
Palette carried_palette() {
  auto palette = Palette::parse(art[0].text);
  EXPECT_TRUE(palette) << palette.error();
  return palette ? *palette : Palette{};
}

TEST(ArtFiles, TableHoldsThePaletteTheFontAndThePicturesInOrder) {
  EXPECT_EQ(art[0].path, "textures/palette.toml");
  EXPECT_EQ(art[1].path, "font/default.txt");
  // Paths are built from the listed names. For example, "logo" is listed_pictures[1] and must sit
  // at art[3] as textures/gui/logo.px.
  for (std::size_t i = 0; i < std::size(listed_pictures); ++i) {
    EXPECT_EQ(art[i + 2].path, "textures/gui/" + std::string(listed_pictures[i].name) + ".px");
  }
}

// Each embedded text must equal the file of the same relative path under kv-launcher/art in the
// source tree, so editing one without the other fails here.
TEST(ArtFiles, EmbeddedTextsAreTheCommittedFiles) {
  for (const ArtFile& file : art) {
    EXPECT_EQ(file.text, kv_test::read_file(kv_test::source_path("kv-launcher/art/" + std::string(file.path))))
        << file.path;
  }
}

// The palette needs 52 ramps and 16 dyes of five shades each. Three ramps are pinned to exact
// colours, and the dye names are checked one by one below.
TEST(ArtFiles, PaletteHoldsEveryRampWithFiveShades) {
  const Palette palette = carried_palette();
  EXPECT_EQ(palette.ramps.size(), 52u);
  EXPECT_EQ(palette.dyes.size(), 16u);
  // Dyes are ramps too, so both maps get the five-shade check.
  for (const auto* ramps : {&palette.ramps, &palette.dyes}) {
    for (const auto& [name, shades] : *ramps) EXPECT_EQ(shades.size(), 5u) << name;
  }
  const auto hex = [](std::string_view text) { return *kv_core::Color::from_hex(text); };
  EXPECT_EQ(palette.ramps.at("gray"),
            (kv_core::pixel::Ramp{hex("#6a6a6a"), hex("#858585"), hex("#9e9e9e"), hex("#b8b8b8"), hex("#d3d3d3")}));
  EXPECT_EQ(palette.ramps.at("stone"),
            (kv_core::pixel::Ramp{hex("#4a4450"), hex("#605a63"), hex("#767177"), hex("#8e8a8c"), hex("#a9a5a3")}));
  EXPECT_EQ(palette.ramps.at("water"),
            (kv_core::pixel::Ramp{hex("#1d3568"), hex("#274a86"), hex("#3262a3"), hex("#427dbd"), hex("#5c9bd3")}));
  for (std::string_view dye : {"white", "light_gray", "gray", "black", "brown", "red", "orange", "yellow", "lime",
                               "green", "cyan", "light_blue", "blue", "purple", "magenta", "pink"}) {
    EXPECT_TRUE(palette.dyes.contains(dye)) << dye;
  }
}

TEST(ArtFiles, EveryPictureResolvesAtItsListedSizeWithoutComplaint) {
  const Palette palette = carried_palette();
  // The capture spans the whole loop and is checked after it, so a picture that resolves but logs
  // a complaint still fails.
  const kv_core::log::Capture log;
  // The lookup offers no base, and each source is also checked to name none, so every picture must
  // stand alone.
  const auto no_bases = [](std::string_view) { return std::optional<PxSource>(); };
  for (std::size_t i = 0; i < std::size(listed_pictures); ++i) {
    const Listed& listed = listed_pictures[i];
    const std::string_view text = art[i + 2].text;
    EXPECT_TRUE(text.starts_with("# ")) << listed.name << " does not begin with a comment naming its content";

    auto source = PxSource::parse(text);
    ASSERT_TRUE(source) << listed.name << ": " << source.error();
    // Builds on the base check above: a picture may not be derived from another picture.
    EXPECT_FALSE(source->base) << listed.name;
    auto image = source->resolve(palette, no_bases);
    ASSERT_TRUE(image) << listed.name << ": " << image.error();
    EXPECT_EQ(image->width, listed.width) << listed.name;
    EXPECT_EQ(image->height, listed.height) << listed.name;
    // Interface pictures are still: exactly one frame each.
    EXPECT_EQ(image->frames.size(), 1u) << listed.name;
  }
  EXPECT_TRUE(log.records().empty());
}

// The characters the font must draw: printable ASCII and the space, accented
// Latin letters, signs and symbols, and the controller buttons.
std::set<char32_t> listed_glyphs() {
  std::set<char32_t> chars;
  // These are 95 characters, space through tilde.
  for (char32_t c = U' '; c <= U'~'; ++c) chars.insert(c);
  // These add 21 accented letters and signs.
  for (char32_t c : std::u32string_view(U"éèêàâçñöüäïîôûÉÖÜß°×÷")) chars.insert(c);
  // These add 16 symbols by code point.
  for (char32_t c : {0x2665, 0x2605, 0x266A, 0x2022, 0x2026, 0x2190, 0x2192, 0x2191, 0x2193, 0x2713, 0x2717,
                     0x2600, 0x2601, 0x2602, 0x263E, 0x00B7}) {
    chars.insert(c);
  }
  for (char32_t c = kv_core::font::pad::a; c <= kv_core::font::pad::ls; ++c) chars.insert(c);
  return chars;
}

TEST(ArtFiles, FontDrawsEveryListedCharacterAtItsWidth) {
  kv_test::TempDir data;
  const auto folder = write_art(data.path());
  ASSERT_TRUE(folder) << folder.error();
  const kv_core::log::Capture log;
  const auto font = kv_core::font::Font::load(*folder / "font/default.txt");
  ASSERT_TRUE(font) << font.error();
  EXPECT_TRUE(log.records().empty());

  const std::vector<char32_t> chars = font->chars();
  EXPECT_EQ(std::set<char32_t>(chars.begin(), chars.end()), listed_glyphs());
  // The count is checked apart from the set, because the set comparison alone would pass a font
  // that listed a character twice. With 95 + 21 + 16 = 132 characters listed above, 144 leaves 12
  // for the buttons.
  EXPECT_EQ(chars.size(), 144u);

  EXPECT_EQ(font->glyph(U' ').width, 3);
  // A string's width is not one glyph's width repeated: "A" measures 5 and "AB" 11.
  EXPECT_EQ(font->width("A"), 5u);
  EXPECT_EQ(font->width("AB"), 11u);
  const std::u32string_view letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // Up to eleven of the 52 letters may have another width, because more than 40 must be five wide.
  const auto five_wide = std::count_if(letters.begin(), letters.end(), [&](char32_t c) { return font->glyph(c).width == 5; });
  EXPECT_GT(five_wide, 40) << "most letters are five columns wide";
  // Controller button glyphs are wider than letters: 9 or 15 columns each.
  for (char32_t c = kv_core::font::pad::a; c <= kv_core::font::pad::ls; ++c) {
    const int width = font->glyph(c).width;
    EXPECT_TRUE(width == 9 || width == 15) << "U+" << std::hex << std::uint32_t(c) << " is " << std::dec << width;
  }
  // Small letters stand on the base line; only the descenders reach below it.
  for (char32_t c = U'a'; c <= U'z'; ++c) {
    const auto& rows = font->glyph(c).rows;
    // Each row is a bit mask, so a non-zero row has at least one pixel. Rows 7 and 8 lie below the
    // base line at row 6.
    const bool descends = rows[7] != 0 || rows[8] != 0;
    EXPECT_EQ(descends, std::u32string_view(U"gjpqy").find(c) != std::u32string_view::npos) << char(c);
    // Every small letter must mark row 6, and only g, j, p, q and y may mark rows 7 and 8.
    EXPECT_NE(rows[6], 0) << char(c) << " does not reach the base line";
  }
}

}  // namespace
}  // namespace kelvarn_launcher::app
