// Renders every carried picture into one PNG, to judge the art as a player
// will see it: each picture at 4×, the nine-slice frames stretched the way the
// interface stretches them, and interface scenes put together from them. The
// sheet is written into the build folder, as art-sheet.png beside the test program.

#include "kelvarn_launcher/app/art.hpp"

#include "kv_core/font.hpp"
#include "kv_core/png.hpp"
#include "kv_core/unicode.hpp"
#include "kv_core/pixel/palette.hpp"
#include "kv_core/pixel/px.hpp"
#include "kv_test/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvarn_launcher::app {
namespace {

using kv_core::Color;
using kv_core::pixel::PxImage;
using kv_core::pixel::PxSource;

// Canvas holds a fixed grid of colours and blends onto it the way the interface draws. View maps
// interface units onto a Canvas at a scale and draws whole pictures, nine-slices and font text.
// carried_pictures resolves each .px entry of the table against the table's palette, and the scene
// functions compose mock-ups from those images through a View. The test stacks its sections top to
// bottom on one canvas, moving y past each one. It then checks the total stays within the canvas
// and writes only the used rows. White serves as the neutral tint.
constexpr Color white = Color::hex("#ffffff");

// Every picture of the art table by name, in table order.
std::vector<std::pair<std::string, PxImage>> carried_pictures() {
  // Entry 0 of the table is the palette text.
  auto palette = kv_core::pixel::Palette::parse(art[0].text);
  EXPECT_TRUE(palette) << palette.error();
  std::vector<std::pair<std::string, PxImage>> out;
  for (const ArtFile& file : art) {
    if (!file.path.ends_with(".px")) continue;
    // The base lookup gives nothing, so a picture that names a base cannot resolve here.
    auto image = PxSource::parse(file.text).value().resolve(*palette, [](std::string_view) {
      return std::optional<PxSource>();
    });
    EXPECT_TRUE(image) << file.path;
    const std::size_t slash = file.path.rfind('/');
    // The name is the text between the last slash and the ".px" suffix. For "textures/gui/logo.px"
    // (size 20, slash at 12), substr(13, 20 - 12 - 4) gives "logo".
    out.emplace_back(std::string(file.path.substr(slash + 1, file.path.size() - slash - 4)), *image);
  }
  return out;
}

class Canvas {
 public:
  // Pixels are row-major: pixel (x, y) is at index y * width + x.
  Canvas(int width, int height) : width_(width), height_(height), pixels_(std::size_t(width * height)) {}

  int width() const { return width_; }

  // Source-over blending, as the interface draws.
  void blend(int x, int y, Color c) {
    // Out-of-bounds points and fully transparent colours change nothing, so callers may draw
    // partly off the canvas.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a == 0) return;
    Color& d = pixels_[std::size_t(y * width_ + x)];
    // Each channel mixes source over destination by the source alpha, rounded to nearest. For
    // example, 200 over 100 at alpha 128 gives (25600 + 12700 + 127) / 255 = 150.
    const auto mix = [&](std::uint8_t s, std::uint8_t t) {
      return static_cast<std::uint8_t>((s * c.a + t * (255 - c.a) + 127) / 255);
    };
    // Alpha keeps the larger of the two values rather than compositing.
    d = Color::rgba(mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), static_cast<std::uint8_t>(std::max(d.a, c.a)));
  }

  void fill(int x, int y, int w, int h, Color c) {
    for (int yy = y; yy < y + h; ++yy)
      for (int xx = x; xx < x + w; ++xx) blend(xx, yy, c);
  }

  // Part of a picture, each of its pixels a scale × scale block, times the tint.
  void image(const PxImage& picture, int sx, int sy, int sw, int sh, int dx, int dy, int scale, Color tint) {
    for (int y = 0; y < sh; ++y) {
      for (int x = 0; x < sw; ++x) {
        // Only the first frame is read. The tint scales each channel by tint / 255, so white
        // leaves the colour unchanged.
        Color c = picture.frames[0][std::size_t((sy + y) * int(picture.width) + sx + x)];
        c = Color::rgba(std::uint8_t(c.r * tint.r / 255), std::uint8_t(c.g * tint.g / 255),
                        std::uint8_t(c.b * tint.b / 255), std::uint8_t(c.a * tint.a / 255));
        fill(dx + x * scale, dy + y * scale, scale, scale, c);
      }
    }
  }

