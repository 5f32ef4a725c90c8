/*
 * A constant table of 50 particle kinds: each row gives a sprite's frame names, the range of its
 * life, its motion values and flag bits. Spawning code finds a row by name with find_kind and
 * keeps a pointer to it, so each Particle refers to the row rather than copying it. Because
 * `kinds` is an inline constexpr array, those pointers stay valid for the whole program.
 * crumb_kind is a compile-time copy of the "crumb" row. Renaming or removing that row makes the
 * initialiser dereference null in a constant expression, so the build fails instead of running.
 */
#pragma once

// The particle kinds: how each particle looks, lives and moves. Looked up by
// name; block crumbs have a kind of their own with the "crumb" row's values.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv_render::particles {

// Kind::flags bits.
inline constexpr std::uint8_t GLOW = 1;     // drawn at full brightness
// Each flag is its own power of two, so rows combine them with |; for example, blood_stain's
// COLLIDE | FLAT is 6.
inline constexpr std::uint8_t COLLIDE = 2;  // stops at solid blocks
inline constexpr std::uint8_t FLAT = 4;     // lies flat, fades over the last third of its life
inline constexpr std::uint8_t SPIN = 8;     // flutters and spins, tinted, fades over the last quarter

// An aggregate that the table fills by position. The columns of `kinds` follow this field order,
// so reordering or inserting fields silently shifts every row's values.
struct Kind {
  // find_kind compares it exactly and returns the first row that has it, so a duplicate name would
  // hide the later row.
  std::string_view name;
  // Rows that list fewer than four names leave the rest default-constructed and empty. For
  // example, {"smoke_0", "smoke_1", "smoke_2", "smoke_3"} gives four frames, and {"heart"} gives
  // one.
  std::array<std::string_view, 4> frames;  // sprite-sheet pictures over its life; unused ones empty
  // The lower bound of the life range, with life_max as the upper one. They range from
  // rain_splash's 0.18..0.3 up to blood_stain's 14..24.
  float life_min;                          // seconds
  float life_max;
  float gravity;  // blocks/s²; negative rises
  float drag;     // per second
  float up;       // starting upward speed
  float spread;   // starting random speed
  // This is half the sprite's width: spark's 0.06 gives a sprite 0.12 blocks across.
  float size;     // the sprite's extent from its centre, in blocks
  // Rows such as the drops, sparks and crumbs leave this at 0. Particle::phase holds the
  // per-particle offset it is read with.
  float sway;
  // Defaults to 0, so rows that end before the flags column, such as "heart", have no flags.
  std::uint8_t flags = 0;

  // True when any bit of `flag` is set. Passing COLLIDE | SPIN is true when either bit is present,
  // not only when both are.
  constexpr bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
  // Counts only the leading non-empty names. An empty entry ends the count even if a later entry
  // has a name, and a row whose first entry is empty gives 0.
  constexpr std::size_t frame_count() const {
    std::size_t n = 0;
    while (n < frames.size() && !frames[n].empty()) ++n;
    return n;
  }
};

