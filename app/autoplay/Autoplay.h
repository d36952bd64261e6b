#pragma once
// The autoplay bot: a player that reads the level ahead of the rider through the game's public
// accessors and draws strokes through the same pointer path a person uses (bridges over gaps,
// ramps over spikes), taps to start levels and to leave end screens.
#include <cstdint>

namespace vorlin {

struct AutoplayStats {
    int levelsStarted = 0;
    int endLinesReached = 0;
    int levelsFailed = 0;
    int strokes = 0;
};

// Adds the bot to the application's loop (main calls this for --autoplay).
void InstallAutoplay();
void RemoveAutoplay();
const AutoplayStats& AutoplayStatistics();

}  // namespace vorlin
