#include "app/composition.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelvarn_launcher::app {
namespace {

TEST(Composition, AllowedOnlyForTypedTextOnAnOpenScreenOutsideThePassword) {
  for (int bits = 0; bits < 16; ++bits) {
    const FrameFocus focus{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
    EXPECT_EQ(allows_composition(focus), bits == 3) << "text entry, screen, keyboard, password: " << bits;
  }
}

TEST(Composition, TellsTheWindowOnlyWhatChanged) {
  constexpr FrameFocus nothing{};
  constexpr FrameFocus login{.text_entry = true, .screen_open = true};
  constexpr FrameFocus password{.text_entry = true, .screen_open = true, .password_focus = true};
  constexpr FrameFocus keyboard{.text_entry = true, .screen_open = true, .keyboard_shown = true};

  CompositionSwitch composition;
  std::vector<std::optional<bool>> told;
  for (const FrameFocus& frame : {nothing, login, login, password, keyboard, login, nothing, nothing})
    told.push_back(composition.update(frame));

  const std::vector<std::optional<bool>> expected{std::nullopt, true,  std::nullopt, false,
                                                  std::nullopt, true,  false,        std::nullopt};
  EXPECT_EQ(told, expected);
  EXPECT_FALSE(composition.allowed());
}

}  // namespace
}  // namespace kelvarn_launcher::app
