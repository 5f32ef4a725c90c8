#pragma once

// How often the launcher's window redraws: about 30 frames a second while a
// job the player waits for moves its progress bar, 4 otherwise.

#include "kelvarn_launcher/messages.hpp"

#include <chrono>

namespace kelvarn_launcher::app {

using Clock = std::chrono::steady_clock;

inline constexpr Clock::duration busy_frame_interval = std::chrono::milliseconds(33);
inline constexpr Clock::duration idle_frame_interval = std::chrono::milliseconds(250);

struct Pace {
  bool redraw = false;           // draw a frame now
  Clock::time_point next_frame;  // when the loop wakes next, unless an event comes first
};

// The pace at `now` for a window whose next frame is due at `next_frame`.
Pace pace(model::Stage stage, Clock::time_point now, Clock::time_point next_frame);

}  // namespace kelvarn_launcher::app
