/*
 * Shows the changelog page. A constant table holds each release's version, title, date and
 * sections, newest first, and each section is a heading with a list of paragraphs. shown_lines
 * flattens the table into text lines for a given inner width. Titles wrap at half width and double
 * scale, paragraphs at full width, and fixed-height blank lines separate entries, sections and
 * paragraphs. Changelog::run opens the page, limits the pad scroll to those lines, and draws them
 * and the done footer. entries() exposes the same table.
 */
#include "kv_ui/menus/changelog.hpp"

#include "kv_core/font.hpp"
#include "kv_core/lang.hpp"
#include "kv_ui/cx.hpp"
#include "kv_ui/menus/style.hpp"
#include "menus/text_pages.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv_ui::menus::changelog {

namespace {

// 1.2.0
constexpr std::string_view new_places[] = {
    "New worlds can start in one of six built-in maps, picked on the world creation screen.",
    "The Tutorial World teaches the basics one small room at a time.",
    "Jade Heavens is a mountain realm with a texture pack of its own.",
    "Worlds can be superflat, with the layers you choose, or made of a single biome.",
    "Terrain dials set how hilly, wet and wooded a new world is.",
    "The world list shows every saved world and when it was last played.",
};
constexpr std::string_view mini_games[] = {
    "The Multiplayer screen shows a featured server at the top, behind the Mini Games button.",
    "Its row tells whether the server is full, resting or running another version.",
    "Joining a resting server wakes it up.",
};
constexpr std::string_view weapons[] = {
    "Weapons show their charge and their damage marks on the heads-up display.",
    "Held items are drawn in the hand.",
};
constexpr std::string_view horses[] = {
    "Horses have a pose of their own.",
    "Saddles and other horse gear are drawn on the horse.",
    "Pets and babies are posed by the same rules as every other creature.",
};
constexpr std::string_view creatures[] = {
    "Creatures move by rules worked out from each body part's role.",
    "Garments are drawn over the creatures that wear them.",
    "Name tags float above living creatures.",
};
constexpr std::string_view building_2[] = {
    "Signs, pistons, pictures and stands are drawn with the blocks around them.",
    "Redstone wire has drawing code of its own.",
    "Glass and water are sorted so that they draw in the right order.",
};
constexpr std::string_view sky[] = {
    "The sky follows a day of 24000 ticks.",
    "Rain and snow fall where the biome's weather says.",
};
constexpr std::string_view packs[] = {"Texture packs can be fetched, installed and removed on the Packs screen."};
constexpr std::string_view far[] = {"Terrain beyond the meshed sections is drawn in a cheaper form."};
constexpr std::string_view languages[] = {
    "The game speaks English, Japanese, Simplified Chinese and Traditional Chinese."};
constexpr std::string_view phones[] = {
    "Every menu works by touch and with a gamepad, which types with an on-screen keyboard."};
constexpr std::string_view fixes_2[] = {
    "A world can no longer be renamed to blanks.",
    "An import can no longer show more than a full bar.",
};

// 1.1.0
constexpr std::string_view after_dark[] = {
    "Light is blended smoothly across block faces.",
    "A light table turns block light and sky light into colours.",
    "Nights grow dark as the day turns.",
    "Particles are lit by the light where they are.",
};
constexpr std::string_view fighting[] = {
    "The crosshair shows marks for weapons.",
    "The edges of the screen redden when you are hurt.",
    "The death screen lets you respawn.",
    "Hardcore worlds give you one life.",
};
constexpr std::string_view moving[] = {
    "A stamina bar shows how much breath is left for running.",
    "The block you look at is found by a ray cast.",
    "Vehicles and balloons are drawn with the world.",
};
constexpr std::string_view places[] = {
    "Worlds are cut into sections and meshed on worker threads.",
    "Only sections in view are drawn.",
    "Biomes set the colours of grass, leaves and water.",
};
constexpr std::string_view building_1[] = {"Blocks, items and recipes are read from the game's content files."};
constexpr std::string_view character[] = {"Your skin and model are picked on the Profile screen."};
constexpr std::string_view fixes_1[] = {
    "Text fields take only valid text; broken text shows a replacement mark.",
    "Long messages no longer spill over the buttons of a dialog.",
    "Dates far in the future no longer break the world list.",
    "Every yes-or-cancel question goes through one confirm dialog.",
};
constexpr std::string_view gone[] = {"Menus no longer touch files or the network: the game does that work for them."};

// 1.0.0
constexpr std::string_view first[] = {
    "The first release of Kelvarn: worlds, blocks, creatures, menus and the launcher that starts them."};

// Each section pairs a heading with its paragraphs. Headings and the version line go through tr
// when laid out; titles and paragraphs are only wrapped.
constexpr Section sections_1_2[] = {
    {"New places", new_places}, {"Mini Games", mini_games},   {"Weapons and gadgets", weapons},
    {"Horses, pets and babies", horses}, {"Creatures", creatures}, {"Building", building_2},
    {"Sky and weather", sky},   {"Texture packs", packs},     {"Seeing far", far},
    {"Languages", languages},   {"Phones and controllers", phones}, {"Fixes", fixes_2},
};
constexpr Section sections_1_1[] = {
    {"After dark", after_dark}, {"Fighting", fighting},      {"Moving", moving},  {"Places", places},
    {"Building", building_1},   {"Your character", character}, {"Fixes", fixes_1}, {"Gone", gone},
};
constexpr Section sections_1_0[] = {{"Everything before this", first}};

// Newest first; the first entry gets no gap above it.
constexpr Line table[] = {
    {"1.2.0", "The Updated Again! Update", "December 10, 2026", sections_1_2},
    {"1.1.0", "A Better Game Update", "December 10, 2026", sections_1_1},
    {"1.0.0", "The First Release", "December 9, 2026", sections_1_0},
};

// The text in the current language, marked so that it is not translated again.
std::string translated(std::string_view text) { return kv_core::lang::own(std::string(kv_core::lang::tr(text))); }

// Widths under 8 are raised to 8 and the rest truncated; 7.5 gives 8 and 120.9 gives 120.
std::int32_t wrap_width(float width) { return static_cast<std::int32_t>(std::trunc(std::max(width, 8.0f))); }

// The entries laid out for a page `inner_width` wide.
std::vector<pages::TextLine> shown_lines(const cx::Cx& cx, float inner_width) {
  namespace lang = kv_core::lang;
  std::vector<pages::TextLine> shown;
  // Each wrapped line becomes its own entry with the given height, colour and scale.
  const auto wrapped = [&](std::string_view text, float width, float height, kv_core::Color color, float scale) {
    for (std::string& line : cx.font.wrap(text, wrap_width(width)))
      shown.push_back({lang::own(std::move(line)), height, color, scale});
  };
  for (const Line& entry : table) {
    // Compares addresses, so only the first table entry skips the 18-high gap.
    if (&entry != &table[0]) shown.push_back({.height = 18});
    // Titles wrap at half the width minus margins because they draw at scale 2; an inner width of
    // 254 wraps them at 120.
    wrapped(entry.title, (inner_width - 14) / 2, 22, style::highlight, 2);
    shown.push_back({translated(fmt::format("Version {}, {}", entry.version, entry.date)), 12, second_line});
    for (const Section& section : entry.sections) {
      // An 8-high gap comes before each heading, and a 4-high gap after each paragraph.
      shown.push_back({.height = 8});
      shown.push_back({translated(section.heading), 12, style::highlight});
      for (const std::string_view paragraph : section.paragraphs) {
        wrapped(paragraph, inner_width - 14, 11, style::white, 1);
        shown.push_back({.height = 4});
      }
    }
  }
  return shown;
}

}  // namespace

std::span<const Line> entries() { return table; }

void Changelog::run(cx::Cx& cx) {
  const pages::Page page = pages::open_page(cx, "What's New");
  // The lines are rebuilt every frame, so a new page width or language shows at once.
  const std::vector<pages::TextLine> shown = shown_lines(cx, page.inner.w);
  // pad_scroll is given the largest offset the lines allow.
  pages::pad_scroll(cx, scroll_, pages::max_offset(page, shown));
  pages::draw_lines(cx, page, scroll_, shown);
  pages::done_footer(cx, page, "changelog_done");
}

}  // namespace kv_ui::menus::changelog
