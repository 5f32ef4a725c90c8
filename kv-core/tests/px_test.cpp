/*
 * Tests the text picture format: parsing its head of directives and colour keys into a PxSource,
 * then resolving that source against a palette into a PxImage of colours, frame by frame.
 * Resolving can follow a chain of base pictures through a lookup callback. Keys, size and rows are
 * inherited down the chain, with nearer definitions winning, and the chain has a depth limit.
 * Errors name the line when parsing, or the frame and row when resolving. The stock blank and
 * missing pictures are checked as well.
 */
#include "colours.hpp"
#include "kv_core/pixel/px.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using kv_core::Color;
using kv_core::pixel::Palette;
using kv_core::pixel::PxImage;
using kv_core::pixel::PxSource;

// A single ramp named water with five colours, parsed once and shared by every test; the
// dereference assumes the text parses.
const Palette& water_palette() {
  static const Palette parsed = *Palette::parse(R"([ramps]
water = ["#1d3568", "#274a86", "#3262a3", "#427dbd", "#5c9bd3"]
)");
  return parsed;
}

using kv_core_test::blue;
using kv_core_test::clear;
using kv_core_test::green;
using kv_core_test::red;

// Base pictures by name, parsed when looked up; counts the look-ups.
struct Pictures {
  std::map<std::string, std::string, std::less<>> texts;
  // Counts every call to the lookup, including lookups for names that are absent.
  int lookups = 0;

  // The returned lambda captures this, so the Pictures object must outlive the resolve that uses
  // it. An absent name yields nullopt, which resolve reports as "base '…' not found".
  PxSource::BaseLookup lookup() {
    return [this](std::string_view name) -> std::optional<PxSource> {
      ++lookups;
      const auto found = texts.find(name);
      if (found == texts.end()) return std::nullopt;
      return *PxSource::parse(found->second);
    };
  }
};

// Parse errors get a "parse: " prefix. Without bases, an empty BaseLookup is passed, so any base
// name fails (see MissingBase).
kv_core::Result<PxImage> decode(std::string_view text, Pictures* bases = nullptr) {
  const kv_core::Result<PxSource> source = PxSource::parse(text);
  if (!source) return kv_core::fail("parse: " + source.error());
  return source->resolve(water_palette(), bases ? bases->lookup() : PxSource::BaseLookup());
}

TEST(PxParse, ReadsTheHead) {
  // The second size line replaces the first. Words after the numbers are ignored, '\r' is trimmed,
  // and "é" is accepted as a one-character key.
  const kv_core::Result<PxSource> source = PxSource::parse(
      "# a comment\r\n"
      "\n"
      "   size 3 2 ignored words  \r\n"
      "frametime 7\n"
      "interpolate\n"
      "base other\n"
      "a water.2 ignored\n"
      "\xC3\xA9 #00ff00\n"
      "b #0000ff\n"
      "a #ff0000\n"
      "size 4 1\n"
      "  ---  \n"
      "  ab\xC3\xA9 \t\r\n"
      "\n"
      "size 8 8\n"
      "---\n"
      "---\n"
      "   \n"
      "# row\n");
  ASSERT_TRUE(source) << source.error();
  EXPECT_EQ(source->width, 4u);
  EXPECT_EQ(source->height, 1u);
  EXPECT_EQ(source->frame_time, 7);
  EXPECT_TRUE(source->interpolate);
  EXPECT_EQ(source->base, "other");
  // A later line for a key replaces its colour in place.
  const std::vector<std::pair<char32_t, std::string>> keys{
      {U'a', "#ff0000"}, {U'\u00E9', "#00ff00"}, {U'b', "#0000ff"}};
  EXPECT_EQ(source->keys, keys);
  // After the first "---" every line is a row: leading spaces kept, trailing
  // whitespace cut, empty lines skipped.
  const std::vector<std::vector<std::string>> frames{{"  ab\xC3\xA9", "size 8 8"}, {}, {"# row"}};
  // Two "---" lines in a row leave an empty frame between them, and a '#' line after the head is a
  // row, not a comment.
  EXPECT_EQ(source->frames, frames);
}

