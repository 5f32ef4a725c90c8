/*
 * Tests the meshing worker pool, which meshes section snapshots on background threads. They check
 * how many threads it plans from the hardware count, how it names and starts them through a
 * replaceable starter, and how it copes when starts fail. They also check that each submitted job
 * comes back once with its section, that a mesher that throws yields an empty mesh and one log
 * record, and that destroying the pool waits only for the jobs already running. The fixture fills
 * one surface section and builds options whose starter records every name and can refuse chosen
 * ones; the tests submit jobs, then poll try_receive through receive.
 */
#include "kv_render/world/workers.hpp"

#include "kv_core/log.hpp"
#include "kv_core/registry.hpp"
#include "kv_test/mesh_world.hpp"
#include "world_fixture.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

using kv_core::math::BlockPos;
using kv_render::mesh::Mesh;
using kv_render::mesh::Mesher;
using kv_render::mesh::snapshot::Snapshot;
using kv_render::world::workers::Meshed;
using kv_render::world::workers::Options;
using kv_render::world::workers::planned_threads;
using kv_render::world::workers::Workers;
using kv_render_test::eventually;

// Drains every result that is ready on each try and stops once at least `count` have arrived; the
// vector is returned whatever eventually concluded, so callers check its size.
std::vector<Meshed> receive(Workers& workers, std::size_t count) {
  std::vector<Meshed> results;
  eventually([&] {
    while (auto meshed = workers.try_receive()) results.push_back(std::move(*meshed));
    return results.size() >= count;
  });
  return results;
}

