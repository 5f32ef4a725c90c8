/*
 * Checks that each log line keeps the target of its Logger and that a Capture collects every line
 * logged while it is alive, including when captures are nested.
 */
#include "kv_core/log.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kv_core::log::Capture;
using kv_core::log::Level;
using kv_core::log::Logger;
using kv_core::log::Record;

// Arguments fill the braces in order, and records come back in logging order with target, level
// and text.
TEST(Log, EachLineKeepsItsTarget) {
  constexpr Logger net{"kelvarn_launcher::net"};
  constexpr Logger font{"kv_core::font"};
  Capture capture;
  net.warn("could not open {}: {}", "https://x", "gone");
  font.info("{} glyphs", 144);
  EXPECT_EQ(capture.records(), (std::vector<Record>{{"kelvarn_launcher::net", Level::warn, "could not open https://x: gone"},
                                                    {"kv_core::font", Level::info, "144 glyphs"}}));
  EXPECT_EQ(capture.messages("kv_core::font"), std::vector<std::string>{"144 glyphs"});
}

// The inner capture sees only "two"; the outer one, alive throughout, sees both lines.
TEST(Log, NestedCapturesSeeTheirOwnLifetime) {
  constexpr Logger logger{"kv_core::lang"};
  Capture outer;
  logger.info("one");
  {
    Capture inner;
    logger.info("two");
    EXPECT_EQ(inner.messages("kv_core::lang"), std::vector<std::string>{"two"});
  }
  EXPECT_EQ(outer.messages("kv_core::lang"), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
