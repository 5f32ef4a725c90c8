#pragma once

// Watches a shared counter from a thread of its own, for tests of progress
// that a job reports while it runs.

#include <atomic>
#include <cstdint>
#include <set>
#include <thread>

namespace kv_test {

class Sampler {
 public:
  // Starts reading the counter every 20 ms.
  explicit Sampler(const std::atomic<std::uint64_t>& counter);
  ~Sampler();
  Sampler(const Sampler&) = delete;
  Sampler& operator=(const Sampler&) = delete;

  // Stops reading and gives every distinct value seen.
  std::set<std::uint64_t> stop();

 private:
  const std::atomic<std::uint64_t>& counter_;
  std::atomic<bool> done_{false};
  std::set<std::uint64_t> seen_;
  std::thread thread_;
};

}  // namespace kv_test
