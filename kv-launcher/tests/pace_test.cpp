/*
 * Checks pace, which takes a stage, the current time and the time the next frame is due, and
 * returns whether to redraw and when the next frame falls. Before the due time there is no redraw
 * and the due time is kept. At or after it, the next frame is now plus an interval set by the
 * stage: 250 ms for Idle and Playing, and 33 ms for the busy stages.
 */
#include "app/pace.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace kelvarn_launcher::app {
namespace {

using namespace std::chrono_literals;
using model::Stage;

struct PaceCase {
  Stage stage;
  Clock::duration now;       // after the instant the next frame is due
  bool redraw;
  Clock::duration interval;  // from now to the next frame, when a redraw is asked
  friend void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << "stage " << int(c.stage) << " at " << std::chrono::nanoseconds(c.now).count() << " ns";
  }
};

class Pacing : public testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, RedrawsWhenDueThenWaitsTheStagesInterval) {
  // Placing the due time one hour after the clock's epoch keeps the negative offsets valid time
  // points.
  const Clock::time_point due = Clock::time_point{} + 1h;
  const Pace got = pace(GetParam().stage, due + GetParam().now, due);
  EXPECT_EQ(got.redraw, GetParam().redraw);
  // For example, Playing at due + 7 ms redraws and sets the next frame to due + 257 ms.
  EXPECT_EQ(got.next_frame, GetParam().redraw ? due + GetParam().now + GetParam().interval : due);
}

INSTANTIATE_TEST_SUITE_P(Window, Pacing,
                         testing::Values(PaceCase{Stage::Idle, -1ms, false, {}},
                                         PaceCase{Stage::Downloading, -1ns, false, {}},
                                         PaceCase{Stage::Idle, 0ms, true, 250ms},
                                         PaceCase{Stage::Playing, 7ms, true, 250ms},
                                         PaceCase{Stage::SigningIn, 0ms, true, 33ms},
                                         PaceCase{Stage::Checking, 1ms, true, 33ms},
                                         PaceCase{Stage::Downloading, 5s, true, 33ms},
                                         PaceCase{Stage::Verifying, 0ms, true, 33ms},
                                         PaceCase{Stage::Unpacking, 40ms, true, 33ms}));

}  // namespace
}  // namespace kelvarn_launcher::app