  // The pixels down to `height` rows as RGBA bytes.
  std::vector<std::uint8_t> rgba(int height) const {
    std::vector<std::uint8_t> out;
    out.reserve(std::size_t(width_ * height * 4));
    for (std::size_t i = 0; i < std::size_t(width_ * height); ++i) {
      // Alpha is written as 255 whatever the pixel holds, so the sheet comes out opaque. Only the
      // first `height` rows are taken, which lets the test trim the unused canvas.
      out.insert(out.end(), {pixels_[i].r, pixels_[i].g, pixels_[i].b, 255});
    }
    return out;
  }

 private:
  int width_, height_;
  std::vector<Color> pixels_;
};

// Draws in interface pixels, `scale` canvas pixels each, from an origin.
class View {
 public:
  View(Canvas& canvas, const std::map<std::string, const PxImage*>& pictures, const kv_core::font::Font& font, int x,
       int y, int scale)
      : canvas_(canvas), pictures_(pictures), font_(font), ox_(x), oy_(y), scale_(scale) {}

  // map::at throws for a name not in the table, so a misspelt picture name fails the test instead
  // of drawing nothing.
  const PxImage& picture(const std::string& name) const { return *pictures_.at(name); }

  void fill(int x, int y, int w, int h, Color c) {
    // Interface coordinates become canvas ones: the origin plus each unit times the scale.
    canvas_.fill(ox_ + x * scale_, oy_ + y * scale_, w * scale_, h * scale_, c);
  }

  // The whole picture, each of its pixels `times` interface pixels wide.
  void image(const std::string& name, int x, int y, int times = 1, Color tint = white) {
    const PxImage& p = picture(name);
    // `times` multiplies the view's scale, so at scale 2 an icon drawn at times 2 covers 4 × 4
    // canvas pixels per picture pixel.
    canvas_.image(p, 0, 0, int(p.width), int(p.height), ox_ + x * scale_, oy_ + y * scale_, scale_ * times, tint);
  }

  // A nine-slice the way the interface draws it: corners as they are,
  // edges and middle repeated at one picture pixel per interface pixel.
  void nine(const std::string& name, int x, int y, int w, int h, int b, Color tint = white) {
    const PxImage& p = picture(name);
    const int pw = int(p.width), ph = int(p.height);
    // The corner size is capped at half the box. For a box 2b + 1 wide, bx is b and the middle
    // column is 1 wide.
    const int bx = std::min(b, w / 2), by = std::min(b, h / 2);
    // Each entry holds the destination start, the destination length, the source start and the
    // source tile length. The middle tiles a strip of the picture's size less two borders. For
    // example, ui_panel (32 wide, border 4) in a 220-wide box has a 212-unit middle: eight 24-unit
    // tiles and a last one of 20.
    const int rows[3][4] = {{y, by, 0, by}, {y + by, h - 2 * by, b, ph - 2 * b}, {y + h - by, by, ph - by, by}};
    const int cols[3][4] = {{x, bx, 0, bx}, {x + bx, w - 2 * bx, b, pw - 2 * b}, {x + w - bx, bx, pw - bx, bx}};
    for (const auto& row : rows) {
      // Skipping empty lengths also keeps the tile loops below from stepping by zero and never
      // ending.
      if (row[1] <= 0 || row[3] <= 0) continue;
      for (int c = 0; c < 3; ++c) {
        const auto& col = cols[c];
        // The middle column needs a positive length and tile. The corner columns are skipped only
        // when the capped border is not positive.
        if (c == 1 ? col[1] <= 0 || col[3] <= 0 : bx <= 0) continue;
        for (int ty = 0; ty < row[1]; ty += row[3]) {
          for (int tx = 0; tx < col[1]; tx += col[3]) {
            // The last tile in each direction is cut to what is left of the destination length.
            canvas_.image(p, col[2], row[2], std::min(col[3], col[1] - tx), std::min(row[3], row[1] - ty),
                          ox_ + (col[0] + tx) * scale_, oy_ + (row[0] + ty) * scale_, scale_, tint);
          }
        }
      }
    }
  }

  int width(std::string_view text) const { return int(font_.width(text)); }

