/*
 * Runs the Python account service as a child process and talks to it only through files in this
 * object's temporary folder: a scenario file it is given the path of, a port file whose appearance
 * the constructor waits for, and a log of one JSON object per line. The constructor writes the
 * scenario before spawning, so the file already exists when the script starts. It then polls for
 * the port file to build the URL. requests() re-reads and re-parses the whole log on each call, so
 * it sees requests answered up to that moment.
 */
#include "kv_test/account_service.hpp"

#include "kv_test/files.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <sstream>
#include <thread>

namespace kv_test {
namespace {

constexpr std::string_view scenario_name = "scenario.json";
constexpr std::string_view port_name = "port";
constexpr std::string_view log_name = "requests.jsonl";

}  // namespace

AccountService::AccountService(std::string_view scenario) {
  set_scenario(scenario);
  auto started = kv_core::process::Child::spawn(
      {kv_test::python3,
       {source_path("tests/fixtures/account_service.py").string(), (dir_ / scenario_name).string(),
        (dir_ / port_name).string(), (dir_ / log_name).string()},
       {},
       {}});
  if (!started) {
    ADD_FAILURE() << "the account service could not be started: " << started.error();
    return;
  }
  process_ = std::move(*started);

  // Polls every 10 ms for up to 20 s. A value from try_wait is taken as the child having ended,
  // which stops the wait at once instead of running out the full 20 s.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(dir_ / port_name)) {
    if (process_->try_wait() || std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the account service did not come up";
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Both failure paths return before this line, so url_ stays empty when the service did not
  // start.
  url_ = "http://127.0.0.1:" + read_file(dir_ / port_name);
}

AccountService::~AccountService() {
  // With no child spawned there is nothing to stop.
  if (!process_) return;
  process_->kill();
  process_->wait();
}

void AccountService::set_scenario(std::string_view scenario) {
  // Whole or not at all: the service reads the file for every request.
  write_file(dir_ / "scenario.new", scenario);
  // The rename happens within one folder, so it replaces scenario.json in one step; a reader sees
  // either the old text or the new, never a partial file.
  std::filesystem::rename(dir_ / "scenario.new", dir_ / scenario_name);
}

std::vector<ServiceRequest> AccountService::requests() const {
  std::vector<ServiceRequest> requests;
  if (!std::filesystem::exists(dir_ / log_name)) return requests;
  std::istringstream log(read_file(dir_ / log_name));
  for (std::string line; std::getline(log, line);) {
    // Parsing with exceptions off gives a discarded value instead of throwing. A bad line fails
    // the test but is skipped, so the lines after it are still read.
    const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
    if (!entry.is_object()) {
      ADD_FAILURE() << "odd line in the service's log: " << line;
      continue;
    }
    ServiceRequest& request = requests.emplace_back();
    // value() falls back to the given default for a missing key, so an entry without, say, "sent"
    // reads as 0.
    request.method = entry.value("method", "");
    request.path = entry.value("path", "");
    request.query = entry.value("query", "");
    request.headers = entry.value("headers", std::map<std::string, std::string>{});
    request.body_length = entry.value("body_length", std::uint64_t{0});
    request.status = entry.value("status", 0);
    request.sent = entry.value("sent", std::uint64_t{0});
  }
  return requests;
}

}  // namespace kv_test
