#pragma once

// Finding the data files of one kind in a folder tree, in an order that is the
// same on every machine, so ids handed out in load order are stable.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kv_core::assets {

// Every file under `folder` (sub-folders included, links followed, each folder
// visited once) whose extension is `extension` (without the dot, matched case
// for case). Sorted by file name byte for byte, then by the whole path
// component by component: b/apple.toml comes before a/pear.toml. A folder that
// cannot be read adds nothing; this never fails.
std::vector<std::filesystem::path> files_with_ext(const std::filesystem::path& folder, std::string_view extension);

// The file name without its last extension ("archive.tar" for
// "archive.tar.gz"); empty when the path has no file name or the name is not
// valid UTF-8.
std::string stem(const std::filesystem::path& path);

}  // namespace kv_core::assets
