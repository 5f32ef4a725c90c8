#pragma once

// The scene world of a small headless renderer, seen from (0.5, 66.6, -6)
// looking toward +z: the view of the tests that draw entities standing on
// its grass.
//
//   class Boats : public SceneFront {};
//   kv_render::paint::Painter painter = offscreen.painter(eye, 0, 0, 0.05f);

#include "kv_core/registry.hpp"
#include "kv_render/camera.hpp"
#include "offscreen_scene.hpp"

#include <gtest/gtest.h>

namespace kv_render_test {

class SceneFront : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(offscreen.renderer);
    kv_render::camera::Look look;
    look.position = {0.5, 66.6, -6};
    eye = eye_of(look, offscreen.aspect());
    registry = offscreen.scene.registry.get();
  }

  OffscreenScene offscreen{8, 8};
  kv_render::camera::Eye eye;
  const kv_core::registry::Registry* registry = nullptr;
};

}  // namespace kv_render_test