  // A line of text as the interface lays it out: the shadow a quarter as
  // bright one pixel right and down, controller buttons one pixel higher.
  void text(std::string_view line, int x, int y, Color colour, bool shadow = false) {
    // The shadow is drawn first, so the text covers it where the two overlap.
    if (shadow) {
      text(line, x + 1, y + 1, Color::rgba(colour.r / 4, colour.g / 4, colour.b / 4, colour.a));
      return text(line, x, y, colour);
    }
    int pen = x;
    // A colour carried by a character's style replaces the colour passed in.
    for (const auto [c, style] : kv_core::font::visible_chars(line)) {
      const kv_core::font::Glyph& glyph = font_.glyph(c);
      // lift raises some characters above the line. top is the first row drawn for the glyph.
      const int top = y - int(kv_core::font::lift(c).raise);
      for (int row = 0; row < int(kv_core::font::glyph_rows); ++row)
        for (int col = 0; col < glyph.width; ++col)
          if (glyph.rows[std::size_t(row)] >> col & 1) fill(pen + col, top + row, 1, 1, style.colour.value_or(colour));
      // The pen moves by the font's advance for the character, not by the glyph's drawn width.
      pen += int(font_.advance(c));
    }
  }

  // A button's caption, centred in its box.
  void label(std::string_view caption, int x, int y, int w, int h, Color colour) {
    // The text starts (h - 7) / 2 rows down, which is 6 for a 20-high button, and its shadow is
    // on.
    text(caption, x + (w - width(caption)) / 2, y + (h - 7) / 2, colour, true);
  }

  void centred(std::string_view line, int x, int y, int w, Color colour) {
    text(line, x + (w - width(line)) / 2, y, colour);
  }

  // The picture centred in a box at `times` its size.
  void icon(const std::string& name, int x, int y, int w, int h, int times = 1) {
    const PxImage& p = picture(name);
    // The offset counts the picture at its enlarged size, so a times-2 icon stays centred.
    image(name, x + (w - int(p.width) * times) / 2, y + (h - int(p.height) * times) / 2, times);
  }

 private:
  Canvas& canvas_;
  const std::map<std::string, const PxImage*>& pictures_;
  const kv_core::font::Font& font_;
  int ox_, oy_, scale_;
};

// A nine-slice picture's name and the border width, in picture pixels, kept whole at the corners.
struct Border {
  const char* name;
  int border;
};

// The nine-slice pictures and their borders.
constexpr Border nine_slices[] = {
    {"ui_panel", 4},      {"ui_button", 3},   {"ui_button_hover", 3}, {"ui_button_down", 3},
    {"ui_button_on", 3},  {"ui_button_off", 3}, {"ui_field", 2},      {"ui_field_focus", 2},
    {"ui_slot", 2},       {"ui_hotbar_cell", 2}, {"ui_select", 4},    {"ui_focus", 7},
    {"ui_tooltip", 3},    {"ui_knob", 3},     {"ui_knob_hover", 3},   {"ui_scroll_thumb", 4},
    {"ui_scroll_track", 2}, {"ui_tab", 4},    {"ui_tab_active", 4},   {"ui_tab_low", 4},
    {"ui_tab_active_low", 4}, {"ui_paper", 5}, {"ui_sign", 5},         {"ui_cork", 8},
    {"ui_book", 7},
};

// The launcher's background: planks in 32-pixel cells, tinted.
void planks(View& v, int w, int h) {
  // A 16-pixel plank picture drawn at twice its size every 32 units tiles without gaps. Cells at
  // the right and bottom may run past the scene and are clipped only by the canvas.
  for (int y = 0; y < h; y += 32)
    for (int x = 0; x < w; x += 32) v.image("fm_planks", x, y, 2, Color::hex("#807480"));
}

constexpr Color caption = Color::hex("#ffffff");
constexpr Color caption_hot = Color::hex("#fff6cc");
constexpr Color caption_off = Color::hex("#827c88");
constexpr Color ink = Color::hex("#3a3240");
constexpr Color status = Color::hex("#685e70");
constexpr Color alarm = Color::hex("#962d2d");
constexpr Color byline = Color::hex("#a8a2ac");

void launcher_frame(View& v, int w, int h) {
  planks(v, w, h);
  v.icon("logo", 0, 6, w, 46);
  v.text("made by Tobrisk", (w - v.width("made by Tobrisk")) / 2, 53, byline, true);
  v.text("Launcher 1.2.0", 6, h - 12, byline, true);
}

