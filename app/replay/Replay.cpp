#include "app/replay/Replay.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "game/core/StateHash.h"

#ifndef VORLIN_BUILD_ID
#define VORLIN_BUILD_ID "unknown build"
#endif

namespace vorlin {
namespace {

constexpr float kFixedFrame = 1.0f / 60.0f;

// Keeps the recording as the run goes and stores a hash every 60 frames.
class Recorder : public EngineSystem {
public:
    void OnEndOfFrame() override {
        const int64_t frame = Time::frameCount();
        if (frame > 0 && frame % Recording::kHashEvery == 0)
            recording.hashes.push_back({frame, StateHash::Now()});
        if (pendingCopy.empty()) return;
        Recording copy = recording;
        copy.lastFrame = frame;
        copy.finalHash = StateHash::Now();
        copy.finalAtEndOfFrame = true;
        if (!WriteFileAtomically(pendingCopy, copy.ToJson()))
            std::fprintf(stderr, "vorlin: could not write the recording %s\n", pendingCopy.c_str());
        pendingCopy.clear();
    }

    Recording recording;
    std::string pendingCopy;
};

// Plays a recording back: commands of each phase, then (at frame start) the events; compares
// the hashes at the frames they were taken.
class Player : public EngineSystem {
public:
    explicit Player(Recording r) : recording(std::move(r)) {}

    void OnFrameStart() override {
        // The window's own events of the frame are not the recording's.
        Input::DiscardQueued();
        const int64_t frame = Time::frameCount();
        RunCommands(frame, CommandPhase::FrameStart);
        while (nextEvent_ < recording.events.size() && recording.events[nextEvent_].frame <= frame)
            Input::Feed(recording.events[nextEvent_++].event);
    }
    void OnAfterLateUpdate() override { RunCommands(Time::frameCount(), CommandPhase::AfterLateUpdate); }
    void OnEndOfFrame() override {
        const int64_t frame = Time::frameCount();
        RunCommands(frame, CommandPhase::EndOfFrame);
        while (nextHash_ < recording.hashes.size() && recording.hashes[nextHash_].frame <= frame) {
            const Recording::Hash& h = recording.hashes[nextHash_++];
            if (h.frame == frame) Check(frame, h.value);
        }
        if (recording.finalAtEndOfFrame && frame == recording.lastFrame) Check(frame, recording.finalHash);
    }

    void Check(int64_t frame, uint64_t expected) {
        ++checked;
        if (diverged) return;
        const uint64_t got = StateHash::Now();
        lastHash = got;
        if (got == expected) {
            matchedAt = frame;
            return;
        }
        diverged = true;
        divergedAt = frame;
        // Hashes are taken every 60 frames: the first difference lies after the last match.
        std::fprintf(
            stderr,
            "replay: the state differs at frame %lld (recorded %016llx, replayed %016llx); it matched "
            "at frame %lld\n",
            (long long)frame, (unsigned long long)expected, (unsigned long long)got, (long long)matchedAt);
    }

