// Builds a custom player model from the input (bones, boxes with their faces,
// a texture of any length, every number as raw bits) and fits it to a player
// creature. Models come from other players, so nothing in them may make the
// fitting read outside its lists: parents and boxes may point anywhere, the
// texture may be short. The fitted model keeps one face set per part, parents
// before children, and faces of 1 to 128 pixels a side.

#include "kv_core/playermodel.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace playermodel = kv_core::playermodel;
using kv_core::mobdef::MobPart;

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  float number() {
    std::array<std::uint8_t, 4> bytes{byte(), byte(), byte(), byte()};
    float value;
    std::memcpy(&value, bytes.data(), sizeof value);
    return value;
  }
  std::array<float, 3> vec3() { return {number(), number(), number()}; }
  std::string text(std::size_t length) {
    std::string out;
    while (out.size() < length && pos_ < size_) out += static_cast<char>(byte());
    return out;
  }
  std::size_t left() const { return size_ - pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

constexpr const char* names[] = {"head", "Head", "body", "Torso", "LeftArm", "RightArm", "L_Leg", "rleg",
                                 "larm", "hat",  "cape", "wing",  "tail",    "ear",      "jaw",   "armor"};

kv_core::mobdef::Mob player() {
  kv_core::mobdef::Mob mob;
  for (const char* name : {"body", "head", "arm_right", "arm_left", "leg_right", "leg_left"}) {
    MobPart part;
    part.name = name;
    part.pivot = {0, 24, 0};
    mob.parts.push_back(part);
  }
  return mob;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  playermodel::PlayerModel model;
  const std::size_t bones = in.byte() % 16, cubes = in.byte() % 16;
  model.width = in.byte() % 9;
  model.height = in.byte() % 9;
  for (std::size_t i = 0; i < bones; ++i) {
    const std::uint8_t name = in.byte();
    playermodel::ModelBone bone;
    bone.name = name < 16 ? names[name] : in.text(name % 8);
    if (const std::uint8_t parent = in.byte(); parent != 0xFF) bone.parent = parent;
    bone.pivot = in.vec3();
    bone.rot = in.vec3();
    model.bones.push_back(std::move(bone));
  }
  for (std::size_t i = 0; i < cubes; ++i) {
    playermodel::ModelCube cube;
    const std::uint8_t present = in.byte();
    for (std::size_t side = 0; side < 6; ++side) {
      if ((present >> side & 1) == 0) continue;
      cube.faces[side] = playermodel::CubeFace{{in.number(), in.number()}, {in.number(), in.number()}, in.byte()};
    }
    cube.origin = in.vec3();
    cube.size = in.vec3();
    cube.bone = in.byte();
    model.cubes.push_back(cube);
  }
  model.pixels.resize(in.left());
  for (std::uint8_t& byte : model.pixels) byte = in.byte();

  const playermodel::Fitted fitted = model.compile(player());
  const std::vector<MobPart>& parts = fitted.mob.parts;
  if (fitted.faces.size() != parts.size() || fitted.mob.faces.size() != 1) __builtin_trap();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].parent && *parts[i].parent >= i) __builtin_trap();
    for (const kv_core::mobdef::FaceImage& face : fitted.faces[i]) {
      if (face.w < 1 || face.w > 128 || face.h < 1 || face.h > 128) __builtin_trap();
      if (face.pixels.size() != std::size_t{face.w} * face.h) __builtin_trap();
    }
  }
  return 0;
}
