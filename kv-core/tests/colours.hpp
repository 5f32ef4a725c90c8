#pragma once

#include "kv_core/color.hpp"

// Plain colours the pictures in the tests are drawn with.
namespace kv_core_test {

inline constexpr kv_core::Color clear{};
inline constexpr kv_core::Color red = kv_core::Color::hex("#ff0000");
inline constexpr kv_core::Color green = kv_core::Color::hex("#00ff00");
inline constexpr kv_core::Color blue = kv_core::Color::hex("#0000ff");

}  // namespace kv_core_test