    Recording recording;
    int checked = 0;
    uint64_t lastHash = 0;
    bool diverged = false;
    int64_t divergedAt = 0;
    int64_t matchedAt = 0;  // the last frame whose hash matched (0: none yet)

private:
    void RunCommands(int64_t frame, CommandPhase phase) {
        // Commands are kept in frame order; each phase walks its own share of them.
        size_t& next = nextCommand_[size_t(phase)];
        while (next < recording.commands.size() && recording.commands[next].frame <= frame) {
            const Recording::Command& c = recording.commands[next++];
            if (c.phase != phase || c.frame != frame) continue;
            Log::Info("replay> {}", c.line);
            CommandRegistry::Instance().Execute(c.line);
        }
    }

public:
    // The recorded clock answer applied on this frame, if any.
    std::optional<InternetTimeAnswer> ClockAnswerNow() {
        const auto& answers = recording.clockAnswers;
        if (nextAnswer_ >= answers.size() || answers[nextAnswer_].frame > Time::frameCount())
            return std::nullopt;
        const Recording::ClockAnswer& a = answers[nextAnswer_++];
        return InternetTimeAnswer{a.found, a.ticksOffset, a.site, a.attempts};
    }

private:
    size_t nextAnswer_ = 0;
    size_t nextEvent_ = 0, nextHash_ = 0;
    size_t nextCommand_[3] = {0, 0, 0};
};

std::unique_ptr<Recorder> g_recorder;
std::unique_ptr<Player> g_player;

}  // namespace

void StartRecording(InputSystem& input, int screenWidth, int screenHeight, std::optional<uint32_t> seed) {
    if (g_recorder) return;
    g_recorder = std::make_unique<Recorder>();
    Recording& r = g_recorder->recording;
    r.build = VORLIN_BUILD_ID;
    r.screenWidth = screenWidth;
    r.screenHeight = screenHeight;
    r.seed = seed;
    r.clockUtcTicks = DateTime::UtcNow().Ticks();
    r.localOffsetMinutes = DateTime::SystemOffsetMinutes();
    for (const char* name : kRecordedFiles)
        if (const auto path = DataFolder::Resolve(name))
            if (auto text = ReadFile(*path)) r.files.emplace_back(name, std::move(*text));
    DateTime::PinClock(r.clockUtcTicks, r.localOffsetMinutes);
    input.SetObserver([](const RawInputEvent& e) {
        if (g_recorder) g_recorder->recording.events.push_back({Time::frameCount(), e});
    });
    Application::Instance().AddSystem(g_recorder.get(), 2100);  // after the --exec commands
}

bool IsRecording() {
    return g_recorder != nullptr;
}

void RecordFrameTime(int64_t loopFrame, float seconds) {
    if (g_recorder && seconds != kFixedFrame)
        g_recorder->recording.frameTimes.push_back({loopFrame, seconds});
}

void RunCommand(CommandPhase phase, const std::string& line) {
    if (g_recorder) g_recorder->recording.commands.push_back({Time::frameCount(), phase, line});
    CommandRegistry::Instance().Execute(line);
}

void WriteRecordingAtEndOfFrame(const std::string& path) {
    if (g_recorder) g_recorder->pendingCopy = path;
}

bool FinishRecording(const std::string& path) {
    if (!g_recorder) return true;
    Recording& r = g_recorder->recording;
    r.lastFrame = Time::frameCount();
    r.finalHash = StateHash::Now();
    r.finalAtEndOfFrame = false;
    Application::Instance().RemoveSystem(g_recorder.get());
    const bool ok = WriteFileAtomically(path, r.ToJson());
    if (ok)
        std::fprintf(stderr, "record: %lld frames, %zu events, %zu commands, final state hash %016llx\n",
                     (long long)r.lastFrame, r.events.size(), r.commands.size(),
                     (unsigned long long)r.finalHash);
    else
        std::fprintf(stderr, "vorlin: could not write the recording %s\n", path.c_str());
    g_recorder.reset();
    return ok;
}

InternetTimeFeed ClockFeedForRun() {
    InternetTimeFeed feed;
    if (g_player) {
        feed.replayed = []() -> std::optional<InternetTimeAnswer> {
            return g_player ? g_player->ClockAnswerNow() : std::nullopt;
        };
    } else if (g_recorder) {
        feed.applied = [](const InternetTimeAnswer& a) {
            if (g_recorder)
                g_recorder->recording.clockAnswers.push_back(
                    {Time::frameCount(), a.found, a.ticksOffset, a.site, a.attempts});
        };
    }
    return feed;
}

void StartReplay(Recording r) {
    if (g_player) return;
    if (r.build != VORLIN_BUILD_ID)
        std::fprintf(stderr, "replay: recorded by \"%s\", played by \"%s\"; it may differ\n", r.build.c_str(),
                     VORLIN_BUILD_ID);
    for (const auto& [name, text] : r.files)
        if (const auto path = DataFolder::Resolve(name)) WriteFileAtomically(*path, text);
    DateTime::PinClock(r.clockUtcTicks, r.localOffsetMinutes);
    g_player = std::make_unique<Player>(std::move(r));
    Application::Instance().AddSystem(g_player.get(), -950);  // before the input system
}

float ReplayFrameTime(int64_t loopFrame) {
    if (!g_player) return kFixedFrame;
    // Few frames differ from the fixed time; a binary search finds this one's.
    const auto& times = g_player->recording.frameTimes;
    auto it = std::lower_bound(times.begin(), times.end(), loopFrame,
                               [](const Recording::FrameTime& t, int64_t f) { return t.loopFrame < f; });
    return it != times.end() && it->loopFrame == loopFrame ? it->seconds : kFixedFrame;
}

bool ReplayDone() {
    return g_player && Time::frameCount() >= g_player->recording.lastFrame;
}

bool ReplayOnLastFrame() {
    return g_player && Time::frameCount() + 1 == g_player->recording.lastFrame;
}

int FinishReplay() {
    if (!g_player) return 0;
    Player& p = *g_player;
    if (!p.recording.finalAtEndOfFrame) p.Check(Time::frameCount(), p.recording.finalHash);
    Application::Instance().RemoveSystem(g_player.get());
    const bool played = Time::frameCount() == p.recording.lastFrame;
    int status = 0;
    if (!played) {
        std::fprintf(stderr, "replay: the run ended at frame %lld, the recording at frame %lld\n",
                     (long long)Time::frameCount(), (long long)p.recording.lastFrame);
        status = 1;
    }
    if (p.diverged) status = 1;
    std::printf(
        "replay: %s; %d state hashes checked, final state hash %016llx\n",
        p.diverged ? ("diverged at frame " + std::to_string(p.divergedAt)).c_str() : "every state matched",
        p.checked, (unsigned long long)p.lastHash);
    std::fflush(stdout);
    g_player.reset();
    return status;
}

}  // namespace vorlin
