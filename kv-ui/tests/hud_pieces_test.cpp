/*
 * Tests the single HUD marks and survival rows, each drawn alone into the harness's default 320 ×
 * 240 window through harness.paint. The fixture points world at its own inventory and survival
 * state and draws once, so the harness is in the world before any test. Tests then change weapon,
 * survival, world or harness options in place and paint again. weapon_marks copies damage into
 * weapon and runs the four weapon pieces in a fixed order, which sets where their paints fall in
 * the list. SurvivalRows adds a fixed hotbar layout that the row functions measure from.
 */
#include "harness.hpp"
#include "kv_ui/hud/marks.hpp"
#include "kv_ui/hud/survival_rows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace kv_ui_test {
namespace {

using kv_core::Color;
using kv_ui::hud::WeaponView;
using Effect = kv_core::survival::effects::Effect;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Fill paints of exactly one colour, in draw order, so tests can index the first stroke or dot.
std::vector<Paint::Fill> fills_in(const DrawList& list, Color color) {
  std::vector<Paint::Fill> found;
  std::ranges::copy_if(paints_of<Paint::Fill>(list), std::back_inserter(found),
                       [&](const Paint::Fill& f) { return f.color == color; });
  return found;
}

// Number of image paints named picture, counted over image_names.
std::size_t count_of(const DrawList& list, std::string_view picture) {
  const auto names = image_names(list);
  return static_cast<std::size_t>(std::ranges::count(names, picture));
}

// Each piece alone in the kit's 320 × 240 window, centre (160, 120).
struct HudPieces : testing::Test {
  Harness harness;
  kv_ui::InWorld world;
  // world holds pointers to these two, so tests change them in place and the next paint reads the
  // change.
  kv_core::player::Inventory inventory;
  kv_ui::hud::SurvivalState survival;
  std::vector<kv_ui::hud::DamageMark> damage;
  WeaponView weapon;

  HudPieces() {
    world.hud_hidden = true;  // only the pieces each test runs
    world.inventory = &inventory;
    world.survival = &survival;
    harness.world = &world;
    harness.draw();  // in the world before the screens open
  }

  // Draws step alone through harness.paint, without the screen that the panel tests install.
  const DrawList& paint(std::function<void(kv_ui::cx::Cx&)> step) { return harness.paint(std::move(step)); }
  const DrawList& weapon_marks() {
    // damage is copied into weapon here, so tests fill damage and then call this.
    weapon.damage = damage;
    return paint([this](kv_ui::cx::Cx& cx) {
      // The four pieces paint in this order, so index-based checks on texts and fills follow it.
      kv_ui::hud::weapon_crosshair(cx, weapon);
      kv_ui::hud::hit_marker(cx, weapon);
      kv_ui::hud::damage_numbers(cx, weapon);
      kv_ui::hud::ammo_counter(cx, weapon);
    });
  }
};

TEST_F(HudPieces, ChargeBarFillsFromFivePercent) {
  // Each case gives a charge, the expected fill width and the expected colour. The fill is the
  // middle one of three fills.
  const struct {
    float charge;
    float width;  // of the fill; 0: no bar
    std::uint32_t colour;
  } cases[] = {{0.049f, 0, 0},    {0.05f, 1, 0xc4bec8}, {0.55f, 13, 0xf4ce78},
               {1, 24, 0xfff0c4}, {7, 24, 0xfff0c4},    {nan, 0, 0}};
  for (const auto& c : cases) {
    const auto fills = paints_of<Paint::Fill>(paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::charge_bar(cx, c.charge); }));
    if (c.width == 0) {
      EXPECT_TRUE(fills.empty()) << c.charge;
      continue;
    }
    ASSERT_EQ(fills.size(), 3u) << c.charge;
    // The fill starts at x 148, 12 left of the centre 160, on a 24-wide track. So 0.05 × 24 = 1.2
    // gives 1, 0.55 × 24 = 13.2 gives 13, and 7 is held to 24.
    EXPECT_EQ(fills[1].rect, (Rect{148, 131, c.width, 2})) << c.charge;
    EXPECT_EQ(fills[1].color, Color::rgb(c.colour)) << c.charge;
  }
}