void launcher_sign_in(View& v) {
  // The scene is 250 × 230 units. The 220-wide panel sits (250 - 220) / 2 = 15 units in from the
  // left, and content starts 8 units further in, at 23.
  const int w = 250, h = 230, left = (w - 220) / 2, x = left + 8;
  launcher_frame(v, w, h);
  v.nine("ui_panel", left, 68, 220, 140, 4);
  v.text("Email or username", x, 76, ink);
  v.nine("ui_field", x, 86, 204, 18, 2);
  v.text("steve@example.com", x + 4, 91, caption, true);
  v.text("Password", x, 108, ink);
  v.nine("ui_field_focus", x, 118, 204, 18, 2);
  // The highlight spans five steps of 6 units plus one behind the masked text. A 1-wide caret
  // follows after nine steps.
  v.fill(left + 12 - 1, 121, 6 * 5 + 1, 12, Color::hex("#5670a0"));
  v.text("*********", left + 12, 123, caption, true);
  v.fill(left + 12 + 6 * 9 - 1, 121, 1, 11, caption);
  v.centred("Wrong email or password.", x, 142, 204, alarm);
  v.nine("ui_button", x, 156, 204, 20, 3);
  v.label("Log in", x, 156, 204, 20, caption);
  v.nine("ui_button_hover", x, 180, 204, 20, 3);
  v.label("Create an account", x, 180, 204, 20, caption_hot);
}

void launcher_signed_in(View& v) {
  const int w = 250, h = 230, left = (w - 220) / 2, x = left + 8;
  launcher_frame(v, w, h);
  v.nine("ui_button_on", left, 68, 108, 20, 3);
  v.label("Game", left, 69, 108, 20, caption);
  v.nine("ui_button", left + 112, 68, 108, 20, 3);
  v.label("Packs (2 new)", left + 112, 68, 108, 20, caption);
  v.nine("ui_panel", left, 92, 220, 114, 4);
  v.centred("Signed in as Steve", x, 100, 204, ink);
  v.centred("Downloading 31 of 52 MB", x, 116, 204, status);
  v.nine("ui_field", x, 128, 204, 12, 2);
  // The bar fills 120 of the field's 200 inner units (204 less a 2-unit border on each side), with
  // a lighter top line.
  v.fill(x + 2, 130, 120, 8, Color::hex("#6a8f42"));
  v.fill(x + 2, 130, 120, 1, Color::hex("#8aa94e"));
  v.nine("ui_button_down", x, 148, 204, 20, 3);
  v.label("Stop", x, 149, 204, 20, caption_hot);
  v.nine("ui_button_hover", x, 178, 100, 20, 3);
  v.label("Website", x, 178, 100, 20, caption_hot);
  // The focus frame lies 3 units outside the Website button on every side: 100 + 6 = 106 wide and
  // 20 + 6 = 26 high.
  v.nine("ui_focus", x - 3, 175, 106, 26, 7);
  v.nine("ui_button_off", left + 112, 178, 100, 20, 3);
  v.label("Log out", left + 112, 178, 100, 20, caption_off);
}

