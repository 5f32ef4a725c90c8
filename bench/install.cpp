// Installing a release, each stage beside what it wraps, in one run: the
// SHA-256 of a 256 MiB file against OpenSSL's one-shot digest of the same
// bytes in memory, the download of a 64 MiB release archive from a loopback
// web server against plain `curl -o`, and the install (unpack, find the
// game, put it in place, record it) against `tar -xzf` into a fresh folder.

#include "kelvarn_launcher/install.hpp"
#include "kelvarn_launcher/net.hpp"
#include "kv_core/file.hpp"
#include "kv_core/process.hpp"
#include "kv_core/sha256.hpp"
#include "kv_test/files.hpp"

#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace kelvarn_launcher;

// 256 × 2^20 = 268,435,456 bytes.
constexpr std::uint64_t big_size = 256ull << 20;
constexpr std::uint64_t archive_payload = 64ull << 20;

void write_noise(const fs::path& path, std::uint64_t size) {
  // A fixed seed writes the same bytes every run; random words barely compress, so the archive
  // stays near its payload's size.
  std::mt19937_64 random(5);
  // 2^17 words of 8 bytes: 1 MiB a block.
  std::vector<std::uint64_t> block(1 << 17);
  std::ofstream out(path, std::ios::binary);
  for (std::uint64_t written = 0; written < size; written += block.size() * 8) {
    for (auto& word : block) word = random();
    // The last write is cut to what remains, so a size that is not a multiple of 1 MiB comes out
    // exact: 1.5 MiB writes 1 MiB, then 0.5 MiB.
    out.write(reinterpret_cast<const char*>(block.data()),
              static_cast<std::streamsize>(std::min<std::uint64_t>(block.size() * 8, size - written)));
  }
}

bool succeeds(const kv_core::process::Command& command) {
  // A command that cannot start counts as failing, the same as one that exits non-zero.
  auto output = kv_core::process::run(command);
  return output && output->status.success();
}

// The files every benchmark here reads, made once, and a web server that
// hands out the release archive the way the account service does.
struct Workspace {
  Workspace() {
    char name[] = "/tmp/kv-bench-install-XXXXXX";
    dir = ::mkdtemp(name);
    big = dir / "big.bin";
    write_noise(big, big_size);

    const fs::path tree = dir / "tree/kelvarn-1.0";
    fs::create_directories(tree);
    std::ofstream(tree / "kelvarn") << "#!/bin/sh\n";
    write_noise(tree / "assets.bin", archive_payload);
    const fs::path served = dir / "www/api/launcher/download";
    fs::create_directories(served.parent_path());
    // Packs the tree's contents under "." straight into the path the server hands out as
    // /api/launcher/download, the URL both download benchmarks fetch.
    if (!succeeds({"tar", {"-czf", served.string(), "-C", (dir / "tree").string(), "."}, {}, {}})) std::abort();
    archive = dir / "release.part";
    // The verify and unpack benchmarks read this copy, outside the served folder.
    fs::copy_file(served, archive);
    // The record takes the archive's real size and hex SHA-256, so it matches the bytes that
    // download and install_game are given.
    release = {"1.0", "kelvarn-linux.tar.gz", fs::file_size(archive), *kv_core::sha256::hex_of_file(archive), ""};

    auto started = kv_core::process::Child::spawn(
        {"sh",
         {"-c", fmt::format("exec {} -u -m http.server 0 --bind 127.0.0.1 >\"$0\" 2>/dev/null", kv_test::python3),
          (dir / "port").string()},
         dir / "www", {}});
    if (!started) std::abort();
    server.emplace(std::move(*started));
    // Polls every 20 ms, at most 500 times (10 s); the word after "port" in the banner is the port
    // number.
    for (int i = 0; i < 500 && base.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      std::ifstream banner(dir / "port");
      std::string word;
      while (banner >> word)
        if (word == "port" && banner >> word) base = "http://127.0.0.1:" + word;
    }
    if (base.empty()) std::abort();
  }
  ~Workspace() {
    // The server is stopped and reaped before the folder it serves is removed.
    server->kill();
    server->wait();
    fs::remove_all(dir);
  }