TEST(PxParse, DefaultsAndAClearedBase) {
  // A bare "base" clears the earlier "base one"; frametime 0 is accepted by the parser, and the
  // size defaults to 16×16.
  const kv_core::Result<PxSource> source = PxSource::parse("base one\nbase\nframetime 0\n");
  ASSERT_TRUE(source) << source.error();
  EXPECT_EQ(source->base, std::nullopt);
  EXPECT_EQ(source->width, 16u);
  EXPECT_EQ(source->height, 16u);
  EXPECT_EQ(source->frame_time, 0);
  EXPECT_FALSE(source->interpolate);
  EXPECT_TRUE(source->frames.empty());
}

struct PxErrorCase {
  const char* name;
  std::string text;
  std::string error;
  // Lets gtest print a parameter by its name instead of as raw bytes.
  friend void PrintTo(const PxErrorCase& c, std::ostream* os) { *os << c.name; }
};

class PxParseError : public testing::TestWithParam<PxErrorCase> {};

TEST_P(PxParseError, NamesTheLine) {
  const kv_core::Result<PxSource> source = PxSource::parse(GetParam().text);
  ASSERT_FALSE(source);
  EXPECT_EQ(source.error(), GetParam().error);
}

// Line numbers are 1-based and count comment and blank lines. Both size numbers are parsed before
// either is range-checked, and parsing stops at the first error.
INSTANTIATE_TEST_SUITE_P(
    Px, PxParseError,
    testing::Values(PxErrorCase{"zero_width", "size 0 16", "line 1: size out of range"},
                    PxErrorCase{"too_high", "# comment\n\nsize 16 513", "line 3: size out of range"},
                    PxErrorCase{"no_height", "size 16", "line 1: size"},
                    PxErrorCase{"not_a_number", "size x 16", "line 1: size"},
                    PxErrorCase{"beyond_32_bits", "size 4294967296 1", "line 1: size"},
                    PxErrorCase{"signed", "size +16 16", "line 1: size"},
                    PxErrorCase{"bad_height_before_range", "size 0 x", "line 1: size"},
                    PxErrorCase{"frametime_missing", "frametime", "line 1: frametime"},
                    PxErrorCase{"frametime_too_big", "frametime 65536", "line 1: frametime"},
                    PxErrorCase{"dot_key", "\n. #ffffff", "line 2: '.' cannot be a colour key"},
                    PxErrorCase{"no_colour", "a", "line 1: key 'a' has no colour"},
                    PxErrorCase{"no_colour_wide", "\xC3\xA9  ", "line 1: key '\xC3\xA9' has no colour"},
                    PxErrorCase{"capital", "Size 8 8", "line 1: unknown directive 'Size'"},
                    PxErrorCase{"two_characters", "ab #ffffff", "line 1: unknown directive 'ab'"},
                    PxErrorCase{"first_error_wins", "a\nsize 0 0", "line 1: key 'a' has no colour"}));

TEST(PxResolve, DecodesKeysAndTransparentPixels) {
  const kv_core::Result<PxImage> image = decode(
      "size 3 2\nframetime 4\ninterpolate\nr #ff0000\ng #00ff00\n\xC3\xA9 #0000ff\n"
      "---\n"
      " r.\n"
      "g\xC3\xA9g\n"
      "---\n"
      "...\n"
      "rrr\n");
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 3u);
  EXPECT_EQ(image->height, 2u);
  EXPECT_EQ(image->frame_time, 4);
  EXPECT_TRUE(image->interpolate);
  // Each frame is width × height colours in row order. A leading space and '.' both give a clear
  // pixel, so " r." is clear, red, clear.
  EXPECT_EQ(image->frames, (std::vector<std::vector<Color>>{{clear, red, clear, green, blue, green},
                                                            {clear, clear, clear, red, red, red}}));
}

TEST(PxResolve, DefaultPictureAndFrameTime) {
  std::string text = "frametime 0\n---\n";
  for (int row = 0; row < 16; ++row) text += "................\n";
  const kv_core::Result<PxImage> image = decode(text);
  ASSERT_TRUE(image) << image.error();
  PxImage expected = PxImage::blank(16, 16);
  // blank(16, 16) has a frame time of 1, so an equal image shows that frametime 0 resolves to 1.
  EXPECT_EQ(*image, expected);
}

TEST(PxResolve, ResolvesColourWordsOfKeysInUse) {
  const kv_core::Result<PxImage> image = decode("size 2 1\na water.1/64\nb #ff0000\n---\nab\n");
  ASSERT_TRUE(image) << image.error();
  // water.1 is the ramp's second colour (#274a86), and "/64" sets the alpha to 64, which is 0x40.
  EXPECT_EQ(image->frames[0], (std::vector<Color>{Color::hex("#274a8640"), red}));
  // Every key is resolved, used or not, and the palette's text is returned as it is.
  EXPECT_EQ(decode("size 1 1\na #ff0000\nz water.9\n---\na\n").error(), "ramp 'water' has no index 9");
}

