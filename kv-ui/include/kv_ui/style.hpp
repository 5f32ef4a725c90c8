#pragma once

// The look of the interface: its colours, and a label fitted to its box.

#include "kv_core/color.hpp"
#include "kv_core/lang.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv_ui::style {

using kv_core::Color;

inline constexpr Color white = Color::from_abgr(0xFFFFFFFF);
inline constexpr Color highlight = Color::from_abgr(0xFFCCF6FF);  // a label under the pointer or focused
inline constexpr Color disabled = Color::from_abgr(0xFF887C82);
inline constexpr Color heading = Color::from_abgr(0xFF40323A);
inline constexpr Color missing_picture = Color::from_abgr(0xFF60545A);

inline constexpr std::string_view ellipsis = "\u2026";

// A charm's level in Roman numerals: "I" to "IV", "V" for 5 and above, and
// nothing for 0.
std::string_view charm_level(std::uint8_t level);

// A text as shown in a limited width: the translation, or its first `kept`
// bytes followed by an ellipsis. Holds the translation, so it is never a copy.
struct Fitted {
  kv_core::lang::Text shown;
  std::size_t kept = 0;
  bool cut = false;
  float width = 0;  // of the text as shown

  std::string_view head() const { return shown.view().substr(0, kept); }
  std::string str() const { return std::string(head()) + (cut ? std::string(ellipsis) : std::string()); }
};

}  // namespace kv_ui::style