  fs::path dir, big, archive;
  model::Release release;
  std::optional<kv_core::process::Child> server;
  std::string base;
};

Workspace& workspace() {
  // Made on first use, so the 256 MiB file, archive and server are built once per process and torn
  // down at exit.
  static Workspace instance;
  return instance;
}

void FileSha256(benchmark::State& state) {
  const fs::path& big = workspace().big;
  std::atomic<std::uint64_t> progress{0};
  for (auto _ : state) benchmark::DoNotOptimize(install::file_sha256(big, progress));
  // Counting bytes makes the framework report throughput, comparable with the in-memory digest.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * big_size));
}
BENCHMARK(FileSha256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The limit: no reading at all, the bytes already in memory.
void OpenSslSha256InMemory(benchmark::State& state) {
  // The read happens before the loop, so only hashing is timed.
  const std::string bytes = kv_core::file::read(workspace().big).value();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  for (auto _ : state) {
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    benchmark::DoNotOptimize(digest);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * big_size));
}
BENCHMARK(OpenSslSha256InMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void InstallDownload(benchmark::State& state) {
  Workspace& w = workspace();
  const fs::path part = w.dir / "downloads/fresh.part";
  fs::create_directories(part.parent_path());
  std::atomic<std::uint64_t> progress{0};
  std::atomic<bool> cancel{false};
  for (auto _ : state) {
    // Each download starts with no earlier file at the target.
    fs::remove(part);
    if (!net::download(w.base, "bench", net::platform, part, w.release.size, progress, cancel)) state.SkipWithError("download failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.release.size));
}
// Real time, since the download's time is spent waiting on the server process, not on this
// thread's CPU.
BENCHMARK(InstallDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void CurlDownload(benchmark::State& state) {
  Workspace& w = workspace();
  const fs::path part = w.dir / "downloads/plain.part";
  fs::create_directories(part.parent_path());
  const kv_core::process::Command curl{
      "curl", {"-q", "--silent", "--output", part.string(), w.base + "/api/launcher/download"}, {}, {}};
  for (auto _ : state) {
    fs::remove(part);
    if (!succeeds(curl)) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.release.size));
}
BENCHMARK(CurlDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

void InstallVerify(benchmark::State& state) {
  Workspace& w = workspace();
  std::atomic<std::uint64_t> progress{0};
  // The same hash as FileSha256, over the archive that the install is given.
  for (auto _ : state) benchmark::DoNotOptimize(install::file_sha256(w.archive, progress));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.release.size));
}
BENCHMARK(InstallVerify)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each install is a first one: the folder of the one before goes untimed.
void InstallUnpack(benchmark::State& state) {
  Workspace& w = workspace();
  for (auto _ : state) {
    // The removal is left out of the time; only install_game is timed.
    state.PauseTiming();
    fs::remove_all(w.dir / "data");
    state.ResumeTiming();
    if (!install::install_game(w.dir / "data", w.archive, w.release)) state.SkipWithError("install failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.release.size));
}
BENCHMARK(InstallUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

void TarUnpack(benchmark::State& state) {
  Workspace& w = workspace();
  const fs::path fresh = w.dir / "plain";
  const kv_core::process::Command tar{"tar", {"-xzf", w.archive.string(), "-C", fresh.string()}, {}, {}};
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(fresh);
    // tar -C needs an existing folder, so it is made again after removal, untimed.
    fs::create_directories(fresh);
    state.ResumeTiming();
    // The unpack runs in a child process, which only real time counts.
    if (!succeeds(tar)) state.SkipWithError("tar failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * w.release.size));
}
BENCHMARK(TarUnpack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
