/*
 * Picks whether a frame is drawn now and when the next one is due.
 */
#include "app/pace.hpp"

namespace kelvarn_launcher::app {

Pace pace(model::Stage stage, Clock::time_point now, Clock::time_point next_frame) {
  // An early wake keeps the old due time, so events alone never bring frames forward.
  if (now < next_frame) return {false, next_frame};
  return {true, now + (model::is_busy(stage) ? busy_frame_interval : idle_frame_interval)};
}

}  // namespace kelvarn_launcher::app
