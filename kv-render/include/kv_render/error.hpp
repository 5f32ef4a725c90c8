#pragma once

// Why the renderer could not be made, or could not draw a frame.

#include <cstdint>
#include <string>

namespace kv_render::error {

class RenderError {
 public:
  enum class Kind : std::uint8_t { no_device, surface, assets, out_of_memory, read_back };

  static RenderError no_device(std::string detail) { return {Kind::no_device, std::move(detail)}; }
  static RenderError surface(std::string detail) { return {Kind::surface, std::move(detail)}; }
  static RenderError assets(std::string detail) { return {Kind::assets, std::move(detail)}; }
  static RenderError out_of_memory() { return {Kind::out_of_memory, {}}; }
  static RenderError read_back(std::string detail) { return {Kind::read_back, std::move(detail)}; }

  Kind kind() const { return kind_; }
  // The text to show: "no graphics device: {}", "window surface: {}",
  // "assets: {}", "graphics memory is full" or "could not read the picture
  // back: {}".
  std::string text() const;

  friend bool operator==(const RenderError&, const RenderError&) = default;

 private:
  RenderError(Kind kind, std::string detail) : kind_(kind), detail_(std::move(detail)) {}

  Kind kind_;
  std::string detail_;
};

}  // namespace kv_render::error
