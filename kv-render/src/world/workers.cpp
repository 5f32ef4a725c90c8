#include "kv_render/world/workers.hpp"

#include "kv_core/log.hpp"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>

namespace kv_render::world::workers {

namespace {

constexpr kv_core::log::Logger logger{"kv_render::world::workers"};

}  // namespace

std::optional<unsigned> Options::reported_hardware_threads() {
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? std::nullopt : std::optional(count);
}

kv_core::Result<std::thread> Options::start_named_thread(const std::string& name, std::function<void()> body) {
  try {
    std::thread thread(std::move(body));
    // Names longer than 15 bytes are refused; ours are shorter.
    pthread_setname_np(thread.native_handle(), name.c_str());
    return thread;
  } catch (const std::system_error& error) {
    return kv_core::fail(std::string(error.what()));
  }
}

mesh::Mesh Options::mesh_section(const mesh::Mesher& mesher, const mesh::snapshot::Snapshot& snapshot,
                                 bool smooth_light) {
  return mesher.mesh(snapshot, smooth_light);
}

std::uint32_t planned_threads(std::optional<unsigned> hardware_threads) {
  if (!hardware_threads || *hardware_threads < 4) return 1;
  return std::min(*hardware_threads - 3, 5u);
}

// The queues and the threads. The threads use it through a plain pointer:
// the pool joins them before it goes.
struct Workers::Pool {
  Pool(std::shared_ptr<const mesh::Mesher> mesher, MeshCall mesh) : mesher(std::move(mesher)), mesh(std::move(mesh)) {}

  ~Pool() {
    {
      std::lock_guard lock(jobs_mutex);
      closed = true;
    }
    job_ready.notify_all();
    for (std::thread& thread : threads) thread.join();
  }

  // A thread's life: take the oldest job, mesh it outside the lock, send it
  // back; until the queue closes.
  void run() {
    for (;;) {
      std::unique_ptr<Work> work;
      {
        std::unique_lock lock(jobs_mutex);
        job_ready.wait(lock, [&] { return closed || !jobs.empty(); });
        if (closed) return;
        work = std::move(jobs.front());
        jobs.pop_front();
      }
      Meshed meshed{mesh_one(*work), work->job, work->snapshot.position};
      work.reset();
      std::lock_guard lock(results_mutex);
      results.push_back(std::move(meshed));
    }
  }

  // A job that fails comes back empty, so that the owner's count of jobs in
  // flight still goes down; its section stays undrawn until dirtied again.
  mesh::Mesh mesh_one(const Work& work) const {
    try {
      return mesh(*mesher, work.snapshot, work.smooth_light);
    } catch (const std::exception& error) {
      logger.warn("meshing section ({}, {}, {}) failed: {}", work.snapshot.position.x, work.snapshot.position.y,
                  work.snapshot.position.z, error.what());
    } catch (...) {
      logger.warn("meshing section ({}, {}, {}) failed", work.snapshot.position.x, work.snapshot.position.y,
                  work.snapshot.position.z);
    }
    return {};
  }

  const std::shared_ptr<const mesh::Mesher> mesher;
  const MeshCall mesh;

  std::mutex jobs_mutex;
  std::condition_variable job_ready;
  // Boxed: a snapshot is some 18 KB, which the lock need not wait to copy.
  std::deque<std::unique_ptr<Work>> jobs;
  bool closed = false;

  std::mutex results_mutex;
  std::deque<Meshed> results;

  std::vector<std::thread> threads;  // those that started
};

Workers::Workers(std::shared_ptr<const mesh::Mesher> mesher, Options options)
    : thread_count_(planned_threads(options.hardware_threads)),
      pool_(std::make_unique<Pool>(std::move(mesher), std::move(options.mesh))) {
  for (std::uint32_t i = 0; i < thread_count_; ++i) {
    auto started = options.start(fmt::format("mesher {}", i), [pool = pool_.get()] { pool->run(); });
    if (!started) {
      logger.warn("could not start a meshing thread: {}", started.error());
      continue;
    }
    pool_->threads.push_back(std::move(*started));
  }
}

Workers::~Workers() = default;
Workers::Workers(Workers&&) noexcept = default;
Workers& Workers::operator=(Workers&&) noexcept = default;

bool Workers::submit(Work work) {
  if (pool_->threads.empty()) return false;
  auto boxed = std::make_unique<Work>(std::move(work));
  {
    std::lock_guard lock(pool_->jobs_mutex);
    pool_->jobs.push_back(std::move(boxed));
  }
  pool_->job_ready.notify_one();
  return true;
}

std::optional<Meshed> Workers::try_receive() {
  std::lock_guard lock(pool_->results_mutex);
  if (pool_->results.empty()) return std::nullopt;
  Meshed meshed = std::move(pool_->results.front());
  pool_->results.pop_front();
  return meshed;
}

}  // namespace kv_render::world::workers
