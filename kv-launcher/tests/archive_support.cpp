/*
 * Builds test archives from a Tree. make_tree lays the entries out on disk, and tar_gz packs them
 * with the system tar inside a throwaway folder and returns the archive's bytes. random_bytes
 * gives fixed filler.
 */
#include "archive_support.hpp"

#include "kv_core/process.hpp"
#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <random>

namespace kelvarn_launcher {

namespace fs = std::filesystem;

std::string random_bytes(std::size_t count) {
  // Seed 7 fixes the sequence. Each byte keeps the low eight bits of one draw.
  std::mt19937 random(7);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  return bytes;
}

void make_tree(const fs::path& root, const Tree& tree) {
  fs::create_directories(root);
  for (const auto& [name, contents] : tree) {
    const fs::path path = root / name;
    // Parents are made for every entry, so a Tree need not list a folder before its files.
    fs::create_directories(path.parent_path());
    if (name.ends_with('/')) {
      fs::create_directories(path);
    } else if (contents.starts_with("->")) {
      fs::create_symlink(contents.substr(2), path);
    } else {
      kv_test::write_file(path, contents);
      // Scripts get mode 0755 so that the unpacked game script can be run.
      if (contents.starts_with("#!")) fs::permissions(path, fs::perms(0755));
    }
  }
}

std::string tar_gz(const Tree& tree) {
  kv_test::TempDir temp;
  make_tree(temp / "tree", tree);
  auto packed = kv_core::process::run(
      {"tar", {"-czf", (temp / "archive.tar.gz").string(), "-C", (temp / "tree").string(), "."}, {}, {}});
  // A packing failure is recorded as a test failure, and the function still returns whatever file
  // exists.
  if (!packed || !packed->status.success()) ADD_FAILURE() << "tar could not pack the tree";
  return kv_test::read_file(temp / "archive.tar.gz");
}

}  // namespace kelvarn_launcher
