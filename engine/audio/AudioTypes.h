#pragma once
// Small shared types of the audio layer.

namespace vorlin {

// Which clock a fade follows: game time (slowed by the time scale) or real time.
enum class AudioClock { Game, Real };

}  // namespace vorlin