TEST_F(HudPieces, DamageNumbersKeepOneDecimalBelowNineNinetyFive) {
  damage = {{1, 0}, {9.95f, 0}, {nan, 0}, {9.94f, 0}, {3, 1}};  // newest last; the oldest is the fifth
  weapon.bracket = true;
  const auto shown = paints_of<Paint::Text>(weapon_marks());
  // Only three texts appear: the NaN paints nothing and the entry of 1 is not shown.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "3.0");
  EXPECT_EQ(shown[0].position, (std::array<float, 2>{176, 110}));  // 6 higher and clear, at age 1
  EXPECT_EQ(shown[0].color.a, 0);
  // 9.94 keeps one decimal and shows 9.9, while 9.95 drops the decimal and shows 10.
  EXPECT_EQ(shown[1].text, "9.9");
  // All numbers sit at x 176, 16 right of centre. Rows rise by 9 from y 116: row 0, at age 1, sits
  // 6 higher at 110. Then 9.94 is in row 1 at 107, the NaN leaves row 2 empty, and 9.95 is in row
  // 3 at 89.
  EXPECT_EQ(shown[1].position, (std::array<float, 2>{176, 107}));
  EXPECT_EQ(shown[2].text, "10");  // the NaN keeps its row empty above 9.94
  EXPECT_EQ(shown[2].position, (std::array<float, 2>{176, 89}));
}

TEST_F(HudPieces, HitMarkerStrokes) {
  weapon.bracket = true;
  weapon.hit_kind = 1;
  // A kill paints 16 dots in the kill colour. Without a kill, hit_kind 1 paints 12 dots in its own
  // colour and hit_kind 2 paints none.
  weapon.killed = true;
  EXPECT_EQ(fills_in(weapon_marks(), Color::rgb(0xe86a78)).size(), 16u);  // four dots a stroke, whatever the kind
  weapon.killed = false;
  const auto special = fills_in(weapon_marks(), Color::rgb(0xf6ce68));
  ASSERT_EQ(special.size(), 12u);
  EXPECT_EQ(special.front().rect, (Rect{156, 116, 1, 1}));  // up-left, 5 out
  weapon.hit_kind = 2;
  EXPECT_TRUE(fills_in(weapon_marks(), Color::rgb(0xf6ce68)).empty());
}

TEST_F(HudPieces, ABracketWeaponHasNoAmmunitionButItsMarks) {
  weapon.bracket = true;
  // Reload state is set, yet the bracket weapon shows neither the reload bar nor ammunition text.
  weapon.reloading = 1;
  weapon.reload_progress = 0.5f;
  weapon.hit_kind = 0;
  damage = {{4, 0}};
  const DrawList& list = weapon_marks();
  EXPECT_EQ(fills_in(list, Color::rgb(0xf4eede)).size(), 4u + 12u);  // the bracket and the marker
  EXPECT_TRUE(fills_in(list, Color::rgb(0x0a080e, 170)).empty());    // no reload bar
  EXPECT_EQ(texts(list), (std::vector<std::string_view>{"4.0"}));
}

TEST_F(HudPieces, AmmunitionRunsLowAtAQuarter) {
  weapon.hit_kind = 2;
  weapon.magazine = 8;
  weapon.reserve = 90;
  // Loaded 2 of a magazine of 8 is a quarter and paints the low colour; 3 paints white.
  weapon.loaded = 2;
  auto shown = paints_of<Paint::Text>(weapon_marks());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "2");
  EXPECT_EQ(shown[0].color, Color::rgb(0xe87c70));
  EXPECT_EQ(shown[1].text, " / 90");
  EXPECT_EQ(shown[1].color, Color::rgb(0xa8a2ac));
  weapon.loaded = 3;
  // Without reserve, the part after the slash becomes --.
  weapon.no_reserve = true;
  shown = paints_of<Paint::Text>(weapon_marks());
  EXPECT_EQ(shown[0].color, Color::rgb(0xffffff));
  EXPECT_EQ(shown[1].text, " / --");
  // Reloading shows the bar instead: a backing and half of 28.
  weapon.reloading = 1;
  weapon.reload_progress = 0.5f;
  const DrawList& list = weapon_marks();
  EXPECT_TRUE(paints_of<Paint::Text>(list).empty());
  // The bar is 28 wide from x 146 (160 − 14), so progress 0.5 fills 14. It is the last fill
  // painted.
  EXPECT_EQ(paints_of<Paint::Fill>(list).back().rect, (Rect{146, 145, 14, 2}));
}

