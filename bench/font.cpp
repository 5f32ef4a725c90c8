// Text measurement runs for every text of every frame, and wrapping for long
// messages and help panels: both must stay cheap and grow linearly.

#include "kv_core/font.hpp"
#include "kv_core/unicode.hpp"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace font = kv_core::font;
namespace sf = kv_core::system_font;

// Draws every wide character 16 pixels wide, as a CJK font would.
class WideGlyphs final : public sf::Rasterizer {
 public:
  // Narrow characters get no glyph here and fall back to the parsed font; each wide one gets a
  // buffer of 16 × 18 = 288 colors.
  std::optional<sf::SystemGlyph> draw(char32_t c) const override {
    if (!kv_core::unicode::is_wide(c)) return std::nullopt;
    return sf::SystemGlyph{std::vector<kv_core::Color>(16 * 18), 16, 9, false};
  }
};

const font::Font& test_font() {
  // Built once on first call and shared by every benchmark, so parsing stays outside all timed
  // loops.
  static const font::Font instance = [] {
    // One block per glyph, a header then nine rows: the space, then each of the 94 printable ASCII
    // characters from '!' to '~'.
    std::string text = "glyph U+0020\n";
    for (int i = 0; i < 9; ++i) text += "...\n";
    for (char c = '!'; c <= '~'; ++c) {
      text += "glyph ";
      text += c;
      text += "\n";
      for (int i = 0; i < 9; ++i) text += "#...#\n";
    }
    // Pairing the parsed font with WideGlyphs is what gives the Japanese texts below their widths.
    return font::Font::with_system_glyphs(std::move(*font::Font::parse(text)), std::make_shared<WideGlyphs>());
  }();
  return instance;
}

void width_of(benchmark::State& state, const char* text) {
  const font::Font& font = test_font();
  for (auto _ : state) benchmark::DoNotOptimize(font.width(text));
}

void BM_WidthAscii(benchmark::State& state) { width_of(state, "\u00A7eSign in\u00A7r to play Kelvarn (1.2.0)"); }
BENCHMARK(BM_WidthAscii);

void BM_WidthCjk(benchmark::State& state) { width_of(state, "ケルヴァーンにサインインしてプレイする（一・二）"); }
BENCHMARK(BM_WidthCjk);

void BM_Wrap(benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0));
  const char* pieces[] = {"\u00A7lThe quick brown fox ", "jumps over the lazy dog. ", "日本語の文章は、空白がない。"};
  std::string text;
  // Appends the three pieces in turn until the decoded length reaches the argument, so the size
  // counts code points, not bytes; the Japanese piece has no spaces to break at.
  for (std::size_t i = 0; kv_core::unicode::decode(text).size() < size; ++i) text += pieces[i % 3];
  const font::Font& font = test_font();
  for (auto _ : state) benchmark::DoNotOptimize(font.wrap(text, 200));
  // With oN below, the framework fits the two sizes' times to a linear curve.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Wrap)->Arg(2000)->Arg(20000)->Complexity(benchmark::oN);

}  // namespace
