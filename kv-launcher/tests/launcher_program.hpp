#pragma once

// The launcher program the tests run: the one built beside them.

#include "kv_test/files.hpp"

#include <string>

namespace kelvarn_launcher {

inline std::string launcher_program() { return kv_test::beside_test_program("kelvarn-launcher").string(); }

}  // namespace kelvarn_launcher
