/*
 * Tests palette parsing and colour lookup. Palette::parse reads hexadecimal colours from a [ramps]
 * and a [dyes] table. color() resolves a colour word, either a hex colour or name.index with an
 * optional /alpha, against both tables. parse_hex reads a single '#' colour, and colorize repaints
 * a gray picture with a ramp. Most cases compare exact error text, so the wording and the order in
 * which a word or file is checked are pinned.
 */
#include "kv_core/pixel/palette.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using kv_core::Color;
using kv_core::pixel::colorize;
using kv_core::pixel::Palette;
using kv_core::pixel::parse_hex;
using kv_core::pixel::PxImage;

// The head of the shipped palette, with a few of its dyes.
constexpr const char* shipped = R"(# Colour ramps, dark to light.
# Textures tinted by the biome (grass tops, leaves, vines) must be drawn in the "gray" ramp.
# Every colour is #rrggbb or #rrggbbaa.
[ramps]
gray      = ["#6a6a6a", "#858585", "#9e9e9e", "#b8b8b8", "#d3d3d3"]
stone     = ["#4a4450", "#605a63", "#767177", "#8e8a8c", "#a9a5a3"]
water     = ["#1d3568", "#274a86", "#3262a3", "#427dbd", "#5c9bd3"]

[dyes]
gray       = ["#3e4447", "#474f52", "#5a6366", "#6b7477", "#7d8689"]
light_gray = ["#6c6c66", "#8e8e86", "#a0a098", "#b4b4ac", "#c8c8c0"]
light_blue = ["#2a6f9e", "#3a8dc4", "#4aa7dd", "#6cbfea", "#9ad6f4"]
)";

// Parsed on first use and shared by every test below; the result is dereferenced directly, so the
// shipped text has to parse.
const Palette& shipped_palette() {
  static const Palette parsed = *Palette::parse(shipped);
  return parsed;
}

struct WordCase {
  std::string word;
  // A Result holds either the colour the word must resolve to or the failure text it must produce.
  kv_core::Result<Color> expected;
  friend void PrintTo(const WordCase& c, std::ostream* os) { *os << '"' << c.word << '"'; }
};

class ColorWord : public testing::TestWithParam<WordCase> {};

TEST_P(ColorWord, ResolvesOrFailsWithItsText) {
  const WordCase& c = GetParam();
  const kv_core::Result<Color> color = shipped_palette().color(c.word);
  if (c.expected) {
    ASSERT_TRUE(color) << color.error();
    EXPECT_EQ(*color, *c.expected);
  } else {
    ASSERT_FALSE(color);
    EXPECT_EQ(color.error(), c.expected.error());
  }
}

// water.2 is the third water entry, #3262a3. A /alpha suffix is a decimal 0..255 that replaces the
// alpha, and leading zeros pass, so water.02/0255 means index 2 with alpha 255. Hex is read in
// either case with six or eight digits, and three digits fail.
INSTANTIATE_TEST_SUITE_P(
    Palette, ColorWord,
    testing::Values(
        WordCase{"#FFaa00", Color::rgba(255, 170, 0)}, WordCase{"#ffaa00ff", Color::rgba(255, 170, 0)},
        WordCase{"#3262a380", Color::rgba(0x32, 0x62, 0xa3, 128)}, WordCase{"water.2", Color::hex("#3262a3")},
        WordCase{"water.2/128", Color::hex("#3262a380")}, WordCase{"water.2/0", Color::hex("#3262a300")},
        WordCase{"water.02/0255", Color::hex("#3262a3")}, WordCase{"light_blue.4", Color::hex("#9ad6f4")},
        // The general ramp is found before the dye of the same name.
        WordCase{"gray.0", Color::hex("#6a6a6a")}, WordCase{"light_gray.0", Color::hex("#6c6c66")},
        WordCase{"#fff", kv_core::fail("bad colour #fff")}, WordCase{"#ggaa00", kv_core::fail("bad colour #ggaa00")},
        WordCase{"water.5", kv_core::fail("ramp 'water' has no index 5")},
        WordCase{"water.2/256", kv_core::fail("bad alpha in water.2/256")},
        WordCase{"water.2/", kv_core::fail("bad alpha in water.2/")},
        WordCase{"water.2/-1", kv_core::fail("bad alpha in water.2/-1")},
        WordCase{"water", kv_core::fail("unknown colour 'water'")},
        WordCase{"ffaa00", kv_core::fail("unknown colour 'ffaa00'")}, WordCase{"", kv_core::fail("unknown colour ''")},
        WordCase{"water.x", kv_core::fail("bad ramp index in water.x")},
        WordCase{"water.", kv_core::fail("bad ramp index in water.")},
        WordCase{"water.-1", kv_core::fail("bad ramp index in water.-1")},
        WordCase{"rock.1", kv_core::fail("unknown ramp 'rock'")},
        // Only the first "/" and the first "." split the word.
        WordCase{"water.1.2", kv_core::fail("bad ramp index in water.1.2")},
        WordCase{"water.2/1/2", kv_core::fail("bad alpha in water.2/1/2")},
        // The alpha is checked before the ramp.
        WordCase{"rock/300", kv_core::fail("bad alpha in rock/300")}));