std::string thread_name() {
  // Thread names are limited to 16 bytes with the terminator, and zeroing gives an empty name if
  // the call fails.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

class WorkersTest : public testing::Test {
 protected:
  WorkersTest() { kv_test::fill_section(world, {0, 4, 0}, kv_test::surface(*registry)); }

  // The surface section, placed at `position`.
  Snapshot snapshot(BlockPos position) const {
    // Always captures the section filled at {0, 4, 0} and only changes its position, so every job
    // meshes the same blocks whatever section it claims.
    Snapshot snapshot = *Snapshot::capture(world, *registry, {0, 4, 0});
    snapshot.position = position;
    return snapshot;
  }

  // A starter that fails for the names given, else starts the real thread.
  Options failing_for(std::set<std::string> names, unsigned hardware_threads = 8) {
    Options options;
    options.hardware_threads = hardware_threads;
    // The names are moved into the closure, and `this` lets each call record into `started` on the
    // fixture.
    options.start = [this, names = std::move(names)](const std::string& name, std::function<void()> body)
        -> kv_core::Result<std::thread> {
      started.push_back(name);
      // A listed name yields an error without starting anything; any other name gets a real named
      // thread.
      if (names.contains(name)) return kv_core::fail(std::string("out of threads"));
      return Options::start_named_thread(name, std::move(body));
    };
    return options;
  }

  kv_core::log::Capture log;
  std::shared_ptr<const kv_core::registry::Registry> registry = kv_test::mesh_registry();
  std::shared_ptr<const Mesher> mesher =
      std::make_shared<Mesher>(registry, std::make_shared<const std::vector<kv_render::textures::mips::Alpha>>());
  kv_core::world::World world;
  std::vector<std::string> started;  // names given to the starter
};

TEST(WorkerThreads, LeaveThreeHardwareThreadsAndStopAtFive) {
  // Expected counts are the hardware threads minus three, at least 1 and at most 5: 6 gives 3, 8
  // gives 5, 16 still 5, and an unknown count gives 1.
  const std::vector<std::pair<std::optional<unsigned>, std::uint32_t>> cases{
      {std::nullopt, 1}, {0, 1}, {2, 1}, {4, 1}, {5, 2}, {6, 3}, {7, 4}, {8, 5}, {16, 5}};
  for (const auto& [reported, threads] : cases)
    EXPECT_EQ(planned_threads(reported), threads) << reported.value_or(99);
}

TEST_F(WorkersTest, NamesEveryThreadItStarts) {
  std::mutex mutex;
  std::set<std::string> ran_on;
  // Sixteen hardware threads are capped at five meshing threads.
  Options options = failing_for({}, 16);
  options.mesh = [&](const Mesher& mesher, const Snapshot& snapshot, bool smooth) {
    std::lock_guard lock(mutex);
    ran_on.insert(thread_name());
    return mesher.mesh(snapshot, smooth);
  };
  Workers workers(mesher, std::move(options));
  EXPECT_EQ(workers.thread_count(), 5u);
  EXPECT_EQ(started, (std::vector<std::string>{"mesher 0", "mesher 1", "mesher 2", "mesher 3", "mesher 4"}));
  ASSERT_TRUE(workers.submit({snapshot({0, 4, 0}), 1, true}));
  ASSERT_EQ(receive(workers, 1).size(), 1u);
  std::lock_guard lock(mutex);
  // Only one job was sent, so exactly one thread ran the mesher.
  ASSERT_EQ(ran_on.size(), 1u);
  EXPECT_TRUE(ran_on.begin()->starts_with("mesher ")) << *ran_on.begin();
  EXPECT_EQ(log.records(), std::vector<kv_core::log::Record>{});
}

TEST_F(WorkersTest, AThreadThatCannotStartIsSkippedWithOneWarning) {
  // The default 8 hardware threads plan five threads; four start and one is refused.
  Workers workers(mesher, failing_for({"mesher 1"}));
  EXPECT_EQ(started, (std::vector<std::string>{"mesher 0", "mesher 1", "mesher 2", "mesher 3", "mesher 4"}));
  EXPECT_EQ(workers.thread_count(), 5u);  // as planned
  EXPECT_EQ(log.messages("kv_render::world::workers"),
            std::vector<std::string>{"could not start a meshing thread: out of threads"});
  // All eight jobs returning shows the four running threads carry the work of the missing one.
  for (std::uint64_t job = 1; job <= 8; ++job) ASSERT_TRUE(workers.submit({snapshot({0, 4, 0}), job, true}));
  EXPECT_EQ(receive(workers, 8).size(), 8u);
}

TEST_F(WorkersTest, WithoutAnyThreadSubmitRefuses) {
  // Two hardware threads plan one thread, and refusing it leaves none running.
  Workers workers(mesher, failing_for({"mesher 0"}, 2));
  EXPECT_EQ(workers.thread_count(), 1u);
  EXPECT_FALSE(workers.submit({snapshot({0, 4, 0}), 1, true}));
  EXPECT_FALSE(workers.try_receive());
}

TEST_F(WorkersTest, EveryJobComesBackOnceWithItsSection) {
  Workers workers(mesher, failing_for({}));
  // Every job meshes the same blocks, so only the count of solid geometry can be compared, not
  // positions.
  const Mesh expected = mesher->mesh(snapshot({0, 4, 0}), false);
  constexpr std::uint64_t jobs = 40;
  for (std::uint64_t job = 1; job <= jobs; ++job)
    ASSERT_TRUE(workers.submit({snapshot({static_cast<int>(job), 4, -7}), job, false}));
  std::vector<Meshed> results = receive(workers, jobs);
  std::set<std::uint64_t> numbers;
  for (const Meshed& meshed : results) {
    numbers.insert(meshed.job);
    EXPECT_EQ(meshed.section, BlockPos(static_cast<int>(meshed.job), 4, -7));
    EXPECT_EQ(meshed.mesh.solid.size(), expected.solid.size());
  }
  EXPECT_EQ(results.size(), jobs);
  EXPECT_EQ(numbers.size(), jobs);
  EXPECT_EQ(*numbers.begin(), 1u);
  EXPECT_EQ(*numbers.rbegin(), jobs);
  EXPECT_FALSE(workers.try_receive());
}

TEST_F(WorkersTest, AFailingJobComesBackEmptyWithItsNumber) {
  Options options = failing_for({}, 4);
  options.mesh = [](const Mesher& mesher, const Snapshot& snapshot, bool smooth) {
    // Only job 7 sits at y 9, so it alone fails.
    if (snapshot.position.y == 9) throw std::runtime_error("no memory left");
    return mesher.mesh(snapshot, smooth);
  };
  Workers workers(mesher, std::move(options));
  ASSERT_TRUE(workers.submit({snapshot({1, 9, 2}), 7, true}));
  ASSERT_TRUE(workers.submit({snapshot({1, 4, 2}), 8, true}));
  std::vector<Meshed> results = receive(workers, 2);
  ASSERT_EQ(results.size(), 2u);
  const Meshed& failed = results[0];  // one thread: in the order sent
  EXPECT_EQ(failed.job, 7u);
  EXPECT_EQ(failed.section, BlockPos(1, 9, 2));
  EXPECT_EQ(failed.mesh.quads(), 0u);
  EXPECT_EQ(failed.mesh.visibility, kv_render::mesh::visibility::all_faces);
  EXPECT_GT(results[1].mesh.quads(), 0u);
  EXPECT_EQ(log.messages("kv_render::world::workers"),
            std::vector<std::string>{"meshing section (1, 9, 2) failed: no memory left"});
}

TEST_F(WorkersTest, DroppingThePoolWaitsForTheRunningJobsOnly) {
  std::promise<void> gate;
  std::shared_future<void> opened = gate.get_future().share();
  std::atomic<int> meshing{0};
  Options options = failing_for({}, 5);  // two threads
  options.mesh = [&](const Mesher& mesher, const Snapshot& snapshot, bool smooth) {
    ++meshing;
    // Each thread blocks here until the gate opens; with two threads, `meshing` reaches 2 while
    // the other eight jobs stay queued.
    opened.wait();
    return mesher.mesh(snapshot, smooth);
  };
  auto workers = std::make_unique<Workers>(mesher, std::move(options));
  for (std::uint64_t job = 1; job <= 10; ++job) ASSERT_TRUE(workers->submit({snapshot({0, 4, 0}), job, true}));
  EXPECT_TRUE(eventually([&] { return meshing == 2; }));  // goes on, so that the gate opens

  std::atomic<bool> dropped{false};
  // The reset runs on another thread because the destructor blocks on the running jobs, and the
  // main thread must stay free to open the gate.
  std::thread dropper([&] {
    workers.reset();
    dropped = true;
  });
  // The 50 ms pause gives a destructor that did not wait time to finish, so `dropped` would show
  // it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(dropped);  // both threads are still inside their job
  gate.set_value();
  dropper.join();
  EXPECT_TRUE(dropped);
  EXPECT_EQ(meshing, 2);  // the eight queued jobs were never started
}

}  // namespace
