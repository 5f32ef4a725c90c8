#pragma once

// Zip archives made at test time by the programs players pack with, run the
// way they usually are: the readers then meet the extra fields, data
// descriptors and entry orders those write, which no hand-made fixture shows.

#include "kv_core/result.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace kv_test {

enum class ZipTool {
  info_zip,              // zip -r: local extra fields longer than the central ones
  info_zip_descriptors,  // zip -r -fd: sizes in data descriptors, as when streaming
  python_stored,         // Python's zipfile, ZIP_STORED
  python_deflated,       // Python's zipfile, ZIP_DEFLATED
  bsdtar,                // bsdtar --format zip (libarchive)
};

inline constexpr std::array zip_tools{ZipTool::info_zip, ZipTool::info_zip_descriptors, ZipTool::python_stored,
                                      ZipTool::python_deflated, ZipTool::bsdtar};

// Short names, such as "zip_with_descriptors", that serve as test names.
std::string_view zip_tool_name(ZipTool tool);
void PrintTo(ZipTool tool, std::ostream* os);

// Archives every file and folder in `folder` into `archive` (a new file, its
// folder made when missing), each entry named by its path below `folder`.
// Fails with the tool's own words.
kv_core::Status zip_with(ZipTool tool, const std::filesystem::path& folder, const std::filesystem::path& archive);

// A test run once with each tool. bsdtar alone may be missing: its cases are
// then skipped; a missing zip or Python fails.
class ZipToolTest : public testing::TestWithParam<ZipTool> {
 protected:
  void SetUp() override;
};

// The tool's name as the test name, for INSTANTIATE_TEST_SUITE_P.
std::string zip_tool_test_name(const testing::TestParamInfo<ZipTool>& info);

}  // namespace kv_test
