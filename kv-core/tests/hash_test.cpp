#include "kv_core/hash.hpp"

#include <gtest/gtest.h>

namespace {

using kv_core::hash::fnv1a64;
using kv_core::hash::splitmix64;

TEST(Hash, Fnv1a64GivesThePublishedValues) {
  EXPECT_EQ(fnv1a64(""), 0xcbf29ce484222325u);
  EXPECT_EQ(fnv1a64("a"), 0xaf63dc4c8601ec8cu);
  EXPECT_EQ(fnv1a64("foobar"), 0x85944171f73967e8u);
}

TEST(Hash, SplitMix64GivesTheFirstValuesOfTheReferenceGenerator) {
  EXPECT_EQ(splitmix64(0), 0xe220a8397b1dcdafu);
  // The second value from 0 is the first from one gamma on.
  EXPECT_EQ(splitmix64(0x9e3779b97f4a7c15), 0x6e789e6aa1b965f4u);
}

}  // namespace
