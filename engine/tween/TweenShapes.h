#pragma once
// Internal: the offset curves of punches, shakes and jumps, over eased time e in [0, 1].
#include <glm/glm.hpp>

#include <cstdint>

namespace vorlin::tween_detail {

// Swings needed for `vibrato` swings per second over `duration` (at least out and back).
int SwingCount(int vibrato, float duration);

// Out to `punch`, then alternately back past the start (scaled by elasticity) and out again,
// each swing weaker, ending at zero.
glm::vec3 PunchOffset(const glm::vec3& punch, int swings, float elasticity, float e);
// Random points within +-strength per axis, weaker each time, ending at zero. Seeded, so the same
// shake always moves the same way and the game's random sequence is left alone.
glm::vec3 ShakeOffset(const glm::vec3& strength, int swings, uint32_t seed, float e);
// Height (0..1) above the straight line during `hops` equal parabolic hops.
float HopHeight(int hops, float e);

}  // namespace vorlin::tween_detail