// A missing '#' gets its own message, separate from a wrong digit count such as seven digits.
TEST(Palette, ParseHexWantsAHash) {
  EXPECT_EQ(*parse_hex("#ffaa00"), Color::rgba(255, 170, 0));
  EXPECT_EQ(parse_hex("ffaa00").error(), "colour must start with #: ffaa00");
  EXPECT_EQ(parse_hex("").error(), "colour must start with #: ");
  EXPECT_EQ(parse_hex("#ffaa00f").error(), "bad colour #ffaa00f");
}

// Only the ramps and dyes tables are read. Top-level keys and other tables are skipped, an empty
// ramp is allowed, and empty text yields two empty maps.
TEST(Palette, ReadsBothMapsAndIgnoresOtherKeys) {
  EXPECT_EQ(shipped_palette().ramps.size(), 3u);
  EXPECT_EQ(shipped_palette().dyes.size(), 3u);
  EXPECT_EQ(shipped_palette().ramps.at("stone").at(4), Color::hex("#a9a5a3"));

  const kv_core::Result<Palette> other = Palette::parse("title = 'x'\n[ramps]\nnone = []\n[extra]\nlist = [1]\n");
  ASSERT_TRUE(other) << other.error();
  EXPECT_TRUE(other->ramps.at("none").empty());
  EXPECT_TRUE(other->dyes.empty());

  const kv_core::Result<Palette> empty = Palette::parse("");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->ramps.empty() && empty->dyes.empty());
}

struct PaletteFileCase {
  const char* name;
  std::string text;
  std::string error;
  friend void PrintTo(const PaletteFileCase& c, std::ostream* os) { *os << c.name; }
};

class PaletteFile : public testing::TestWithParam<PaletteFileCase> {};

TEST_P(PaletteFile, FailsWithItsText) {
  const kv_core::Result<Palette> shipped_palette = Palette::parse(GetParam().text);
  ASSERT_FALSE(shipped_palette);
  EXPECT_EQ(shipped_palette.error(), GetParam().error);
}

