/*
 * Implements the wait helper that tests use until queued asynchronous results reach the model.
 */
#include "model_support.hpp"

#include <thread>

namespace kelvarn_launcher::model {

// Polls before each check, so a result that is already queued is seen at once; the deadline is
// tested after the check, so a condition that holds on the final poll still counts; rounds are 5
// ms apart.
bool settle(Model& model, const std::function<bool(const Model&)>& done, std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  for (;;) {
    model.poll();
    if (done(model)) return true;
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace kelvarn_launcher::model
