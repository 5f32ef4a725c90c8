#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv_test {

// Writes bytes to a file, making its folders first.
void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

// The names of everything in a folder, hidden ones too, sorted; none when
// the folder does not exist.
std::vector<std::string> folder_names(const std::filesystem::path& folder);

// A path under the source tree, such as "tests/fixtures/account_service.py".
std::filesystem::path source_path(std::string_view relative);

// A path in the build folder of the running test program, where its package's
// programs are built too: tests find them here rather than by a path compiled
// in, so the test code is the same in every build.
std::filesystem::path beside_test_program(std::string_view name);

// The system's Python, the one scripts/install-deps.sh installs. The first
// python3 on PATH may be a version manager's shell shim, which runs a dozen
// processes before Python starts: a heavy price for tests that start many.
inline constexpr const char* python3 = "/usr/bin/python3";

}  // namespace kv_test
