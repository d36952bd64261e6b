#pragma once
// A recording of a run: everything that drives it, by frame, and what its state was. The build's
// identity, the screen size, the level seed, the wall clock at the start, the save and settings
// files the run started from, every pointer and key event as it entered a frame (the bot's and
// the input script's included), the debug commands run from --exec, the input script and level
// QA and the window's console with the phase of the frame they ran in, the internet clock's
// answers with the frame each was applied on, the frame times that were not the fixed 1/60 s, and
// a state hash every 60 frames and at the end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/Input.h"

namespace vorlin {

// Where in a frame a recorded command ran.
enum class CommandPhase { FrameStart, AfterLateUpdate, EndOfFrame };

struct Recording {
    static constexpr int kFormat = 1;
    static constexpr int kHashEvery = 60;  // frames between two stored hashes

    struct Event {
        int64_t frame = 0;
        RawInputEvent event;
    };
    struct Command {
        int64_t frame = 0;
        CommandPhase phase = CommandPhase::EndOfFrame;
        std::string line;
    };
    struct Hash {
        int64_t frame = 0;
        uint64_t value = 0;
    };
    // An answer of the internet clock with the frame it was applied on.
    struct ClockAnswer {
        int64_t frame = 0;
        bool found = false;
        int64_t ticksOffset = 0;
        std::string site;
        int attempts = 0;
    };
    struct FrameTime {
        int64_t loopFrame = 0;  // the main loop's count, from 0
        float seconds = 0.0f;
    };

    std::string build;
    int screenWidth = 540, screenHeight = 960;
    std::optional<uint32_t> seed;
    int64_t clockUtcTicks = 0;
    int localOffsetMinutes = 0;
    std::vector<std::pair<std::string, std::string>> files;  // name in the data folder, contents
    std::vector<Event> events;
    std::vector<Command> commands;
    std::vector<ClockAnswer> clockAnswers;
    std::vector<FrameTime> frameTimes;
    std::vector<Hash> hashes;
    int64_t lastFrame = 0;
    uint64_t finalHash = 0;
    // The final hash was taken at the end of the last frame (a copy cut mid-run) rather than
    // after the run's loop ended.
    bool finalAtEndOfFrame = false;

    std::string ToJson() const;
    // Nothing, and one line in error, when the text is not a recording this build can play.
    static std::optional<Recording> FromJson(std::string_view text, std::string& error);
};

// The files of the data folder a recording carries.
inline constexpr const char* kRecordedFiles[] = {"save.json", "settings.json"};

}  // namespace vorlin
