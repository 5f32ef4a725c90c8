#pragma once

// A sprite sheet over a small font, an empty assets folder and a registry
// built in code, for the sheet and text layout tests.
//
// The font: the space 3 wide, '!' 1, 'b' 3, 'x' 4, 'a' 'c' 'd' 'e' and 'é' 5,
// U+E000 7, '~' 8 and 'W' 9. The system draws U+4E01 6 wide and U+0101 with
// no width; nothing else.

#include "gpu_fixture.hpp"
#include "kv_core/font.hpp"
#include "kv_render/textures/sheet.hpp"
#include "kv_test/registry.hpp"
#include "kv_test/temp_dir.hpp"

#include <atomic>
#include <memory>
#include <optional>

namespace kv_render_test {

class StubSystemGlyphs final : public kv_core::system_font::Rasterizer {
 public:
  std::optional<kv_core::system_font::SystemGlyph> draw(char32_t c) const override;
  mutable std::atomic<int> calls = 0;
};

class SheetTest : public GpuTest {
 protected:
  SheetTest();

  // The sheet as the assets folder and the registry are now.
  const kv_render::textures::sheet::SpriteSheet& make_sheet();

  std::shared_ptr<StubSystemGlyphs> system = std::make_shared<StubSystemGlyphs>();
  kv_core::font::Font font;
  kv_test::TempDir assets;
  kv_test::RegistryBuilder builder;
  std::optional<kv_render::textures::sheet::SpriteSheet> sheet;
};

}  // namespace kv_render_test