TEST_F(HudPieces, TheCrosshairGapIsTwoInATinyWindow) {
  // In a 100 × 9 window the centre is (50, 4). The left stroke ends at 48, two short of the
  // centre, even with spread 30.
  harness.size = {100, 9};
  weapon.spread = 30;
  weapon.hit_kind = 2;
  weapon.bracket = false;
  const auto strokes = fills_in(weapon_marks(), Color::rgb(0xf4eede));
  ASSERT_FALSE(strokes.empty());
  EXPECT_EQ(strokes.front().rect, (Rect{44, 4, 4, 1}));
}

TEST_F(HudPieces, ScopeMaskAtHeight480) {
  harness.size = {640, 480};
  // The overlay is built of 5 × 5 blocks, so every rect edge and size is a multiple of 5.
  const DrawList& list = paint(kv_ui::hud::overlay);
  const auto fills = paints_of<Paint::Fill>(list);
  ASSERT_FALSE(fills.empty());
  for (const Paint::Fill& f : fills)
    for (float v : {f.rect.x, f.rect.y, f.rect.w, f.rect.h}) EXPECT_EQ(std::fmod(v, 5.0f), 0) << v;
  EXPECT_EQ(fills.front().rect, (Rect{0, 0, 640, 5}));
  // Through the middle row the lens is open between 22 and 106 blocks:
  // 64 either side of the centre column less the radius 47, less its five rims.
  float left = 0, right = 640;
  // Scans the fills on the middle block row, y 235 = 47 × 5, for the nearest edges on each side of
  // x 320.
  for (const Paint::Fill& f : fills) {
    if (f.rect.y != 235) continue;
    if (f.rect.x < 320) left = std::max(left, f.rect.x + f.rect.w);
    if (f.rect.x >= 320) right = std::min(right, f.rect.x);
  }
  EXPECT_EQ(left, 5 * 22);
  EXPECT_EQ(right, 5 * 106);
}

TEST_F(HudPieces, HurtVignette) {
  // NaN, 0.019 and infinity all paint nothing.
  for (float hurt : {nan, 0.019f, std::numeric_limits<float>::infinity()})
    EXPECT_TRUE(paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::hurt_vignette(cx, hurt); }).paints().empty()) << hurt;
  const DrawList& list = paint([](kv_ui::cx::Cx& cx) { kv_ui::hud::hurt_vignette(cx, 1); });
  const auto bands = paints_of<Paint::Gradient>(list);
  ASSERT_EQ(bands.size(), 2u);
  // The top band covers the full 320 width and 53 rows.
  EXPECT_EQ(bands[0].rect, (Rect{0, 0, 320, 53}));
  EXPECT_EQ(bands[0].top, Color::rgb(0x8c080c, 170));
  EXPECT_EQ(bands[1].bottom, Color::rgb(0x8c080c, 170));
  const auto sides = paints_of<Paint::Fill>(list);
  ASSERT_EQ(sides.size(), 12u);
  // The first two fills are 29-wide strips at each edge: 320 − 29 = 291.
  EXPECT_EQ(sides[0].rect, (Rect{0, 0, 29, 240}));
  EXPECT_EQ(sides[1].rect, (Rect{291, 0, 29, 240}));
  EXPECT_EQ(sides[0].color.a, 24);
}

