#pragma once
// The autoplay bot: a player that reads the level ahead of the rider through the game's public
// accessors and acts only through the pointer path a person uses: it draws strokes (bridges over
// gaps, ramps over spikes, what a tutorial zone asks for, the final stroke of a long finish) and
// taps the controls the interface shows (tutorial clips, offers, the end widget, the end screen,
// tap to play).
#include <cstdint>

namespace vorlin {

struct AutoplayStats {
    int levelsStarted = 0;
    int endLinesReached = 0;
    int levelsFailed = 0;
    int levelsCompleted = 0;  // the saved level index went up
    int strokes = 0;          // strokes over gaps and spikes
    int tutorialStrokes = 0;
    int finalStrokes = 0;
    int taps = 0;
    int videosClosed = 0;
    int bonusLevelsStarted = 0;
    int eggsOpened = 0;       // the end screen's button for a found easter egg
    int codeViewsClosed = 0;  // the redemption codes' view, opened by an easter egg
};

// What the bot answers to the offers. By default it refuses every video.
struct AutoplayOptions {
    bool takeRevives = false;
    bool takeSuperPower = false;
    bool fiveFoldCollect = false;
    bool takeBonusLevels = true;  // a bonus level is offered only when its video is ready
};

// Adds the bot to the application's loop (main calls this for --autoplay).
void InstallAutoplay(const AutoplayOptions& options = {});
void RemoveAutoplay();
const AutoplayStats& AutoplayStatistics();

}  // namespace vorlin
