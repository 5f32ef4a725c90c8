#pragma once

// The game's bitmap font, read from `font/default.txt`: glyphs nine rows
// high, measured in font pixels. Characters the font lacks are drawn by the
// system (see system_font.hpp), and text may carry formatting codes: the
// section sign followed by one character picks a colour or a style and takes
// no room.
//
//   auto font = kv_core::font::Font::load(art / "font/default.txt");
//   std::uint32_t w = font->width("Play");            // translated first
//   for (const std::string& line : font->wrap(text, 200)) ...

#include "kv_core/color.hpp"
#include "kv_core/result.hpp"
#include "kv_core/system_font.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kv_core::font {

inline constexpr std::size_t glyph_rows = 9;
// Rows 0 to 6 stand on the baseline; rows 7 and 8 are descenders.
inline constexpr std::size_t baseline_rows = 7;
inline constexpr char32_t section_sign = U'\u00A7';
inline constexpr char32_t word_joiner = U'\u2060';

// The controller buttons of the font, in private use.
namespace pad {
inline constexpr char32_t a = 0xE000, b = 0xE001, x = 0xE002, y = 0xE003, lb = 0xE004, rb = 0xE005, lt = 0xE006,
                          rt = 0xE007, rs = 0xE008, view = 0xE009, menu = 0xE00A, ls = 0xE00B;
}

struct Glyph {
  // Row 0 at the top; bit x set means column x (from the left) is ink.
  std::array<std::uint16_t, glyph_rows> rows{};
  std::uint8_t width = 0;  // 1 to 16 columns
};

// Drawn for a character nobody can draw.
inline constexpr Glyph missing_glyph{{0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0, 0}, 5};
// The same for wide (CJK) characters.
inline constexpr Glyph missing_wide_glyph{{0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF, 0}, 8};

// The colours of the codes 0 to f.
inline constexpr std::array<Color, 16> code_colours{
    Color::hex("#000000"), Color::hex("#0000aa"), Color::hex("#00aa00"), Color::hex("#00aaaa"),
    Color::hex("#aa0000"), Color::hex("#aa00aa"), Color::hex("#ffaa00"), Color::hex("#aaaaaa"),
    Color::hex("#555555"), Color::hex("#5555ff"), Color::hex("#55ff55"), Color::hex("#55ffff"),
    Color::hex("#ff5555"), Color::hex("#ff55ff"), Color::hex("#ffff55"), Color::hex("#ffffff")};

// The style in force while a text is drawn.
struct Style {
  std::optional<Color> colour;  // opaque; none: the text's own colour
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikethrough = false;
  bool scrambled = false;

  // Applies the code that follows a section sign: 0 to f pick a colour and
  // clear the flags, k l m n o turn on scrambled, bold, strikethrough,
  // underline and italic, r resets; capitals count as small letters.
  void apply(char32_t code);

  friend bool operator==(const Style&, const Style&) = default;
};

// Reads a text one character at a time, following its formatting codes.
class StyleReader {
 public:
  // Whether c is drawn; a formatting code or a word joiner is taken in and
  // skipped.
  bool take(char32_t c);
  const Style& style() const { return style_; }

 private:
  Style style_;
  bool code_next_ = false;  // the last character was a section sign
};

struct VisibleChar {
  char32_t c;
  Style style;
};

// The characters of a text that are drawn, each with its style:
// `for (auto [c, style] : visible_chars(text))`.
class VisibleChars {
 public:
  class iterator {
   public:
    using value_type = VisibleChar;
    using difference_type = std::ptrdiff_t;

    iterator() = default;
    iterator(std::string_view text, std::size_t pos) : text_(text), pos_(pos) { skip(); }

    VisibleChar operator*() const { return {current_, reader_.style()}; }
    iterator& operator++() {
      skip();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      skip();
      return before;
    }
    bool operator==(const iterator& other) const { return done_ == other.done_ && pos_ == other.pos_; }

   private:
    void skip();

    std::string_view text_;
    std::size_t pos_ = 0;  // just past the current character
    bool done_ = false;
    char32_t current_ = 0;
    StyleReader reader_;
  };

  explicit VisibleChars(std::string_view text) : text_(text) {}
  iterator begin() const { return {text_, 0}; }
  iterator end() const { return {text_, text_.size()}; }

 private:
  std::string_view text_;
};

inline VisibleChars visible_chars(std::string_view text) { return VisibleChars(text); }

// The text as drawn, without formatting codes and word joiners.
std::string strip_codes(std::string_view text);

struct Lift {
  float raise = 0.0f;  // in font pixels, upwards
  float scale = 1.0f;
};

// How a character is placed when drawn: the controller buttons sit one font
// pixel higher.
Lift lift(char32_t c);

class Font {
 public:
  // Reads a font file. The font draws the characters it lacks with the
  // system's fonts; with ULVER_CJK=atlas it also reads `cjk.bin` beside the
  // file and asks that first.
  static Result<Font> load(const std::filesystem::path& path);
  // A font from the text of a font file, without system glyphs.
  static Result<Font> parse(std::string_view text);
  // The same font with a fresh, empty cache of system glyphs drawn by `system`.
  static Font with_system_glyphs(
      Font font, std::shared_ptr<const system_font::Rasterizer> system = system_font::system_rasterizer());

  // The character's glyph, or missing_glyph when the font has none.
  const Glyph& glyph(char32_t c) const;
  // Every character that has a glyph, in no fixed order.
  std::vector<char32_t> chars() const;
  // The picture of a character the font lacks, drawn once and then kept;
  // none when the font has the character, has no system glyphs or nobody can
  // draw it.
  std::shared_ptr<const system_font::SystemGlyph> system_glyph(char32_t c) const;

  // How far c moves the pen, in font pixels; `extra` is 1 in bold.
  std::uint32_t advance(char32_t c, std::uint32_t extra = 0) const;
  // The width of the text as drawn, translated first.
  std::uint32_t width(std::string_view text) const;
  // The text, translated, cut into lines no wider than `max_width` where it
  // can be; never empty.
  std::vector<std::string> wrap(std::string_view text, std::int32_t max_width) const;

 private:
  struct SystemGlyphs {
    explicit SystemGlyphs(std::shared_ptr<const system_font::Rasterizer> system) : system(std::move(system)) {}

    std::shared_ptr<const system_font::Rasterizer> system;
    std::mutex lock;
    // None for a character that could not be drawn.
    std::unordered_map<char32_t, std::shared_ptr<const system_font::SystemGlyph>> glyphs;
  };

  explicit Font(std::unordered_map<char32_t, Glyph> glyphs);
  const Glyph* find(char32_t c) const;

  std::unordered_map<char32_t, Glyph> glyphs_;
  std::unique_ptr<SystemGlyphs> system_glyphs_;
};

}  // namespace kv_core::font