TEST_F(HudPieces, BossBarFillTakesTheKindsColour) {
  // Kinds 1 and 2 have their own fill colour, while 0 and the unknown 9 share one.
  const struct {
    std::uint8_t kind;
    std::uint32_t colour;
  } cases[] = {{1, 0x866cb2}, {2, 0xa85ca0}, {0, 0xc04c54}, {9, 0xc04c54}};
  for (const auto& c : cases) {
    const kv_ui::hud::BossBar boss{"Thunderhead", 0.5f, c.kind};
    const auto filled =
        fills_in(paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::boss_bar(cx, boss); }), Color::rgb(c.colour));
    ASSERT_EQ(filled.size(), 1u) << int(c.kind);
    // Half of a 156-wide track centred on x 160 starts at 82 and runs 78.
    EXPECT_EQ(filled[0].rect, (Rect{82, 17, 78, 4}));
  }
  // NaN progress paints no fill in that colour.
  const kv_ui::hud::BossBar unknown{"Thunderhead", nan, 1};
  EXPECT_TRUE(
      fills_in(paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::boss_bar(cx, unknown); }), Color::rgb(0x866cb2)).empty());
}

// The survival rows over a hotbar at (60, 217), 182 wide.
struct SurvivalRows : HudPieces {
  // Hotbar cells of 20 at (60, 217), 182 × 22; the row functions measure from this.
  kv_ui::hud::HotbarLayout hotbar{.cell = 20, .x0 = 60, .y0 = 217, .width = 182, .height = 22};
};

TEST_F(SurvivalRows, HeartsByHalves) {
  const struct {
    float health;
    std::size_t full, half, empty;
  } cases[] = {{19, 9, 1, 0}, {0.5f, 0, 1, 9}, {nan, 0, 0, 10}, {25, 10, 0, 0}};
  for (const auto& c : cases) {
    // Each heart is 2 points. So 19 gives nine full and one half, 0.5 gives one half, NaN gives
    // ten empty, and 25 is held to ten full.
    world.health = c.health;
    const DrawList& list = paint([](kv_ui::cx::Cx& cx) { kv_ui::hud::hearts(cx, 61, 200, 1); });
    EXPECT_EQ(count_of(list, "ui_heart_full"), c.full) << c.health;
    EXPECT_EQ(count_of(list, "ui_heart_half"), c.half) << c.health;
    EXPECT_EQ(count_of(list, "ui_heart_empty"), c.empty) << c.health;
  }
  // The hardcore flag picks the hearts; the one-life flag alone leaves them plain.
  world.health = 20;
  const auto hard_hearts = [&](bool hardcore, bool one_life) {
    survival.hardcore = hardcore;
    survival.one_life = one_life;
    return count_of(paint([](kv_ui::cx::Cx& cx) { kv_ui::hud::hearts(cx, 61, 200, 2); }), "ui_heart_hard_full");
  };
  EXPECT_EQ(hard_hearts(true, false), 10u);
  EXPECT_EQ(hard_hearts(false, true), 0u);
  EXPECT_EQ(hard_hearts(true, true), 10u);
}

