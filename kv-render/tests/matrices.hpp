/*
 * Compares two 4×4 matrices column by column within an absolute tolerance. It returns a gtest
 * AssertionResult that names the first column that differs.
 */
#pragma once

// Comparing matrices in tests, column by column:
//
//   EXPECT_TRUE(near_matrix(first_person({}, 0), expected));

#include <glm/gtc/epsilon.hpp>
#include <glm/mat4x4.hpp>
#include <gtest/gtest.h>

namespace kv_render_test {

inline ::testing::AssertionResult near_matrix(const glm::mat4& actual, const glm::mat4& expected,
                                              float tolerance = 1e-5f) {
  for (int c = 0; c < 4; ++c) {
    if (!glm::all(glm::epsilonEqual(actual[c], expected[c], tolerance)))
      return ::testing::AssertionFailure() << "column " << c << " differs";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kv_render_test
