/*
 * Tests Eye::make, which turns a Look, a block registry and world, a bob matrix and an aspect
 * ratio into a camera with its position, axes and view_proj. It covers clamping of bad inputs,
 * first-person axes, roll, depth, the bob, and third-person placement kept out of stone via
 * third_person_distance. Most expectations are another eye built from an already clamped Look,
 * compared by view_proj and position.
 */
#include "kv_render/camera.hpp"

#include "kv_render/paint_math.hpp"
#include "kv_test/block_world.hpp"
#include "matrices.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/epsilon.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kv_render_test {
namespace {

using kv_render::camera::Eye;
using kv_render::camera::Look;

constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr double nan_d = std::numeric_limits<double>::quiet_NaN();

// A kit world of stone cells to keep third-person cameras out of.
struct StoneWorld : kv_test::BlockWorld {
  // Registers one opaque cube named stone and keeps its state id for wall and the tests.
  StoneWorld() : stone(state(add("stone", kv_core::block::ShapeKind::cube, {}, kv_test::opaque_cube))) {}
  // A wall of 3 × 3 cells across z = `z`, around x 0, y 10.
  void wall(int z) {
    for (int x = -1; x <= 1; ++x)
      for (int y = 9; y <= 11; ++y) put({x, y, z}, stone);
  }
  kv_core::block::StateId stone;
};

// One shared empty world means nothing blocks a third-person camera; bob is a fresh identity each
// call because make may reset it.
Eye eye_for(const Look& look, float aspect = 1.5f) {
  static const StoneWorld open;
  glm::mat4 bob(1);
  return Eye::make(look, open.registry, open.world, bob, aspect);
}

TEST(CameraEye, BadAndOutOfRangeLooksAsTheirClampedOnes) {
  const Look base{{1.5, 70, -2.5}, 30, 10, 70};
  struct Case {
    std::string what;
    Look look;
    float aspect;
    Look as;
    float as_aspect;
  };
  const auto with = [&](auto change) {
    Look look = base;
    change(look);
    return look;
  };
  // Each case pairs an input with the Look it must match: pitch clamps to 90 either way, fov to
  // the range 1 to 150, aspect to at least 0.05, NaN or infinite yaw and pitch become 0 and a NaN
  // fov becomes 1, a NaN roll or tilt is dropped, and mode 7 behaves as mode 3, its roll dropped
  // too.
  const Case cases[] = {
      {"pitch 120", with([](Look& l) { l.pitch = 120; }), 1.5f, with([](Look& l) { l.pitch = 90; }), 1.5f},
      {"pitch -100", with([](Look& l) { l.pitch = -100; }), 1.5f, with([](Look& l) { l.pitch = -90; }), 1.5f},
      {"fov 0.5", with([](Look& l) { l.fov = 0.5f; }), 1.5f, with([](Look& l) { l.fov = 1; }), 1.5f},
      {"fov 170", with([](Look& l) { l.fov = 170; }), 1.5f, with([](Look& l) { l.fov = 150; }), 1.5f},
      {"aspect 0.01", base, 0.01f, base, 0.05f},
      {"aspect NaN", base, nan_f, base, 0.05f},
      {"yaw NaN", with([](Look& l) { l.yaw = nan_f; }), 1.5f, with([](Look& l) { l.yaw = 0; }), 1.5f},
      {"pitch NaN", with([](Look& l) { l.pitch = nan_f; }), 1.5f, with([](Look& l) { l.pitch = 0; }), 1.5f},
      {"yaw infinite", with([](Look& l) { l.yaw = INFINITY; }), 1.5f, with([](Look& l) { l.yaw = 0; }), 1.5f},
      {"roll NaN", with([](Look& l) { l.roll = nan_f; }), 1.5f, base, 1.5f},
      {"tilt NaN", with([](Look& l) { l.tilt = nan_f; }), 1.5f, base, 1.5f},
      {"fov NaN", with([](Look& l) { l.fov = nan_f; }), 1.5f, with([](Look& l) { l.fov = 1; }), 1.5f},
      {"mode 7", with([](Look& l) {
         l.mode = 7;
         l.roll = 20;
       }),
       1.5f, with([](Look& l) { l.mode = 3; }), 1.5f},
      // the tilt turns about the camera's x axis, after the pitch
      {"tilt 30", with([](Look& l) { l.tilt = 30; }), 1.5f, with([](Look& l) { l.pitch = 40; }), 1.5f},
  };
  for (const Case& c : cases) {
    const Eye eye = eye_for(c.look, c.aspect), expected = eye_for(c.as, c.as_aspect);
    EXPECT_TRUE(near_matrix(eye.view_proj, expected.view_proj)) << c.what;
    EXPECT_EQ(eye.position, expected.position) << c.what;
  }
}

TEST(CameraEye, PositionThatIsNoNumberIsTheOrigin) {
  // Any NaN or infinite coordinate moves the whole position to the origin, not just that axis.
  for (const glm::dvec3 position : {glm::dvec3(nan_d, 70, 0), glm::dvec3(0, INFINITY, 0), glm::dvec3(1, 2, -INFINITY)})
    EXPECT_EQ(eye_for({position}).position, glm::dvec3(0));
  EXPECT_EQ(eye_for({{1.5, 70, -2.5}}).position, glm::dvec3(1.5, 70, -2.5));
}

TEST(CameraEye, FirstPersonLooksAlongTheLookDirection) {
  const struct {
    float yaw, pitch;
    glm::vec3 forward;
  } cases[] = {
      {0, 0, {0, 0, 1}},
      {90, 0, {-1, 0, 0}},
      {180, 0, {0, 0, -1}},
      {0, 90, {0, -1, 0}},
      {0, -90, {0, 1, 0}},
      {-135, 30, {std::sin(2.3561945f) * std::cos(0.5235988f), -0.5f, std::cos(2.3561945f) * std::cos(0.5235988f)}},
  };
  for (const auto& c : cases) {
    const Eye eye = eye_for({{0, 70, 0}, c.yaw, c.pitch});
    EXPECT_TRUE(glm::all(glm::epsilonEqual(eye.forward, c.forward, 1e-5f))) << c.yaw << ", " << c.pitch;
    EXPECT_NEAR(glm::dot(eye.right, eye.forward), 0, 1e-5f);
    EXPECT_NEAR(glm::dot(eye.up, eye.forward), 0, 1e-5f);
  }
  // Level, the right vector is level too and up is +y.
  const Eye level = eye_for({{0, 70, 0}, 0, 0});
  EXPECT_TRUE(glm::all(glm::epsilonEqual(level.right, glm::vec3(-1, 0, 0), 1e-6f)));
  EXPECT_TRUE(glm::all(glm::epsilonEqual(level.up, glm::vec3(0, 1, 0), 1e-6f)));
}

TEST(CameraEye, RollTurnsAboutTheViewAxis) {
  const Eye rolled = eye_for({{0, 70, 0}, 0, 0, 70, 90});
  EXPECT_TRUE(glm::all(glm::epsilonEqual(rolled.forward, glm::vec3(0, 0, 1), 1e-6f)));
  EXPECT_TRUE(glm::all(glm::epsilonEqual(rolled.up, glm::vec3(-1, 0, 0), 1e-6f)));
  // Dropped out of first person.
  const Eye detached = eye_for({{0, 70, 0}, 0, 0, 70, 90, 0, 3});
  EXPECT_TRUE(glm::all(glm::epsilonEqual(detached.up, glm::vec3(0, 1, 0), 1e-6f)));
}

TEST(CameraEye, DepthIsOneAtTheNearPlaneAndFallsFartherOut) {
  const Eye eye = eye_for({{3, 70, 3}, 40, 20});
  // Depth runs backwards: it is 1 at the 0.05 near plane and falls toward 0 with distance, so each
  // sample must lie below the last, starting from 2, above any depth.
  float last = 2;
  for (const float distance : {0.05f, 0.5f, 5.0f, 500.0f}) {
    const glm::vec4 clip = eye.view_proj * glm::vec4(eye.forward * distance, 1);
    const float depth = clip.z / clip.w;
    if (distance == 0.05f) {
      EXPECT_NEAR(depth, 1, 1e-5f);
    }
    EXPECT_LT(depth, last) << distance;
    EXPECT_GT(depth, 0) << distance;
    last = depth;
  }
}

TEST(CameraEye, BobIsKeptInFirstPersonOnly) {
  const StoneWorld open;
  const glm::mat4 bob = kv_render::paint::translation({0.02f, -0.03f, 0}) * kv_render::paint::rotation_z(2);
  // Only mode 0 keeps the bob passed in and lets it change the view; every other mode tried, 7
  // included, resets it to identity.
  for (const std::uint8_t mode : {0, 1, 2, 3, 7}) {
    glm::mat4 handed = bob;
    const Eye eye = Eye::make({{0, 70, 0}, 10, 5, 70, 0, 0, mode}, open.registry, open.world, handed, 1);
    EXPECT_EQ(handed, mode == 0 ? bob : glm::mat4(1)) << int(mode);
    if (mode == 0) {
      EXPECT_FALSE(near_matrix(eye.view_proj, eye_for({{0, 70, 0}, 10, 5}, 1).view_proj));
    }
  }
}

TEST(CameraEye, ThirdPersonSitsFourBackInTheOpenBehindOrInFront) {
  // Mode 1 sets the camera 4 back along the first-person forward, facing the same way; mode 2 sets
  // it 4 ahead, facing back.
  const Look look{{0.5, 10.5, 0.5}, 30, 20, 70, 0, 0, 1};
  const Eye first = eye_for({look.position, look.yaw, look.pitch});
  const glm::dvec3 ahead(first.forward);

  const Eye behind = eye_for(look);
  EXPECT_LT(glm::length(behind.position - (look.position - ahead * 4.0)), 1e-6);
  EXPECT_TRUE(glm::all(glm::epsilonEqual(behind.forward, first.forward, 1e-6f)));

  Look front_look = look;
  front_look.mode = 2;
  const Eye front = eye_for(front_look);
  EXPECT_LT(glm::length(front.position - (look.position + ahead * 4.0)), 1e-6);
  // Looking back at the player: yaw turned by 180, pitch mirrored.
  EXPECT_TRUE(glm::all(glm::epsilonEqual(front.forward, -first.forward, 1e-5f)));
}

TEST(CameraEye, ThirdPersonCameraStaysOutOfTheWall) {
  StoneWorld world;
  world.wall(2);
  const glm::dvec3 toward_wall(0, 0, 1);
  // The returned length is how far the camera may go from the given point along the direction
  // before the wall at z 2 to 3 stops it, never more than 4.
  const struct {
    double z;
    double distance;
  } cases[] = {
      {0.9, 0.95},  // the nearest corner is 1.0 from the wall
      {1.87, 0},    // 0.03 from it
      {-3.5, 4},    // 5.4 from it: beyond the longest ray
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(kv_render::camera::third_person_distance(world.registry, world.world, {0.5, 10.5, c.z}, toward_wall),
                c.distance, 1e-9)
        << c.z;
  }
  // Open space: 4.
  EXPECT_EQ(kv_render::camera::third_person_distance(world.registry, world.world, {0.5, 10.5, 0.5}, -toward_wall), 4.0);
  // A camera behind the player, who looks away from the wall.
  glm::mat4 bob(1);
  // Yaw 180 looks toward -z, so the mode 1 camera backs toward +z and the wall, stopping at the
  // same 0.95 as the first case.
  const Eye eye = Eye::make({{0.5, 10.5, 0.9}, 180, 0, 70, 0, 0, 1}, world.registry, world.world, bob, 1);
  EXPECT_NEAR(eye.position.z, 0.9 + 0.95, 1e-6);
}

}  // namespace
}  // namespace kv_render_test
