/*
 * Tests the Result holder: it carries either a value or an error, fail builds the error side, and
 * Status is the form without a value. The tests check access, value_or, move-only values, custom
 * error types, a value and error of the same type, and that reading the side not held aborts the
 * process.
 */
#include "kv_core/result.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using kv_core::fail;
using kv_core::Result;

// Even numbers give the half, odd ones give the error "odd": 8 gives 4, and 3 gives "odd".
Result<int> half(int n) {
  if (n % 2 != 0) return fail("odd");
  return n / 2;
}

TEST(Result, HoldsValueOrError) {
  const Result<int> good = half(8);
  ASSERT_TRUE(good);
  EXPECT_EQ(*good, 4);

  const Result<int> bad = half(3);
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "odd");
  EXPECT_EQ(bad.value_or(-1), -1);
}

// Both sides hold a std::string here, so only going through fail decides that a result holds an
// error.
TEST(Result, ValueAndErrorOfTheSameTypeStayApart) {
  const Result<std::string> value = std::string("fine");
  const Result<std::string> error = fail("broken");
  EXPECT_TRUE(value.has_value());
  EXPECT_EQ(*value, "fine");
  EXPECT_FALSE(error.has_value());
  EXPECT_EQ(error.error(), "broken");
}

TEST(Result, CarriesMoveOnlyValuesAndCustomErrors) {
  enum class Why { missing };
  Result<std::unique_ptr<int>, Why> owned = std::make_unique<int>(7);
  std::unique_ptr<int> taken = std::move(owned).value();
  EXPECT_EQ(*taken, 7);

  const Result<std::unique_ptr<int>, Why> none = fail(Why::missing);
  EXPECT_EQ(none.error(), Why::missing);
}

TEST(Result, VoidResult) {
  const kv_core::Status ok;
  EXPECT_TRUE(ok);
  const kv_core::Status bad = fail("no");
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "no");
}

// Calling value() on an error or error() on a value must terminate the process, not return a
// default.
TEST(ResultDeathTest, ReadingTheWrongSideAborts) {
  const Result<int> bad = half(3);
  EXPECT_DEATH((void)bad.value(), "");
  const Result<int> good = half(2);
  EXPECT_DEATH((void)good.error(), "");
}

}  // namespace
