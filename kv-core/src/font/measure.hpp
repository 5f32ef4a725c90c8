#pragma once

#include "kv_core/font.hpp"
#include "kv_core/numeric.hpp"
#include "kv_core/unicode.hpp"

#include <cstdint>
#include <string_view>

namespace kv_core::font {

// The width of a text taken in one character at a time, as drawn: the
// advances of its visible characters (1 more each in bold), less the last
// one's trailing gap.
class Measure {
 public:
  explicit Measure(const Font& font) : font_(&font) {}

  void add(char32_t c) {
    if (!reader_.take(c)) return;
    sum_ += font_->advance(c, reader_.style().bold ? 1 : 0);
    ++visible_;
  }
  void add(std::string_view text) {
    for (const char32_t c : unicode::chars(text)) add(c);
  }

  std::uint32_t width() const { return sum_ == 0 ? 0 : numeric::saturate_cast<std::uint32_t>(sum_ - 1); }
  bool has_visible() const { return visible_ > 0; }

 private:
  const Font* font_;
  StyleReader reader_;
  std::uint64_t sum_ = 0;
  std::size_t visible_ = 0;
};

}  // namespace kv_core::font
