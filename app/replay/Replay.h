#pragma once
// --record FILE and --replay FILE. A recorded run pins the wall clock to the frame clock and
// writes a Recording when it ends; a replay starts from the recorded files in a fresh data folder,
// plays the recorded events and commands back at their frames with the recorded frame times,
// checks the state hash every 60 frames and at the end, and reports the first frame that differs.
#include <cstdint>
#include <optional>
#include <string>

#include "app/replay/Recording.h"
#include "game/services/InternetTime.h"

namespace vorlin {

class InputSystem;

// Starts recording: reads the starting files from the data folder (set it first), pins the clock
// and watches the input. Call before the scenes load.
void StartRecording(InputSystem& input, int screenWidth, int screenHeight, std::optional<uint32_t> seed);
bool IsRecording();
// The main loop's frame time, kept when it is not the fixed 1/60 s.
void RecordFrameTime(int64_t loopFrame, float seconds);
// Runs a debug command, and records it with the phase it ran in while recording.
void RunCommand(CommandPhase phase, const std::string& line);
// At the end of this frame, writes the recording so far to path (its last frame is this one).
void WriteRecordingAtEndOfFrame(const std::string& path);
// Ends the recording after the run's loop and writes it; false when it could not be written.
bool FinishRecording(const std::string& path);

// What the internet clock is handed for this run: while recording, its answers are kept with
// their frames; while replaying, it is given the recorded ones on their frames and asks no server.
// Empty otherwise. Call after StartRecording or StartReplay.
InternetTimeFeed ClockFeedForRun();

// Starts a replay of r: writes its files into the data folder (set it first, to a fresh one),
// pins the clock and plays it. Call before the scenes load.
void StartReplay(Recording r);
// The frame time the recording used for this loop frame.
float ReplayFrameTime(int64_t loopFrame);
// Whether the replay has played its last frame; whether the next frame is its last.
bool ReplayDone();
bool ReplayOnLastFrame();
// Checks the final hash and prints what the replay found; 0 when every hash matched, 1 otherwise.
int FinishReplay();

}  // namespace vorlin
