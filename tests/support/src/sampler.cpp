/*
 * Records each distinct value of an atomic counter, read every 20 ms on a background thread, until
 * stop joins the thread; the destructor also calls stop.
 */
#include "kv_test/sampler.hpp"

#include <chrono>

namespace kv_test {

Sampler::Sampler(const std::atomic<std::uint64_t>& counter) : counter_(counter) {
  thread_ = std::thread([this] {
    while (!done_) {
      seen_.insert(counter_.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

Sampler::~Sampler() { stop(); }

std::set<std::uint64_t> Sampler::stop() {
  done_ = true;
  if (thread_.joinable()) thread_.join();
  return seen_;
}

}  // namespace kv_test
