/*
 * Checks name_char one code point at a time. Letters of any script, digits, '-' and the apostrophe
 * stay; space-like characters such as U+3000 and U+2003 become '_'. Symbols, quotes, braces and
 * control characters, including DEL and U+0085, give nullopt.
 */
#include "kv_core/player.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kv_core::player::name_char;

TEST(NameChar, KeepsTurnsOrDrops) {
  struct Case {
    char32_t in;
    std::optional<char32_t> out;
  };
  for (const Case c : {Case{U'a', U'a'}, Case{U'\u00E9', U'\u00E9'}, Case{U'-', U'-'}, Case{U'\'', U'\''},
                       Case{U'7', U'7'}, Case{U'\u3042', U'\u3042'}, Case{U' ', U'_'}, Case{U'\u3000', U'_'},
                       Case{U'\u2003', U'_'}, Case{U'@', std::nullopt}, Case{U'\u00A7', std::nullopt},
                       Case{U'"', std::nullopt}, Case{U'{', std::nullopt}, Case{U'\n', std::nullopt},
                       Case{U'\t', std::nullopt}, Case{U'\u0085', std::nullopt}, Case{U'\u007F', std::nullopt}})
    EXPECT_EQ(name_char(c.in), c.out) << static_cast<std::uint32_t>(c.in);
}

}  // namespace
