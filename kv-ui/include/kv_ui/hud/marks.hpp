#pragma once

// The display's pieces around the middle of the window and over all of it:
// a held weapon's crosshair, hit marker, damage numbers and ammunition, the
// charge bar under the plain crosshair, the scope mask, the hurt vignette and
// the boss bar at the top. Plain fills and texts; none keeps state.

#include "kv_ui/hud/records.hpp"

namespace kv_ui::cx {
class Cx;
}

namespace kv_ui::hud {

// The weapon's crosshair at the window's centre: a bracket, or four arms
// spread apart with the weapon's spread.
void weapon_crosshair(cx::Cx& cx, const WeaponView& weapon);
// Four diagonal strokes moving out as the last hit ages.
void hit_marker(cx::Cx& cx, const WeaponView& weapon);
// The four newest damage values, rising beside the centre as they age.
void damage_numbers(cx::Cx& cx, const WeaponView& weapon);
// Rounds loaded and in reserve under the centre, or the reload bar.
void ammo_counter(cx::Cx& cx, const WeaponView& weapon);
// How far a blow is charged, under the plain crosshair; from 0.05 up.
void charge_bar(cx::Cx& cx, float charge);
// The scope mask: the window dark outside a blocky round lens with a rim.
void overlay(cx::Cx& cx);
// Red bands at the window's edges, as strong as `hurt` (0 to 1).
void hurt_vignette(cx::Cx& cx, float hurt);
// The boss's name and health bar at the top of the usable area.
void boss_bar(cx::Cx& cx, const BossBar& boss);

}  // namespace kv_ui::hud
