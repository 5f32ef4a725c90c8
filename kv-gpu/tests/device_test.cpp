// Adapters and devices: what the driver is, the limits a device keeps to,
// a clean failure without a display, and objects that outlive their device.

#include "gpu_test.hpp"
#include "kv_test/scoped_env.hpp"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace kv_gpu_test {
namespace {

using namespace kv_gpu;
using ::testing::HasSubstr;

TEST(Adapter, NamesTheRendererAndOnCiItIsLlvmpipe) {
  Gpu gpu;
  const auto info = gpu.adapter.info();
  EXPECT_FALSE(info.name.empty());
  EXPECT_THAT(info.driver, HasSubstr("Core Profile"));
  const char* ci = std::getenv("CI");
  if (ci && std::string_view(ci) == "true") {
    EXPECT_THAT(info.name, HasSubstr("llvmpipe"));
  }
}

TEST(Adapter, GivesOneDeviceWithinItsLimits) {
  Instance instance;
  auto adapter = instance.request_adapter();
  ASSERT_TRUE(adapter) << adapter.error();
  const auto limits = adapter->limits();
  EXPECT_GE(limits.max_texture_dimension_2d, 8192u);
  EXPECT_GE(limits.max_texture_array_layers, 256u);

  auto too_much = limits;
  too_much.max_texture_array_layers += 1;
  auto refused = adapter->request_device({"greedy", too_much});
  ASSERT_FALSE(refused);
  EXPECT_THAT(refused.error(), HasSubstr("are over the adapter's"));

  auto device = adapter->request_device({"modest", {1024, 16, 1 << 20}});
  ASSERT_TRUE(device) << device.error();
  EXPECT_EQ(device->limits().max_texture_dimension_2d, 1024u);
  EXPECT_EQ(adapter->request_device({"second", {}}).error(), "the adapter has already given its device");

  // The device keeps to the limits asked for, not to what the adapter could do.
  device->push_error_scope(ErrorFilter::validation);
  auto texture = device->create_texture({"wide", {2048, 16, 1}, 1, TextureFormat::rgba8_unorm, TextureUsage::copy_src});
  EXPECT_EQ(device->pop_error_scope()->message, "texture 'wide': 2048 x 16 is over the limit 1024");
}

TEST(Instance, FailsWithAnErrorValueWhenNoEglDisplayCanBeHad) {
  // libglvnd without any vendor library gives no EGL platform at all. The
  // check runs in a fresh process, since EGL reads its vendors only once.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  kv_test::ScopedEnv env;
  env.set("__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/vendor.json");
  EXPECT_EXIT(
      {
        auto adapter = Instance{}.request_adapter();
        std::fprintf(stderr, "%s\n", adapter ? "got an adapter" : adapter.error().c_str());
        std::_Exit(adapter ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "EGL offers no surfaceless platform");
}

TEST(Objects, OutliveTheirDeviceAndInstance) {
  Texture texture;
  Buffer buffer;
  {
    Gpu gpu;
    texture = gpu.target(4, 4);
    buffer = gpu.device.create_buffer({"kept", 16, BufferUsage::uniform});
  }
  EXPECT_EQ(texture.size().width, 4u);
  EXPECT_EQ(buffer.size(), 16u);
}

}  // namespace
}  // namespace kv_gpu_test