// The 50 must match the number of rows. More rows fail to compile, but fewer would leave trailing
// Kinds with empty names and no frames rather than an error. The life column holds two numbers,
// life_min and then life_max.
inline constexpr std::array<Kind, 50> kinds{{
  // name             frames                                                   life          gravity drag  up    spread size   sway  flags
  {"gun_shell",     {"gun_shell"},                                              0.5f, 0.9f,   18,    0.4f, 2.4f, 1.3f, 0.035f, 0,    COLLIDE},
  {"heart",         {"heart"},                                                  0.8f, 1.1f,   0,     1.5f, 0.7f, 0.1f, 0.13f,  0},
  {"happy",         {"happy"},                                                  0.7f, 1.2f,   0,     1.5f, 0.5f, 0.5f, 0.07f,  0},
  {"angry",         {"angry"},                                                  0.7f, 1.2f,   0,     1.5f, 0.5f, 0.1f, 0.13f,  0},
  {"note",          {"note"},                                                   0.7f, 1.2f,   0,     1.5f, 0.9f, 0.1f, 0.12f,  0.3f},
  {"spark",         {"spark"},                                                  0.35f, 0.7f,  5,     1.5f, 0,    2.2f, 0.06f,  0,    GLOW},
  {"small_flame",   {"small_flame"},                                            0.4f, 0.7f,   0,     1.5f, 0.12f, 0.03f, 0.055f, 0,  GLOW},
  {"flame",         {"flame"},                                                  0.5f, 0.8f,   0,     1.5f, 0.2f, 0.08f, 0.09f, 0,    GLOW},
  {"smoke",         {"smoke_0", "smoke_1", "smoke_2", "smoke_3"},               0.9f, 1.6f,   -0.6f, 1.5f, 0.4f, 0.1f, 0.11f,  0.2f},
  {"steam",         {"steam"},                                                  1,    1.8f,   -0.4f, 1.5f, 0.5f, 0.1f, 0.12f,  0.25f},
  {"poof",          {"smoke_0", "smoke_1", "smoke_2", "smoke_3"},               0.35f, 0.65f, 0,     5,    0,    1.6f, 0.13f,  0},
  {"cloud_puff",    {"cloud_puff"},                                             0.5f, 0.9f,   0,     4,    0,    0.9f, 0.13f,  0},
  {"bubble",        {"bubble"},                                                 0.7f, 1.4f,   -1.2f, 1.5f, 0,    0.3f, 0.05f,  0.2f},
  {"drop",          {"drop"},                                                   0.7f, 1.2f,   14,    0.4f, 0,    0.6f, 0.05f,  0,    COLLIDE},
  {"splash",        {"splash"},                                                 0.35f, 0.6f,  9,     0.5f, 1.6f, 1.2f, 0.07f,  0},
  {"rain_splash",   {"rain_splash"},                                            0.18f, 0.3f,  0,     1.5f, 0,    0,    0.06f,  0},
  {"snowflake",     {"snowflake"},                                              2,    3.5f,   0.5f,  2,    0,    0.1f, 0.05f,  0.35f, COLLIDE},
  {"petal_cherry",  {"petal_cherry"},                                           5,    8,      0.9f,  2,    0,    0.1f, 0.12f,  0.6f, COLLIDE | SPIN},
  {"petal_white",   {"petal_white"},                                            2.5f, 4,      0.7f,  2,    0,    0.1f, 0.07f,  0.6f, COLLIDE | SPIN},
  {"leaf_green",    {"leaf_green"},                                             3,    5,      0.7f,  2,    0,    0.1f, 0.08f,  0.5f, COLLIDE | SPIN},
  {"leaf_orange",   {"leaf_orange"},                                            3,    5,      0.7f,  2,    0,    0.1f, 0.08f,  0.5f, COLLIDE | SPIN},
  {"sky_leaf",      {"sky_leaf"},                                               6,    9,      1.1f,  2,    0,    0.1f, 0.15f,  0.55f, COLLIDE | SPIN},
  {"sky_maple",     {"sky_maple"},                                              6,    9,      1,     2,    0,    0.1f, 0.17f,  0.6f, COLLIDE | SPIN},
  {"sky_seed",      {"sky_seed"},                                               6,    9,      0.08f, 1.5f, 0,    0.1f, 0.1f,   0.4f, COLLIDE | SPIN},
  {"sky_splash",    {"sky_splash_0", "sky_splash_1", "sky_splash_2"},           0.22f, 0.32f, 0,     0,    0,    0,    0.11f,  0},
  {"sky_ring",      {"sky_ring_0", "sky_ring_1", "sky_ring_2", "sky_ring_3"},   0.55f, 0.75f, 0,     0,    0,    0,    0.32f,  0,    FLAT},
  {"dust",          {"dust"},                                                   2,    4,      0,     0.6f, 0,    0.12f, 0.045f, 0.1f},
  {"firefly",       {"firefly"},                                                2.5f, 4.5f,   0,     0.8f, 0,    0.3f, 0.05f,  0.9f, GLOW},
  {"dream_mote",    {"dream_mote"},                                             2,    3.5f,   -0.15f, 1.5f, 0,   0.2f, 0.06f,  0.4f, GLOW},
  {"redstone_mote", {"redstone_mote"},                                          0.5f, 0.9f,   -0.3f, 1.5f, 0.1f, 0.1f, 0.06f,  0,    GLOW},
  {"confetti_0",    {"confetti_0"},                                             1.2f, 2.4f,   3,     2,    1.8f, 1.8f, 0.06f,  0.7f, COLLIDE},
  {"confetti_1",    {"confetti_1"},                                             1.2f, 2.4f,   3,     2,    1.8f, 1.8f, 0.06f,  0.7f, COLLIDE},
  {"confetti_2",    {"confetti_2"},                                             1.2f, 2.4f,   3,     2,    1.8f, 1.8f, 0.06f,  0.7f, COLLIDE},
  {"confetti_3",    {"confetti_3"},                                             1.2f, 2.4f,   3,     2,    1.8f, 1.8f, 0.06f,  0.7f, COLLIDE},
  {"star_0",        {"star_0"},                                                 0.9f, 1.6f,   2.5f,  1.8f, 0,    6,    0.45f,  0,    GLOW},
  {"star_1",        {"star_1"},                                                 0.9f, 1.6f,   2.5f,  1.8f, 0,    6,    0.45f,  0,    GLOW},
  {"star_2",        {"star_2"},                                                 0.9f, 1.6f,   2.5f,  1.8f, 0,    6,    0.45f,  0,    GLOW},
  {"star_3",        {"star_3"},                                                 0.9f, 1.6f,   2.5f,  1.8f, 0,    6,    0.45f,  0,    GLOW},
  {"crumb",         {"crumb"},                                                  0.4f, 0.8f,   14,    0.5f, 1.2f, 1.1f, 0.05f,  0,    COLLIDE},
  {"ink",           {"ink"},                                                    0.8f, 1.4f,   0,     3,    0,    0.8f, 0.11f,  0},
  {"paper_scrap",   {"paper_scrap"},                                            2,    3.5f,   0.9f,  1.8f, 0,    0.4f, 0.08f,  0.7f, COLLIDE},
  {"zzz",           {"zzz"},                                                    1.6f, 2.2f,   0,     0.2f, 0.35f, 0.03f, 0.11f, 0.3f},
  {"blood",         {"blood"},                                                  0.6f, 1.3f,   16,    0.35f, 1.5f, 1.6f, 0.055f, 0,   COLLIDE},
  {"gore",          {"gore"},                                                   0.7f, 1.4f,   18,    0.3f, 2.2f, 2.4f, 0.075f, 0,    COLLIDE},
  {"bone",          {"bone"},                                                   0.7f, 1.2f,   17,    0.4f, 2,    2,    0.06f,  0,    COLLIDE},
  {"blood_stain",   {"blood_stain"},                                            14,   24,     6,     8,    0,    0.03f, 0.22f, 0,    COLLIDE | FLAT},
  {"toxic",         {"toxic"},                                                  0.9f, 1.6f,   -0.35f, 1.2f, 0.35f, 0.25f, 0.09f, 0.4f},
  {"ash",           {"ash"},                                                    2.5f, 4.5f,   0.35f, 1.4f, 0,    0.3f, 0.05f,  0.8f, COLLIDE},
  {"ember",         {"ember"},                                                  1.1f, 2,      -0.55f, 1,   0.5f, 0.3f, 0.05f,  0.5f, GLOW},
  {"void_mote",     {"void_mote"},                                              2.5f, 4,      -0.1f, 1.5f, 0,    0.18f, 0.06f, 0.5f},
}};

// The row called `name`; null when there is none.
constexpr const Kind* find_kind(std::string_view name) {
  // A linear scan over the 50 rows. It is constexpr, which lets crumb_kind resolve it while
  // compiling.
  for (const Kind& kind : kinds)
    if (kind.name == name) return &kind;
  // Callers must check for null. Particles::spawn, for one, turns an unknown name into "poof".
  return nullptr;
}

// Block crumbs: the "crumb" row's values under a kind of their own, since
// their picture is a quarter of the block's texture.
inline constexpr Kind crumb_kind = *find_kind("crumb");

}  // namespace kv_render::particles
