#include "kv_input/text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using kv_input::filter_text;
using kv_input::max_text_chars;

TEST(TextFilter, DropsControlCharactersAndRepairsBadBytes) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a\tb\r\nc", "abc"},
      {std::string("x\0y", 3), "xy"},
      {"\x7F\xC2\x80\xC2\x9F", ""},                          // DEL and the C1 controls
      {"\xC2\xA0~ \xE2\x80\xA8", "\xC2\xA0~ \xE2\x80\xA8"},  // no-break space, tilde, space and line separator stay
      {"a\xFF\x62\xE6\x97", "a\xEF\xBF\xBD\x62\xEF\xBF\xBD"},  // a stray byte, b, a cut-off character
  };
  for (const Case& c : cases) EXPECT_EQ(filter_text(c.in), c.out);
}

TEST(TextFilter, KeepsTheFirst2048CharactersThatRemain) {
  EXPECT_EQ(filter_text(std::string(3000, 'x')), std::string(max_text_chars, 'x'));

  const std::string e_acute = "\xC3\xA9";
  std::string many;
  for (int i = 0; i < 2100; ++i) many += e_acute;
  std::string kept;
  for (std::size_t i = 0; i < max_text_chars; ++i) kept += e_acute;
  EXPECT_EQ(filter_text(many), kept);

  // Dropped characters do not count.
  const std::string edge = std::string(max_text_chars - 1, 'x') + "\n\n" + e_acute + "yy";
  EXPECT_EQ(filter_text(edge), std::string(max_text_chars - 1, 'x') + e_acute);
}

}  // namespace
