/*
 * Keeps animation state per entity id, creating an entry on the first use of an id. Each frame,
 * age counts timers down and marks every state unseen. track then marks an entity seen and smooths
 * its walk amount and vertical speed from its position change. sweep drops states left unseen for
 * 2 seconds, or unseen while dying, so an entity must be tracked between age and sweep to keep its
 * state.
 */
#include "kv_render/entity/motion.hpp"

#include "kv_render/entity/living.hpp"

#include <algorithm>
#include <cmath>

namespace kv_render::entity::motion {
namespace {

constexpr float two_pi = 6.2831855f;
constexpr float phase_period = 402.12387f;  // 128π: long, so phases stay precise
constexpr float teleport = 3;               // blocks in one frame that count as a jump, not a step

// fmod keeps the sign of its first operand, so a negative result gets one period added, giving
// 0..period. The period is 64 × 2π, so wrapping leaves the phase's sine and cosine unchanged.
float advance(float phase, float by) {
  const float wrapped = std::fmod(phase + by, phase_period);
  return wrapped < 0 ? wrapped + phase_period : wrapped;
}

}  // namespace

void Motion::age(float dt) {
  for (auto it = states.begin(); it != states.end(); ++it) {
    State& state = it.value();
    for (float& timer : state.timers) timer = std::max(timer - dt, 0.0f);
    if (state.dying) state.dying_time += dt;
    state.unseen_time += dt;
    state.seen = false;
  }
}

State Motion::track(std::uint32_t id, glm::dvec3 position, float stride, float dt) {
  State& state = states[id];
  float horizontal = 0;
  float rise = 0;
  if (state.last_position) {
    const glm::dvec3 last = *state.last_position;
    const double dx = position.x - last.x, dz = position.z - last.z;
    horizontal = static_cast<float>(std::sqrt(dx * dx + dz * dz));
    rise = static_cast<float>(position.y - last.y);
  }
  state.last_position = position;
  state.seen = true;
  state.unseen_time = 0;
  if (dt > 0) {
    // A jump too far for one frame (or a position that is no number) is not walked.
    const float step = horizontal <= teleport ? horizontal : 0;
    // The target walk amount is a quarter of the speed in blocks per second, capped at 1: 0.1
    // block in 0.05 s is 2 blocks/s, so the target is 0.5. k = 10·dt eases toward it, closing half
    // the gap at dt 0.05.
    const float target = std::min(step / dt * 0.25f, 1.0f);
    const float k = std::min(dt * 10, 1.0f);
    state.walk_amount += k * (target - state.walk_amount);
    // One stride of horizontal travel adds 2π to the walk phase. Stride is floored at 0.1.
    state.walk_phase = advance(state.walk_phase, step * two_pi / (stride > 0.1f ? stride : 0.1f));
    const float lift = std::abs(rise) <= teleport ? rise : 0;
    state.vertical_speed += k * (lift / dt - state.vertical_speed);
    state.climb_phase = advance(state.climb_phase, std::abs(lift) * two_pi);
  }
  return state;
}

State Motion::roll_timer(std::uint32_t id, bool rolling, float dt) {
  State& state = states[id];
  state.roll_time = rolling ? state.roll_time + std::max(dt, 0.0f) : 0;
  return state;
}

std::vector<std::string> Motion::take_bursts(std::uint32_t id) {
  std::vector<std::string> kinds;
  living::take_entries(bursts, id, kinds, &Burst::kind);
  return kinds;
}

void Motion::sweep() {
  for (auto it = states.begin(); it != states.end();) {
    const State& state = it->second;
    const bool gone = !state.seen && (state.unseen_time >= 2.0f || state.dying);
    it = gone ? states.erase(it) : std::next(it);
  }
  // Nothing drew their entities: the kinds are never spawned.
  if (bursts.size() > 256) bursts.clear();
}

void Motion::start_gesture(std::uint32_t id, Gesture gesture, float seconds) {
  // A negative or NaN length stores 0.
  states[id].timers[static_cast<std::size_t>(gesture)] = seconds > 0 ? seconds : 0;
}

void Motion::set_dying(std::uint32_t id) { states[id].dying = 1; }

void Motion::queue_burst(std::uint32_t id, std::string kind) { bursts.push_back({id, std::move(kind)}); }

}  // namespace kv_render::entity::motion
