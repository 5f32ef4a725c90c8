/*
 * Packs a folder's entries into a zip archive with one of several external tools, so tests can
 * read archives made in different ways. Each tool maps to a command whose file arguments zip_with
 * appends. The command runs with the folder as its working directory. ZipToolTest skips the bsdtar
 * case when bsdtar is not on PATH, and the name functions label the parameterised cases.
 */
#include "kv_test/zip_tools.hpp"

#include "kv_core/process.hpp"
#include "kv_test/files.hpp"

#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string_view>
#include <vector>

namespace kv_test {
namespace {

namespace fs = std::filesystem;

// Adds the named files and folders of the current folder, folders with all
// they hold, in name order.
constexpr const char* python_zip =
    "import os, sys, zipfile\n"
    "archive, method = sys.argv[1], getattr(zipfile, sys.argv[2])\n"
    "with zipfile.ZipFile(archive, 'w', method) as z:\n"
    "    for top in sys.argv[3:]:\n"
    "        z.write(top)\n"
    "        for root, folders, files in os.walk(top):\n"
    "            folders.sort()\n"
    "            for name in sorted(folders + files):\n"
    "                z.write(os.path.join(root, name))\n";

// Only the options and the archive are given here; zip_with appends the entry names. The two
// Python variants differ only in the zipfile compression constant they name.
kv_core::process::Command command_for(ZipTool tool, const fs::path& archive) {
  switch (tool) {
    case ZipTool::info_zip:
      return {"zip", {"-q", "-r", archive.string()}, {}, {}};
    case ZipTool::info_zip_descriptors:
      return {"zip", {"-q", "-r", "-fd", archive.string()}, {}, {}};
    case ZipTool::python_stored:
      return {python3, {"-c", python_zip, archive.string(), "ZIP_STORED"}, {}, {}};
    case ZipTool::python_deflated:
      return {python3, {"-c", python_zip, archive.string(), "ZIP_DEFLATED"}, {}, {}};
    case ZipTool::bsdtar:
      return {"bsdtar", {"--format", "zip", "-cf", archive.string()}, {}, {}};
  }
  // Reached only for values outside the listed cases, and it yields an empty command.
  return {};
}

// Splits PATH on ':' and skips empty entries; an unset PATH gives false. access with X_OK tests
// whether the file exists and can be run.
bool on_search_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
  return false;
}

}  // namespace

kv_core::Status zip_with(ZipTool tool, const fs::path& folder, const fs::path& archive) {
  std::error_code error;
  // An error creating the parent folder is ignored, and the tool's own failure then reports it.
  fs::create_directories(archive.parent_path(), error);
  // The archive path is made absolute because the working directory changes to the folder, and a
  // relative path would otherwise resolve inside it.
  kv_core::process::Command command = command_for(tool, fs::absolute(archive));
  command.cwd = folder;
  // Entries are passed as names relative to the folder, so paths in the archive start at the
  // folder's top.
  for (std::string& name : folder_names(folder)) command.args.push_back(std::move(name));
  const auto made = kv_core::process::run(command);
  if (!made) return kv_core::fail(command.program + " could not be started: " + made.error());
  // A non-zero exit is reported with stderr followed by stdout.
  if (!made->status.success()) return kv_core::fail(command.program + ": " + made->err + made->out);
  return {};
}

void ZipToolTest::SetUp() {
  // Only bsdtar is looked for; the other tools are run without a check.
  if (GetParam() == ZipTool::bsdtar && !on_search_path("bsdtar")) GTEST_SKIP() << "bsdtar is not installed";
}

std::string_view zip_tool_name(ZipTool tool) {
  switch (tool) {
    case ZipTool::info_zip: return "zip";
    case ZipTool::info_zip_descriptors: return "zip_with_descriptors";
    case ZipTool::python_stored: return "python_stored";
    case ZipTool::python_deflated: return "python_deflated";
    case ZipTool::bsdtar: return "bsdtar";
  }
  return {};
}

void PrintTo(ZipTool tool, std::ostream* os) { *os << zip_tool_name(tool); }

// The tool name becomes the test name suffix, for example "python_stored".
std::string zip_tool_test_name(const testing::TestParamInfo<ZipTool>& info) {
  return std::string(zip_tool_name(info.param));
}

}  // namespace kv_test
