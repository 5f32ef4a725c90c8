#pragma once

// SHA-256 (FIPS 180-4) digests, written as 64 lower-case hexadecimal digits.

#include "kv_core/result.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kv_core::sha256 {

class Hasher {
 public:
  Hasher();
  ~Hasher();
  Hasher(Hasher&&) noexcept;
  Hasher& operator=(Hasher&&) noexcept;

  void update(std::string_view bytes);
  // The digest of everything given so far, in hexadecimal; the hasher is then spent.
  std::string finish_hex();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

std::string hex_of(std::string_view bytes);

// Streams the file in large blocks; after each block `on_read`, when given,
// is told how many bytes have been read so far. The error is the system's text.
Result<std::string> hex_of_file(const std::filesystem::path& path,
                                const std::function<void(std::uint64_t)>& on_read = {});

}  // namespace kv_core::sha256