class PxResolveError : public testing::TestWithParam<PxErrorCase> {};

// Frames are numbered from 0 and rows from 1.
TEST_P(PxResolveError, NamesFrameAndRow) {
  const kv_core::Result<PxImage> image = decode(GetParam().text);
  ASSERT_FALSE(image);
  EXPECT_EQ(image.error(), GetParam().error);
}

// The cases fix the order of checks. A row that is too long is reported before an unknown key in
// it. An unknown key is reported before the row is found too short. A row is measured in
// characters after trailing whitespace is cut.
INSTANTIATE_TEST_SUITE_P(
    Px, PxResolveError,
    testing::Values(
        PxErrorCase{"no_rows", "a #ff0000\n", "no pixel rows (missing '---'?)"},
        PxErrorCase{"second_frame_short", "size 2 3\n---\n..\n..\n..\n---\n..\n..\n", "frame 1: expected 3 rows, got 2"},
        PxErrorCase{"empty_frame", "size 2 1\n---\n---\n..\n", "frame 0: expected 1 rows, got 0"},
        PxErrorCase{"row_too_long", "size 2 2\n---\n..\n...\n", "frame 0 row 2: 3 characters, expected 2"},
        PxErrorCase{"long_before_unknown", "size 2 1\n---\nx..\n", "frame 0 row 1: 3 characters, expected 2"},
        PxErrorCase{"unknown_key", "size 2 1\na #ff0000\n---\nab\n", "frame 0 row 1: unknown key 'b'"},
        PxErrorCase{"unknown_wide_key", "size 2 1\n---\n.\xE2\x96\x88\n", "frame 0 row 1: unknown key '\xE2\x96\x88'"},
        PxErrorCase{"unknown_before_short", "size 3 1\n---\nb.\n", "frame 0 row 1: unknown key 'b'"},
        // Trailing spaces are cut, so transparent pixels at the end are written ".".
        PxErrorCase{"trailing_spaces", "size 3 1\na #ff0000\n---\na  \n", "frame 0 row 1: only 1 characters, expected 3"},
        // Rows are counted in characters, not bytes.
        PxErrorCase{"wide_characters", "size 3 1\n\xC3\xA9 #ff0000\n---\n\xC3\xA9\xC3\xA9\n",
                  "frame 0 row 1: only 2 characters, expected 3"},
        PxErrorCase{"after_the_head", "size 8 1\n---\nsize 8 8\n", "frame 0 row 1: unknown key 's'"}));

// Built directly rather than parsed, so the trailing spaces survive. Spaces beyond the width are
// accepted, while '.' still counts as a pixel.
TEST(PxResolve, ARowMayRunOnInSpaces) {
  PxSource source;
  source.width = 2;
  source.height = 1;
  source.keys = {{U'a', "#ff0000"}};
  source.frames = {{"a.  "}};
  const kv_core::Result<PxImage> image = source.resolve(water_palette(), {});
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->frames[0], (std::vector<Color>{red, clear}));
}

TEST(PxBase, KeysSizeAndFramesComeDownTheChain) {
  Pictures bases;
  // Nearest base: no rows, overrides g. Middle: rows of another size. Deepest: keys only.
  bases.texts["near"] = "base middle\nsize 9 9\ng #0000ff\nframetime 9\ninterpolate\n";
  bases.texts["middle"] = "base deep\nsize 2 1\nr #0000ff\ng #00ff00\nb water.9\n---\nrg\n---\ngr\n";
  bases.texts["deep"] = "r #00ff00\nb #0000ff\nx water.7\nx #ff0000\n";

  // Own keys win over the bases', the nearer base's over the deeper one's; a
  // key given again in a base is not resolved in its old colour.
  kv_core::Result<PxImage> image = decode("base near\nsize 5 5\nr #ff0000\nb #ffffff\n", &bases);
  ASSERT_TRUE(image) << image.error();
  EXPECT_EQ(image->width, 2u);
  EXPECT_EQ(image->height, 1u);
  EXPECT_EQ(image->frames, (std::vector<std::vector<Color>>{{red, blue}, {blue, red}}));
  EXPECT_EQ(image->frame_time, 2);
  EXPECT_FALSE(image->interpolate);
  EXPECT_EQ(bases.lookups, 3);

  // Own rows are kept, but checked against the size of the nearest base with rows.
  image = decode("base near\nsize 3 1\nb #ffffff\n---\nrgb\n", &bases);
  // Own rows replace the base's rows but must match middle's width of 2.
  EXPECT_EQ(image.error(), "frame 0 row 1: 3 characters, expected 2");
  image = decode("base near\nsize 3 1\nb #ffffff\n---\nby\n", &bases);
  EXPECT_EQ(image.error(), "frame 0 row 1: unknown key 'y'");
  image = decode("base near\nx #ffffff\nb #ffffff\n---\nxx\n", &bases);
  ASSERT_TRUE(image) << image.error();
  // Own rows "xx" replace middle's two frames with one, and own x gives white.
  EXPECT_EQ(image->frames, (std::vector<std::vector<Color>>{{Color::hex("#ffffff"), Color::hex("#ffffff")}}));
}