TEST_F(SurvivalRows, LowHealthJigglesUnlessMotionIsReduced) {
  const auto dropped = [&] {
    std::vector<float> drops;
    for (const auto& image :
         paints_of<Paint::Image>(paint([](kv_ui::cx::Cx& cx) { kv_ui::hud::hearts(cx, 61, 200, 1); })))
      drops.push_back(image.rect.y - 200);
    return drops;
  };
  // At clock 10 the beat is 120: hearts 0, 4 and 8 are down.
  world.health = 4;
  // Health 4 jiggles while 5 does not. The drops are offsets from the row's y of 200.
  EXPECT_EQ(dropped(), (std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
  world.health = 5;
  EXPECT_EQ(dropped(), std::vector<float>(10, 0));
  world.health = 4;
  // reduce_motion in the harness options turns the drop off at the same health.
  harness.options.reduce_motion = true;
  EXPECT_EQ(dropped(), std::vector<float>(10, 0));
}

TEST_F(SurvivalRows, ArmourRowOnlyWithPoints) {
  // Zero armour points paint nothing; one point gives a half icon first and nine empty ones.
  EXPECT_TRUE(paint([](kv_ui::cx::Cx& cx) { kv_ui::hud::armour(cx, 61, 190, 1, 0); }).paints().empty());
  const auto names = image_names(paint([](kv_ui::cx::Cx& cx) { kv_ui::hud::armour(cx, 61, 190, 1, 1); }));
  ASSERT_EQ(names.size(), 10u);
  EXPECT_EQ(names[0], "ui_armour_half");
  EXPECT_EQ(std::ranges::count(names, "ui_armour_empty"), 9);
}

TEST_F(SurvivalRows, ExperienceLevels) {
  const struct {
    std::uint32_t points;
    std::vector<std::string_view> level;
  } cases[] = {{6, {}}, {7, {"1"}}, {16, {"2"}}, {std::numeric_limits<std::uint32_t>::max(), {"65533"}}};
  for (const auto& c : cases) {
    // 6 points show no level, 7 show 1, 16 show 2, and the largest uint32 shows 65533.
    survival.experience = c.points;
    float above = 0;
    const DrawList& list = paint([&](kv_ui::cx::Cx& cx) { above = kv_ui::hud::xp_bar(cx, hotbar, 1); });
    EXPECT_EQ(texts(list), c.level) << c.points;
    // The returned y above the bar stays at 217 − 4 − 2 − 1 = 210, whatever the level.
    EXPECT_EQ(above, 217 - 4 - 2 - 1);
  }
}

TEST_F(SurvivalRows, StaminaAndManaShowWhileNotFull) {
  // Registers a spell_tome item so the inventory can hold one later in the test.
  harness.registry.items("[[item]]\nid = 'spell_tome'\nname = 'Spell Tome'\n");
  const auto bars = [&] {
    const DrawList& list = paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::stamina_bars(cx, hotbar, 1, 200); });
    return paints_of<Paint::Fill>(list).size() / 3;  // a backing, a fill and a top line each
  };
  survival.mana = 100;
  // With mana 100 and no tome, stamina 0.995 hides the bar and 0.99 shows it.
  world.stamina = 0.995f;
  EXPECT_EQ(bars(), 0u);
  world.stamina = 0.99f;
  EXPECT_EQ(bars(), 1u);
  world.stamina = 1;
  world.exhausted = true;
  // Exhausted at full stamina still shows the bar, its fill 79 wide at (162, 199).
  const auto exhausted =
      fills_in(paint([&](kv_ui::cx::Cx& cx) { kv_ui::hud::stamina_bars(cx, hotbar, 1, 200); }), Color::rgb(0xb05242));
  ASSERT_EQ(exhausted.size(), 1u);
  EXPECT_EQ(exhausted[0].rect, (Rect{162, 199, 79, 3}));
  world.exhausted = false;
  // Holding the tome brings back the mana bar even at mana 100.
  inventory.slots = {kv_core::item::ItemStack{*harness.registry.registry().item_id("spell_tome"), 1, std::nullopt}};
  EXPECT_EQ(bars(), 1u);  // the full mana bar, for the tome
}

TEST_F(SurvivalRows, EffectsListEightHarmlessFirst) {
  for (std::uint8_t kind : {7, 1, 0, 4, 12, 3, 8, 6, 2, 5})
    survival.effects.push_back({400, static_cast<std::uint8_t>(kind == 4 ? 7 : 1), Effect{kind}});
  const auto shown = texts(paint(kv_ui::hud::survival::effects_list));
  // A time and a name a line; kind 12 is unknown, Weakness (7) the ninth.
  EXPECT_EQ(shown, (std::vector<std::string_view>{"0:20", "Regeneration", "0:20", "Swiftness V", "0:20", "Strength",
                                                  "0:20", "Resistance", "0:20", "Poison", "0:20", "Bleeding", "0:20",
                                                  "Burning", "0:20", "Slowness"}));
  EXPECT_EQ(find_text(harness.draw(), "Poison")->paint.color, Color::rgb(0xe87c70));
}

TEST_F(SurvivalRows, EffectsBlinkInTheirLastTenSeconds) {
  const auto alpha_of = [&](std::uint32_t ticks) {
    survival.effects = {{ticks, 1, Effect{0}}};
    return find_text(paint(kv_ui::hud::survival::effects_list), "Regeneration")->paint.color.a;
  };
  harness.clock = 1;
  // At clock 1, 200 is the last value at full alpha and 199 starts blinking; reduce_motion keeps
  // it at 255.
  EXPECT_EQ(alpha_of(200), 255);
  EXPECT_LT(alpha_of(199), 255);
  harness.options.reduce_motion = true;
  EXPECT_EQ(alpha_of(199), 255);
}

}  // namespace
}  // namespace kv_ui_test
