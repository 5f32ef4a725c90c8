#pragma once

// The time of day by the calendar, as the menus read it through their Ui (the
// frame clock of the view only measures time passing). A test sets it.

#include <compare>
#include <cstdint>
#include <functional>

namespace kv_ui {

struct WallTime {
  std::int64_t seconds = 0;      // since 1970; negative before
  std::uint32_t nanoseconds = 0;  // 0 to 999999999, added to the seconds

  friend auto operator<=>(const WallTime&, const WallTime&) = default;
};

using WallClock = std::function<WallTime()>;

// The system's clock.
WallTime system_wall_time();

}  // namespace kv_ui
