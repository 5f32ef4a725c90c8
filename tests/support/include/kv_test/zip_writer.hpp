#pragma once

// Builds zip archives for tests, so archive fixtures are made at test time.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_test {

struct ZipEntry {
  std::string name{};  // as given: folders end in "/", any bytes are allowed
  std::string data{};  // the contents before compression
  // 0 stores the data and 8 deflates it; any other method number is recorded
  // with the data stored unchanged.
  std::uint16_t method = 8;
  // Sizes and CRC follow the data in a descriptor; the local header holds zeros.
  bool data_descriptor = false;
  // The CRC to record, when not the data's own.
  std::optional<std::uint32_t> crc{};
  // The extra field bytes of the local header and of the central directory
  // header, written as given. Real tools give the two different lengths.
  std::string local_extra{};
  std::string central_extra{};
};

// A whole archive: each entry's local header and data, the central directory
// and the end record carrying `comment`.
std::string zip_archive(const std::vector<ZipEntry>& entries, std::string_view comment = {});

}  // namespace kv_test
