#pragma once

// The loopback account service of tests/fixtures/account_service.py, run for
// one test: it answers on 127.0.0.1 at a port of its own and is stopped when
// the object goes. What it serves and how is given by a scenario, a JSON text
// described at the top of that script.

#include "kv_core/process.hpp"
#include "kv_test/temp_dir.hpp"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv_test {

// One request as the service logged it.
struct ServiceRequest {
  std::string method;
  std::string path;
  std::string query;
  std::map<std::string, std::string> headers;  // Authorization holds only its scheme
  std::uint64_t body_length = 0;
  int status = 0;
  std::uint64_t sent = 0;  // body bytes the service set out to send (fewer when it cuts the connection)
};

class AccountService {
 public:
  // Starts the service; a service that does not come up fails the test.
  explicit AccountService(std::string_view scenario);
  ~AccountService();
  AccountService(const AccountService&) = delete;
  AccountService& operator=(const AccountService&) = delete;

  // Changes what the service does from its next request on.
  void set_scenario(std::string_view scenario);

  // "http://127.0.0.1:<port>", without a final "/".
  const std::string& url() const { return url_; }
  // Relative file names in a scenario are taken from this folder.
  const std::filesystem::path& folder() const { return dir_.path(); }
  // Every request so far, in the order they were answered.
  std::vector<ServiceRequest> requests() const;

 private:
  TempDir dir_;
  std::optional<kv_core::process::Child> process_;
  std::string url_;
};

}  // namespace kv_test