void inventory(View& v) {
  planks(v, 230, 230);
  // Inactive tabs are drawn before the panel and the active ones after it. So the panel covers the
  // foot of the former, and the latter cut into its edge.
  v.nine("ui_tab", 10, 8, 26, 28 + 3, 4);
  v.nine("ui_tab", 66, 8, 26, 28 + 3, 4);
  v.nine("ui_tab_low", 38, 200 - 3, 26, 28 + 3, 4);
  v.nine("ui_panel", 6, 36, 200, 164, 4);
  v.nine("ui_tab_active", 38, 8 - 2, 26, 28 + 4 + 2, 4);
  v.icon("ui_icon_search", 10, 10, 26, 26);
  v.icon("ui_icon_satchel", 38, 8, 26, 26);
  v.icon("ui_icon_recipes", 66, 10, 26, 26);
  v.nine("ui_tab_active_low", 10, 200 - 4, 26, 28 + 4 + 2, 4);
  v.icon("ui_place_tarnwick", 10, 202, 26, 26);
  v.icon("ui_place_rift", 38, 198, 26, 26);
  const char* worn[] = {"ui_worn_head", "ui_worn_chest", "ui_worn_legs", "ui_worn_feet"};
  for (int i = 0; i < 4; ++i) {
    v.nine("ui_slot", 14, 44 + 18 * i, 18, 18, 2);
    v.icon(worn[i], 15, 45 + 18 * i, 16, 16);
  }
  v.nine("ui_field", 34, 44, 52, 72, 2);
  v.nine("ui_slot", 96, 52, 18, 18, 2);
  v.nine("ui_slot", 96, 88, 18, 18, 2);
  v.icon("ui_flame_full", 98, 71, 14, 16);
  // The full arrow is drawn over the empty one at the same spot.
  v.image("ui_arrow", 120, 70);
  v.image("ui_arrow_full", 120, 70);
  v.nine("ui_slot", 148, 66, 26, 26, 2);
  v.nine("ui_slot", 178, 92, 18, 18, 2);
  v.icon("ui_icon_destroy", 179, 93, 16, 16);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 9; ++col) v.nine("ui_slot", 14 + 18 * col, 120 + 18 * row, 18, 18, 2);
  // This is a translucent highlight inside the third slot of the first row: 14 + 36 + 1 = 51.
  v.fill(14 + 18 * 2 + 1, 121, 16, 16, Color::hex("#fffbe85a"));
  // The focus frame is 24 square, 3 units outside the fifth slot.
  v.nine("ui_focus", 14 + 18 * 4 - 3, 120 - 3, 24, 24, 7);
  v.nine("ui_scroll_track", 182, 120, 8, 54, 2);
  v.nine("ui_scroll_thumb", 183, 124, 6, 20, 4);
  v.icon("ui_grip", 183, 124, 6, 20);
  v.nine("ui_button_off", 14, 178, 120, 16, 3);
  v.nine("ui_knob_hover", 70, 178, 8, 16, 3);
  v.icon("ui_grip", 70, 178, 8, 16);
  v.nine("ui_tooltip", 120, 150, 84, 27, 3);
  v.text("Iron Pickaxe", 125, 155, caption, true);
  v.text("§9+2 armour", 125, 167, caption, true);
  // The slider's caption is drawn last, over the knob.
  v.label("Volume: 42%", 14, 178, 120, 16, caption_hot);
}

void hud(View& v) {
  for (int y = 0; y < 120; ++y) {
    // t runs from 0 to 252 over the rows. Red rises from 90 to 153 and green from 140 to 190,
    // while blue falls from 210 to 179.
    const int t = y * 255 / 120;
    v.fill(0, y, 230, 1, Color::rgba(std::uint8_t(90 + t / 4), std::uint8_t(140 + t / 5), std::uint8_t(210 - t / 8)));
  }
  v.fill(0, 120, 230, 60, Color::hex("#548c3d"));
  v.fill(0, 130, 230, 50, Color::hex("#76523c"));
  // Centred in the 120-unit sky above the ground bands.
  v.icon("ui_crosshair", 0, 0, 230, 120);
  const int x0 = 24, y0 = 148, p = 20;
  for (int i = 0; i < 9; ++i) v.nine("ui_hotbar_cell", x0 + 1 + i * p, y0 + 1, p, p, 2);
  // The selection frame is p + 4 = 24 square, drawn 2 units outside the fourth cell.
  v.nine("ui_select", x0 + 1 + p * 3 - 2, y0 - 1, p + 4, p + 4, 4);
  const char* hearts[] = {"ui_heart_full", "ui_heart_full", "ui_heart_full", "ui_heart_half", "ui_heart_empty"};
  const char* hard[] = {"ui_heart_hard_full", "ui_heart_hard_full", "ui_heart_hard_half", "ui_heart_hard_empty",
                        "ui_heart_hard_empty"};
  const char* armour[] = {"ui_armour_full", "ui_armour_full", "ui_armour_half", "ui_armour_empty",
                          "ui_armour_empty"};
  // Hearts and hard hearts sit side by side 11 units above the bar, with armour a further 10 units
  // up, all 8 units apart.
  for (int i = 0; i < 5; ++i) {
    v.image(hearts[i], x0 + 1 + 8 * i, y0 - 11);
    v.image(hard[i], x0 + 48 + 8 * i, y0 - 11);
    v.image(armour[i], x0 + 1 + 8 * i, y0 - 21);
  }
  const char* wheel[] = {"ui_wheel_pick", "ui_wheel_undo", "ui_wheel_redo", "ui_wheel_view", "ui_emote_happy",
                         "ui_emote_angry", "ui_emote_wave", "ui_emote_dance", "ui_emote_hop"};
  for (int i = 0; i < 9; ++i) {
    v.nine("ui_button", 8 + 24 * i, 8, 22, 22, 3);
    v.icon(wheel[i], 8 + 24 * i, 8, 22, 22);
  }
  for (int i = 0; i < 4; ++i) {
    const char* small[] = {"ui_icon_close", "ui_icon_up", "ui_icon_down", "ui_icon_reset"};
    v.nine("ui_button", 8 + 24 * i, 36, 16, 16, 3);
    v.icon(small[i], 8 + 24 * i, 36, 16, 16);
  }
}

