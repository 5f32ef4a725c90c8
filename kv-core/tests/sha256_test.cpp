/*
 * Tests the SHA-256 helpers in three ways. Whole strings go through hex_of and are checked against
 * standard digests. A file goes through hex_of_file, which reads it in blocks and reports progress
 * through a callback. The incremental Hasher is fed a string in pieces, and all three routes must
 * agree on the digest.
 */
#include "kv_core/sha256.hpp"

#include "kv_test/files.hpp"
#include "kv_test/temp_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace sha256 = kv_core::sha256;

// The examples of FIPS 180-4 and the long message of its test vectors.
TEST(Sha256, StandardVectors) {
  EXPECT_EQ(sha256::hex_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256::hex_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(sha256::hex_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(sha256::hex_of(std::string(1000000, 'a')),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(Sha256, FileInBlocksMatchesWhole) {
  kv_test::TempDir dir;
  std::string bytes;
  // Each byte is i times 7, wrapped to a char, so the content is not uniform. Three million bytes
  // make hex_of_file read the file as more than one block.
  for (int i = 0; i < 3'000'000; ++i) bytes += static_cast<char>(i * 7);
  kv_test::write_file(dir / "blob", bytes);
  std::vector<std::uint64_t> totals;
  // The callback receives the running total of bytes read, so the totals never go down and the
  // last one equals the file size.
  auto digest = sha256::hex_of_file(dir / "blob", [&](std::uint64_t read) { totals.push_back(read); });
  ASSERT_TRUE(digest);
  EXPECT_EQ(*digest, sha256::hex_of(bytes));
  ASSERT_GE(totals.size(), 2u) << "told after each block, not only at the end";
  EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
  EXPECT_EQ(totals.back(), bytes.size());

  sha256::Hasher pieces;
  // The split after byte 5 falls inside the first 64-byte block, so the hasher must carry a
  // partial block between update calls.
  pieces.update(std::string_view(bytes).substr(0, 5));
  pieces.update(std::string_view(bytes).substr(5));
  EXPECT_EQ(pieces.finish_hex(), *digest);
}

TEST(Sha256, MissingFileIsAnError) {
  auto digest = sha256::hex_of_file("/nonexistent/file");
  ASSERT_FALSE(digest);
  // The error text is only the system's message, without the path.
  EXPECT_EQ(digest.error(), "No such file or directory");
}

}  // namespace