// key_order shows keys read in sorted order: a's '#fff' fails before b's '#zz0000', though b is
// written first. ramps_first shows ramps checked before dyes whatever the file order. shape_first
// shows a type error in dyes reported before the bad colour in ramps. Type and syntax messages
// come from the parser, with line and column.
INSTANTIATE_TEST_SUITE_P(
    Palette, PaletteFile,
    testing::Values(
        // The file takes only hexadecimal colours, never colour words.
        PaletteFileCase{"colour_word", "[ramps]\nsoil = ['gray.2']\n", "colour must start with #: gray.2"},
        PaletteFileCase{"bad_hex", "[dyes]\nred = ['#ff0000', '#f00']\n", "bad colour #f00"},
        // Ramps are read in key order, general ramps before dyes.
        PaletteFileCase{"key_order", "[ramps]\nb = ['#zz0000']\na = ['#fff']\n", "bad colour #fff"},
        PaletteFileCase{"ramps_first", "[dyes]\na = ['#1']\n[ramps]\nz = ['#2']\n", "bad colour #2"},
        // The file's shape is checked before any colour.
        PaletteFileCase{"shape_first", "[ramps]\na = ['#1']\n[dyes]\nb = [true]\n",
                 "invalid type: boolean `true`, expected a string for key `dyes.b` at line 4 column 6"},
        PaletteFileCase{"ramps_not_table", "ramps = 5\n",
                 "invalid type: integer `5`, expected a map for key `ramps` at line 1 column 9"},
        PaletteFileCase{"ramp_not_array", "[ramps]\ngray = '#6a6a6a'\n",
                 "invalid type: string \"#6a6a6a\", expected a sequence for key `ramps.gray` at line 2 column 8"},
        PaletteFileCase{"duplicate_key", "[ramps]\ngray = []\ngray = []\n",
                 "Error while parsing key-value pair: cannot redefine existing array 'gray' at line 3 column 8"},
        PaletteFileCase{"syntax", "[ramps\n",
                 "Error while parsing table header: expected ']', saw '\\n' at line 1 column 7"}));

// Builds a one-row picture of the given pixels with frame_time 3 and interpolation on, so tests
// can check that colorize carries both over.
PxImage gray_picture(std::initializer_list<Color> pixels) {
  PxImage image = PxImage::blank(static_cast<std::uint32_t>(pixels.size()), 1);
  image.frames[0].assign(pixels);
  image.frame_time = 3;
  image.interpolate = true;
  return image;
}

Color gray(std::uint8_t level, std::uint8_t alpha = 255) { return Color::rgba(level, level, level, alpha); }

// Worked numbers for the blend: brightness 96 sits at 96 / 255 * 4 ≈ 1.506 on the five-shade ramp,
// about halfway from water[1] (39, 74, 134) to water[2] (50, 98, 163). That gives 39 + 0.506 * 11
// ≈ 45, 74 + 0.506 * 24 ≈ 86 and 134 + 0.506 * 29 ≈ 149.
TEST(Colorize, StretchesBrightnessOverTheRamp) {
  const auto& water = shipped_palette().ramps.at("water");
  // The dark and light ends of the picture take the ramp's ends; 96 of 255
  // lies between shades 1 and 2. Alpha is kept, invisible pixels are not touched.
  const PxImage image = gray_picture({gray(0), gray(255, 7), gray(96, 200), gray(200, 0)});
  const PxImage painted = colorize(image, water);
  EXPECT_EQ(painted.frames[0],
            (std::vector<Color>{water[0], water[4].with_alpha(7), Color::rgba(45, 86, 149, 200), gray(200, 0)}));
  EXPECT_EQ(painted.frame_time, 3);
  EXPECT_TRUE(painted.interpolate);
  // The source picture is left as it was; colorize returns a new image.
  EXPECT_EQ(image, gray_picture({gray(0), gray(255, 7), gray(96, 200), gray(200, 0)}));
}

// With every visible pixel at one brightness there is no range to stretch, so all of them take
// shade 0 and keep their own alpha.
TEST(Colorize, OneBrightnessTakesTheFirstShade) {
  const auto& water = shipped_palette().ramps.at("water");
  const PxImage painted = colorize(gray_picture({gray(90), Color::rgba(90, 90, 90, 1)}), water);
  EXPECT_EQ(painted.frames[0], (std::vector<Color>{water[0], water[0].with_alpha(1)}));
}

// A picture with no visible pixels, an empty ramp and an empty image each come back equal to the
// input.
TEST(Colorize, LeavesNothingToPaintUnchanged) {
  const PxImage clear = gray_picture({gray(10, 0), gray(250, 0)});
  EXPECT_EQ(colorize(clear, shipped_palette().ramps.at("water")), clear);
  const PxImage visible = gray_picture({gray(10), gray(250)});
  EXPECT_EQ(colorize(visible, {}), visible);
  EXPECT_EQ(colorize(PxImage{}, shipped_palette().ramps.at("water")), PxImage{});
}

}  // namespace
