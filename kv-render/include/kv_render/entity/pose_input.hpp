#pragma once

// The animation state a model is posed from. In the world the living pass
// fills it from the entity, its motion and a few probes of the world; a
// figure shown in a menu has only `time` and `holding` set. The pose builder
// reads the fields up to `reach`; the rest only the living pass reads back
// (for the body's tilt, its tint and the name tag's height).

#include <cstdint>

namespace kv_render::entity::pose {

struct PoseInput {
  std::uint32_t climbing = 0;  // 1 while climbing (bipeds)
  float climb_phase = 0;       // radians, meaningful only while climbing
  float walk_phase = 0;        // radians
  float walk_amount = 0;       // 0 standing .. 1
  float time = 0;              // seconds; the living pass gives the painter's clock modulo 10000
  float head_yaw = 0;          // degrees, relative to the body, in [-180, 180)
  float head_pitch = 0;        // degrees
  std::uint32_t flags = 0;     // the entity's effective flags
  float swing = 0;             // attack swing progress, 0 or 0.001..1
  float wall_side = 0;         // running along a wall, its sign the wall's side; 0 in the world
  std::uint32_t id = 0;        // the entity's id: look-alikes move out of step
  float lean = 0;              // 0..1; 0 in the world (the body's wall lean is `wall_lean`)
  float sit_blend = 0;         // toward a seated pose, 0..1; 0 in the world
  std::uint8_t wave = 0;       // the next six stay 0 in the world
  std::uint8_t hop = 0;
  std::uint8_t eating = 0;
  std::uint8_t holding = 0;  // the right hand holds an item (bipeds)
  std::uint8_t aiming = 0;   // the arms follow the look (bipeds holding something aimed)
  std::uint8_t airborne = 0;
  std::uint8_t swimming = 0;
  std::uint8_t riding = 0;
  std::uint8_t dance = 0;
  std::uint8_t reach = 0;
  // Filled by the living pass for its own use; the pose builder does not read them.
  float wall_lean = 0;          // radians, -0.3, 0 or 0.3: the body leans off a wall
  float hurt = 0;               // 0..1
  float death = 0;              // 0..1 into the fall of a dying body
  std::uint8_t gesture4 = 0;    // the gesture timers 4, 5 and 3 run
  std::uint8_t gesture5 = 0;
  std::uint8_t gesture3 = 0;
  std::uint8_t creature_stance = 0;  // a creature neither sneaking, crawling nor riding
  std::uint8_t crawling = 0;         // a player lying in the crawl
  std::uint8_t rolling = 0;          // a biped part-way through a roll
  std::uint8_t falling_fast = 0;     // a biped dropping faster than 12 blocks a second
  std::uint8_t angry = 0;            // a hostile creature with its angry flag
};

}  // namespace kv_render::entity::pose
