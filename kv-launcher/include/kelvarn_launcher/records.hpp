#pragma once

// The small JSON records the launcher exchanges with the account service and
// keeps in its data folder.

#include "kv_core/result.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvarn_launcher::model {

// The newest release of the game for one platform.
struct Release {
  std::string version;
  std::string file;    // the archive's file name; its ending picks the unpack tool
  std::uint64_t size = 0;
  std::string sha256;  // hexadecimal, either case
  std::string run;     // the game's program inside the archive; empty when the service left it out

  bool operator==(const Release&) const = default;
};

struct Account {
  std::string username;
  std::string email;

  bool operator==(const Account&) const = default;
};

// The answer to a successful sign-in.
struct Welcome {
  std::string token;
  Account account;

  bool operator==(const Welcome&) const = default;
};

// The service's answer to a request it refuses: a sentence for the player.
struct Complaint {
  std::string error;

  bool operator==(const Complaint&) const = default;
};

// What session.json keeps between runs.
struct Saved {
  std::string token;
  Account account;

  bool operator==(const Saved&) const = default;
};

// What installed.json records about the installed release.
struct Installed {
  std::string version;
  std::string sha256;
  std::string program;  // relative to the launcher's data folder, "/" between components

  bool operator==(const Installed&) const = default;
};

// Reads one record from a whole JSON text. Keys may come in any order and
// unknown keys are skipped; a missing or repeated field, a value of the wrong
// type or a size that is not a whole number in 0..2^64-1 is an error, whose
// text says what is wrong and where. Defined for the six records above.
template <class Record>
kv_core::Result<Record> read(std::string_view text);

// One line, no spaces, no line break at the end: {"token":"…","account":{"username":"…","email":"…"}}.
std::string compact(const Account& account);
std::string compact(const Saved& saved);

// One key per line, indented by two spaces, no line break after the closing
// brace. Fails with the writer's text when a value is not valid UTF-8.
kv_core::Result<std::string> pretty(const Installed& installed);

}  // namespace kelvarn_launcher::model
