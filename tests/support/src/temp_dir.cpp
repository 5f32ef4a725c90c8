/*
 * Creates a uniquely named folder under the system temp directory with mkdtemp, and on destruction
 * restores owner permissions and removes the folder with all it holds, ignoring any errors.
 */
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kv_test {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kv-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of pattern's own buffer, so path_ gets the real name; on failure
  // path_ keeps the template.
  if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave folders without write permission behind.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kv_test
