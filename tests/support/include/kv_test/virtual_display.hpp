#pragma once

// An X server of our own (Xvfb) for tests that open windows, so they run
// without a display and side by side with other tests.

#include "kv_test/scoped_env.hpp"

#include <string>

namespace kv_test {

class VirtualDisplay {
 public:
  // Starts Xvfb with a screen of `screen` ("WIDTHxHEIGHTxDEPTH") and points
  // DISPLAY at it; failures are test failures.
  explicit VirtualDisplay(std::string screen = "320x240x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool running() const { return pid_ > 0 && !name_.empty(); }

 private:
  int pid_ = -1;
  std::string name_;
  ScopedEnv env_;
};

}  // namespace kv_test