void boards(View& v) {
  planks(v, 230, 180);
  v.nine("ui_cork", 6, 6, 120, 96, 8);
  v.nine("ui_paper", 16, 18, 56, 62, 5);
  v.image("ui_pin", 41, 15);
  v.text("To buy:", 22, 26, ink);
  v.text("bread", 22, 38, status);
  v.text("wool", 22, 48, status);
  v.nine("ui_paper", 78, 30, 40, 40, 5);
  v.image("ui_pin", 95, 27);
  v.text("Home", 86, 46, ink);
  v.nine("ui_sign", 132, 6, 92, 52, 5);
  v.centred("The Old Mill", 132, 27, 92, ink);
  v.nine("ui_book", 132, 64, 92, 110, 7);
  v.nine("ui_paper", 140, 72, 76, 94, 5);
  v.text("Chapter One", 147, 80, ink);
  v.text("Once upon a", 147, 96, status);
  v.text("time, in a", 147, 106, status);
  v.text("quiet valley", 147, 116, status);
  v.image("logo_small", 0, 130);
}

// Every glyph of the font and a few sentences, on the panel and on the dark.
int specimen(View& v, const kv_core::font::Font& font) {
  // Every glyph is laid out in code point order, each followed by a space. A line breaks once it
  // measures over 300, so a line can pass 300 by one glyph. Four sample sentences follow.
  std::vector<char32_t> chars = font.chars();
  std::sort(chars.begin(), chars.end());
  std::string line;
  std::vector<std::string> lines;
  for (char32_t c : chars) {
    // The width is checked before appending, so the break happens only after the line has already
    // passed the limit.
    if (font.width(line) > 300) lines.push_back(std::exchange(line, ""));
    kv_core::unicode::append(line, c);
    line += ' ';
  }
  lines.push_back(line);
  for (std::string_view sample : {"The quick brown fox jumps over the lazy dog. 0123456789",
                                  "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",
                                  "Déjà vu: façade, señor, Größe, über, naïve, hôtel.",
                                  "Press \ue000 to jump, \ue007 to place, \ue004 \ue005 to switch."}) {
    lines.emplace_back(sample);
  }
  // The block is 14 units of padding plus 11 per line. For 10 lines that gives 124, and the return
  // value is 2 × 124 + 2 = 250.
  const int height = 14 + 11 * int(lines.size());
  v.nine("ui_panel", 0, 0, 320, height, 4);
  v.fill(0, height + 2, 320, height, Color::hex("#2a2430"));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    v.text(lines[i], 7, 7 + 11 * int(i), ink);
    v.text(lines[i], 7, height + 9 + 11 * int(i), caption, true);
  }
  // This is the height in interface units of both blocks and the 2-unit gap; callers multiply it
  // by their scale.
  return 2 * height + 2;
}