TEST(PxBase, MissingBase) {
  Pictures bases;
  bases.texts["one"] = "base two\n";
  // The error names the base that could not be found, even one reached through another base.
  EXPECT_EQ(decode("base one\n---\n", &bases).error(), "base 'two' not found");
  EXPECT_EQ(decode("base one\n---\n").error(), "base 'one' not found");
}

TEST(PxBase, EightBasesAtMost) {
  Pictures bases;
  for (int i = 1; i <= 9; ++i) bases.texts[std::to_string(i)] = "base " + std::to_string(i + 1) + "\n";
  bases.texts["9"] = "size 1 1\n---\n.\n";
  bases.texts["8"] = "size 1 1\n---\n.\n";
  // Bases 1 to 8 form a chain of eight ending at a picture with rows, and this resolves.
  EXPECT_TRUE(decode("base 1\n", &bases));
  bases.texts["8"] = "base 9\n";
  // Pointing 8 at 9 makes the chain nine deep.
  EXPECT_EQ(decode("base 1\n", &bases).error(), "base chain too deep");
}

TEST(PxBase, ACycleIsTooDeep) {
  Pictures bases;
  bases.texts["self"] = "base self\n---\n";
  EXPECT_EQ(decode(bases.texts["self"], &bases).error(), "base chain too deep");
  // The picture that bases itself is looked up nine times before the depth limit stops the chain.
  EXPECT_EQ(bases.lookups, 9);
}

TEST(PxResolve, DepthBeyondEightFailsAtOnce) {
  const PxSource source = *PxSource::parse("size 1 1\n---\n.\n");
  // The third argument is the depth already reached; 9 fails at once, before any lookup.
  EXPECT_TRUE(source.resolve(water_palette(), {}, 8));
  EXPECT_EQ(source.resolve(water_palette(), {}, 9).error(), "base chain too deep");
}

TEST(PxImage, StockPictures) {
  const PxImage blank = PxImage::blank(3, 2);
  // A blank frame is width × height default Colors, clear everywhere.
  EXPECT_EQ(blank.frames, (std::vector<std::vector<Color>>{std::vector<Color>(6)}));
  EXPECT_EQ(blank.width, 3u);
  EXPECT_EQ(blank.height, 2u);
  EXPECT_EQ(blank.frame_time, 1);
  EXPECT_FALSE(blank.interpolate);

  const PxImage missing = PxImage::missing();
  ASSERT_EQ(missing.frames.size(), 1u);
  EXPECT_EQ(missing.width, 16u);
  EXPECT_EQ(missing.height, 16u);
  EXPECT_EQ(missing.frame_time, 1);
  const Color dark = Color::rgba(16, 0, 16);
  const Color magenta = Color::rgba(248, 0, 248);
  const auto at = [&](int x, int y) { return missing.frames[0][y * 16 + x]; };
  // The missing picture is split into 8×8 quadrants: dark top-left and bottom-right, magenta
  // elsewhere. Each quadrant is probed at two opposite corners.
  for (const auto& [x, y, color] : {std::tuple{0, 0, dark},
                                    {7, 7, dark},
                                    {8, 0, magenta},
                                    {15, 7, magenta},
                                    {0, 8, magenta},
                                    {7, 15, magenta},
                                    {8, 8, dark},
                                    {15, 15, dark}})
    EXPECT_EQ(at(x, y), color) << x << "," << y;
}

}  // namespace
