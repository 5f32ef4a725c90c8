#pragma once

// The self-test: the real launcher without a window, driven like a user
// through signing in (a wrong password first), the packs, installing or
// updating and playing, against the service the environment names. It saves
// a PNG of the screen after each step and prints one state line per picture.

#include "kv_core/result.hpp"

#include <filesystem>

namespace kelvarn_launcher::selftest {

// Reads FM_TEST_LOGIN, FM_TEST_PASSWORD and FM_TEST_PACK and writes its
// pictures into `folder`, which it creates. Fails with the first step's
// failure text.
kv_core::Status run(const std::filesystem::path& folder);

}  // namespace kelvarn_launcher::selftest
