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

}  // namespace kv_test
