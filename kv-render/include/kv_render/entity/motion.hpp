#pragma once

// What the renderer remembers of each entity between frames to animate it
// smoothly: walk and climb cycles driven by how far it moved, a roll clock,
// gesture timers, a dying clock, and how long ago it was last seen; beside
// them the particle bursts waiting for their entity to be drawn.

#include <glm/vec3.hpp>
#include <tsl/robin_map.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv_render::entity::motion {

// The six timers, each counting down to 0.
enum class Gesture : std::uint8_t { swing, hurt, gesture3, gesture4, gesture5, hop };

struct State {
  std::optional<glm::dvec3> last_position{};  // none until first tracked
  std::uint32_t dying = 0;                     // 0 or 1
  float dying_time = 0;                        // seconds since dying began
  float walk_amount = 0;     // smoothed horizontal speed, blocks a second × 0.25, 0..1
  float walk_phase = 0;      // radians in [0, 128π): a cycle per stride walked
  float vertical_speed = 0;  // smoothed, blocks a second, up positive
  float climb_phase = 0;     // radians in [0, 128π): a cycle per block climbed
  float roll_time = 0;       // seconds the rolling flag has been held
  std::array<float, 6> timers{};  // seconds, by Gesture
  float unseen_time = 0;          // seconds since last tracked
  bool seen = false;              // tracked in this frame

  float timer(Gesture gesture) const { return timers[static_cast<std::size_t>(gesture)]; }
};

struct Burst {
  std::uint32_t id = 0;
  std::string kind;  // the particle kind; owned, as a host may pass its own text
};

// Changed only by the entity pass, once a frame, and by the host through the
// three operations that start things.
struct Motion {
  std::vector<Burst> bursts;  // in the order queued
  tsl::robin_map<std::uint32_t, State> states;

  // First in every entity pass: counts the timers down and the clocks up, and
  // marks every state unseen.
  void age(float dt);
  // Records where the entity is now and advances its cycles by how far it
  // moved since; returns the updated state.
  State track(std::uint32_t id, glm::dvec3 position, float stride, float dt);
  // Runs the roll clock while `rolling` is held, resets it otherwise.
  State roll_timer(std::uint32_t id, bool rolling, float dt);
  // The kinds of the entity's bursts in queue order, taken off the queue.
  std::vector<std::string> take_bursts(std::uint32_t id);
  // Last in every entity pass: forgets entities gone for 2 s or gone while
  // dying, and drops a queue grown past 256 bursts.
  void sweep();

  // What the host starts.
  void start_gesture(std::uint32_t id, Gesture gesture, float seconds);
  void set_dying(std::uint32_t id);
  void queue_burst(std::uint32_t id, std::string kind);
};

}  // namespace kv_render::entity::motion
