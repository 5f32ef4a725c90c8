#pragma once

// Conversions with defined results where plain C++ has undefined behaviour:
// a float or wide integer that does not fit saturates at the target's range
// (NaN becomes 0), and integer division rounds toward negative infinity.

#include <charconv>
#include <concepts>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

namespace kv_core::numeric {

template <std::integral To, std::floating_point From>
constexpr To saturate_cast(From value) {
  using limits = std::numeric_limits<To>;
  if (value != value) return 0;
  // limits::max() may round up when converted (2^63 - 1 becomes 2^63), so the
  // upper test must be >=, and that case saturates too.
  if (value <= static_cast<From>(limits::min())) return limits::min();
  if (value >= static_cast<From>(limits::max())) return limits::max();
  return static_cast<To>(value);
}

template <std::integral To, std::integral From>
constexpr To saturate_cast(From value) {
  using limits = std::numeric_limits<To>;
  if (std::cmp_less(value, limits::min())) return limits::min();
  if (std::cmp_greater(value, limits::max())) return limits::max();
  return static_cast<To>(value);
}

// Quotient rounded toward negative infinity; b must not be 0.
template <std::integral T>
constexpr T div_floor(T a, T b) {
  const T quotient = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? quotient - 1 : quotient;
}

// Remainder with the sign of b, so that div_floor(a, b) * b + mod_floor(a, b) == a.
template <std::integral T>
constexpr T mod_floor(T a, T b) {
  const T remainder = a % b;
  return (remainder != 0 && ((remainder < 0) != (b < 0))) ? remainder + b : remainder;
}

// A whole number written in decimal digits only (no sign, no spaces); none
// when the text is anything else or the number does not fit Int.
template <std::unsigned_integral Int>
std::optional<Int> parse_decimal(std::string_view text) {
  Int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace kv_core::numeric