TEST(ArtSheet, RendersEveryPicture) {
  const auto pictures = carried_pictures();
  // There is one image for each table entry other than the palette and the font.
  ASSERT_EQ(pictures.size(), art_file_count - 2);
  std::map<std::string, const PxImage*> by_name;
  for (const auto& [name, image] : pictures) by_name[name] = &image;
  const auto font = kv_core::font::Font::parse(art[1].text);
  ASSERT_TRUE(font) << font.error();

  // The canvas height is fixed, so the assertion at the end fails if the sections grow past it.
  constexpr int max_height = 5200;
  Canvas canvas(1480, max_height);
  canvas.fill(0, 0, canvas.width(), max_height, Color::hex("#1b1720"));

  // Every picture at 4×, on a checker board that shows its transparent pixels.
  int x = 8, y = 8, row_height = 0;
  for (const auto& [name, image] : pictures) {
    const int w = int(image.width) * 4, h = int(image.height) * 4;
    // A picture that would reach within 8 pixels of the right edge starts a new row below the
    // tallest picture so far.
    if (x + w + 8 > canvas.width()) {
      x = 8;
      y += row_height + 8;
      row_height = 0;
    }
    // The checker squares are 8 pixels and alternate by the parity of (cx + cy) / 8, and the last
    // row and column are cut to the picture.
    for (int cy = 0; cy < h; cy += 8)
      for (int cx = 0; cx < w; cx += 8)
        canvas.fill(x + cx, y + cy, std::min(8, w - cx), std::min(8, h - cy),
                    (cx + cy) / 8 % 2 ? Color::hex("#3a3440") : Color::hex("#2c2732"));
    canvas.image(image, 0, 0, int(image.width), int(image.height), x, y, 4, white);
    x += w + 8;
    row_height = std::max(row_height, h);
  }
  y += row_height + 16;

  // Each nine-slice at 2×, stretched: small, tall and wide.
  View stretched(canvas, by_name, *font, 8, y, 2);
  int sx = 0, sy = 0, band = 0;
  for (const Border& n : nine_slices) {
    const PxImage& p = *by_name.at(n.name);
    const int w = int(p.width), h = int(p.height);
    // Each cell holds a minimal box, a tall box and a wide box side by side. For ui_panel (32,
    // border 4) the cell is 96 + 12 + 112 = 220 units.
    const int cell = 3 * w + 3 * n.border + 112;
    // The test is in canvas pixels: units times the view's scale of 2, against the width less the
    // 8-pixel margin on each side.
    if ((sx + cell) * 2 > canvas.width() - 16) {
      sx = 0;
      sy += band;
      band = 0;
    }
    // The band is the tallest cell in the row, including a 20-unit gap: 64 + 12 + 20 = 96 for
    // ui_panel.
    band = std::max(band, 2 * h + 3 * n.border + 20);
    stretched.fill(sx - 2, sy - 2, cell - 4, 2 * h + 3 * n.border + 14, Color::hex("#5a5460"));
    // A box of 2b + 1 each way shows only the corners and a one-unit middle.
    stretched.nine(n.name, sx, sy, 2 * n.border + 1, 2 * n.border + 1, n.border);
    stretched.nine(n.name, sx + 2 * n.border + 5, sy, w, 2 * h + 3 * n.border, n.border);
    stretched.nine(n.name, sx + 2 * n.border + w + 10, sy, 2 * w + n.border + 90, h + 5, n.border);
    sx += cell;
  }
  // The nine-slice section is measured in units, so its height is doubled to canvas pixels.
  y += (sy + band) * 2 + 16;

  // Scenes at 2×: the launcher's two faces, an inventory, the HUD and boards.
  View sign_in(canvas, by_name, *font, 8, y, 2);
  launcher_sign_in(sign_in);
  // 510 = 250 × 2 + 10: the second launcher scene sits beside the first with a 10-pixel gap.
  View signed_in(canvas, by_name, *font, 8 + 510, y, 2);
  launcher_signed_in(signed_in);
  // 470 canvas pixels leave room for the 230-unit scenes at scale 2 (460).
  y += 470;
  View inventory_view(canvas, by_name, *font, 8, y, 2);
  inventory(inventory_view);
  View hud_view(canvas, by_name, *font, 8 + 470, y, 2);
  hud(hud_view);
  View board_view(canvas, by_name, *font, 8 + 470, y + 370, 2);
  boards(board_view);
  // The inventory takes 460 pixels in height. On the right, the HUD and then the boards stack at
  // 370 and 360, which fits within 740.
  y += 370 + 370;

  // The font at the interface scales 2 and 3.
  View small(canvas, by_name, *font, 8, y, 2);
  // specimen returns units, so its result is multiplied by the view's scale.
  y += specimen(small, *font) * 2 + 16;
  View large(canvas, by_name, *font, 8, y, 3);
  y += specimen(large, *font) * 3 + 8;

  // Drawing past the canvas would have been clipped without notice, so the used height must fit.
  ASSERT_LE(y, max_height);
  // Only the rows in use are converted, which trims the unused canvas from the PNG.
  const auto bytes = canvas.rgba(y);
  const auto written = kv_core::png::write(kv_test::beside_test_program("art-sheet.png"), std::uint32_t(canvas.width()), std::uint32_t(y), bytes);
  ASSERT_TRUE(written) << written.error();
}

}  // namespace
}  // namespace kelvarn_launcher::app
