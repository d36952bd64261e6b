/*
 * Drives a bot through a range of levels and turns what happens into JSON, CSV and console
 * reports. InstallLevelQa adds one LevelQa system to the application loop; its OnAfterLateUpdate
 * reads tracked events, counts frames and moves from level to level. The level in progress
 * collects in current_, while a win waits in won_ until its coins are in, so two levels can be
 * open at once. Closed levels go to results, and after the last one the system asks the
 * application to quit. FinishLevelQa belongs after the loop, since it writes the reports and
 * deletes the system.
 */
#include "app/qa/LevelQa.h"

#include "app/replay/Replay.h"

#include <cmath>
#include <cstdio>
#include <map>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/items/IceCube.h"
#include "game/services/TrackingManager.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

namespace {

constexpr int kMaxAttemptFrames = 90 * 60;  // an attempt still running after 90 game seconds is lost
constexpr int kMaxIdleFrames = 30 * 60;     // nothing played for 30 s: the level is given up
// The coins of a win fly to the counter as the next level begins; a level's report closes once
// that level has played for a while, or after a long wait on the screens.
constexpr int kSettlePlayFrames = 3 * 60;
constexpr int kMaxSettleFrames = 30 * 60;

const char* KindName(ChunkKind kind) {
    switch (kind) {
        case ChunkKind::Plain:
            return "Plain";
        case ChunkKind::IceFloor:
            return "IceFloor";
        case ChunkKind::IceRamp:
            return "IceRamp";
        case ChunkKind::UpDownFloor:
            return "UpDownFloor";
        case ChunkKind::InversionSpike:
            return "InversionSpike";
        case ChunkKind::PassThrough:
            return "PassThrough";
    }
    return "?";
}

// What a person would call the piece of level under the rider.
std::string ChunkUnder(float x, int floor) {
    WorldBuilder* wb = WorldBuilder::Instance;
    if (!wb) return "none";
    // Adding 0.5 before the floor picks the nearest index, so an x of 1.4 chunk sizes gives 1 and
    // 1.6 gives 2. std::floor also rounds downwards for negative x, where a plain cast would not.
    const Chunk* chunk =
        WorldBuilder::SafeGetChunk(wb->_curChunks, floor, int(std::floor(x / Chunk::Size + 0.5f)));
    if (!chunk) return "none";
    std::string name = KindName(chunk->Kind());
    if (chunk->IsEmpty || !chunk->HaveFloor) name += "+gap";
    if (!chunk->SafeSpot) name += "+spikes";
    if (chunk->IsUpSpike) name += "+upspikes";
    return name;
}

// A "Reason" that does not hold a string is passed over, so such an event also counts as
// "Unknown".
std::string ReasonOf(const TrackedEvent& e) {
    for (const auto& [key, value] : e.dimensions)
        if (key == "Reason") {
            if (const auto* s = std::get_if<std::string>(&value)) return *s;
        }
    return "Unknown";
}

class LevelQa : public EngineSystem {
public:
    explicit LevelQa(const QaOptions& options) : options_(options) {}

    void OnAfterLateUpdate() override {
        GameController* gc = GameController::Instance;
        // The steps below need an initialized controller with a save. done_ keeps later frames
        // from changing the results.
        if (done_ || !gc || !gc->IsInitialized || !gc->GameSave()) return;
        if (!started_) {
            started_ = true;
            // Events logged during start-up must not count as deaths or attempts of the first
            // level.
            TrackingManager::ClearRecent();
            BeginLevel(*gc, options_.first);
            return;
        }
        ReadEvents(*gc);
        // The conditional is there to count: a pre-increment from 0 gives at least 1, so it never
        // blocks the test after it. The win closes at 180 played frames or 1800 frames without
        // play, whichever comes first.
        if (settling_ && (gc->IsLevelPlaying ? ++settlePlayFrames_ : ++settleFrames_) &&
            (settlePlayFrames_ >= kSettlePlayFrames || settleFrames_ >= kMaxSettleFrames))
            CloseLevel(*gc);
        if (done_) return;
        if (gc->IsLevelPlaying) {
            idleFrames_ = 0;
            if (!attemptRunning_) {
                attemptRunning_ = true;
                attemptFrames_ = 0;
                // Each level is played as from a fresh save: keys of earlier levels do not carry
                // over into a chest room at its end.
                if (gc->Save().KeyAmount != 0) RunCommand(CommandPhase::AfterLateUpdate, "ResetKeys");
            }
            ++attemptFrames_;
            // A frame counts as 1/60 s whatever its real length, so 90 frames add 1.5 s. The sum
            // runs over the attempts at a level, since current_ is reset per level and not per
            // attempt.
            current_.gameSeconds += 1.0 / 60.0;
            if (gc->PlayerCrossTheLine && current_.iceLeft < 0 && IceCube::Instance)
                current_.iceLeft = IceCube::Instance->PlateformCapacity();
            // Equality makes this fire once per attempt, at frame 5400, although the counter goes
            // on rising while play lasts. The attempt is not counted here but when a levelFailed
            // event is read.
            if (attemptFrames_ == kMaxAttemptFrames) {
                AddDeath("Timeout");
                RunCommand(CommandPhase::AfterLateUpdate, "KillRider");
            }
            return;
        }
        attemptRunning_ = false;
        // A settling win has its own limit, so it does not count as idle. After 1800 frames
        // without play the failure is booked here, without waiting for an event.
        if (!settling_ && ++idleFrames_ >= kMaxIdleFrames) {
            AddDeath("Stuck");
            ++current_.attempts;
            AttemptFailed(*gc);
        }
    }

    std::vector<QaLevelResult> results;

private:
    void BeginLevel(GameController& gc, int level) {
        current_ = {};
        current_.level = level;
        // While a win settles, its coins are measured from the old balance, which must stay until
        // CloseLevel has taken the difference.
        if (!settling_) coinsAtStart_ = gc.Save().CurrencyAmount;
        idleFrames_ = 0;
        // LevelIdx counts from 0, so level 17 needs index 16. A save already there is left alone
        // unless CreateSameLevel is set.
        if (gc.Save().LevelIdx != level - 1 || gc.CreateSameLevel)
            RunCommand(CommandPhase::AfterLateUpdate, fmt::format("SetSaveLevel {}", level - 1));
    }

    void ReadEvents(GameController& gc) {
        // The events are copied out first: what they set off may log more.
        const auto recent = TrackingManager::Recent();
        const std::vector<TrackedEvent> events(recent.begin(), recent.end());
        // Cleared before the loop, not after it, so that events logged by the handling below stay
        // for the next frame.
        TrackingManager::ClearRecent();
        for (const TrackedEvent& e : events) {
            if (done_) return;
            if (e.eventName == "playerDied") {
                AddDeath(ReasonOf(e));
            } else if (e.eventName == "levelFailed") {
                ++current_.attempts;
                AttemptFailed(gc);
            } else if (e.eventName == "levelSuccess") {
                // won_ is about to be overwritten, so an earlier win still settling is stored
                // first. That may end the run, hence the check below.
                if (settling_) CloseLevel(gc);
                if (done_) return;
                ++current_.attempts;
                current_.cleared = true;
                current_.panel = gc.LastScore;
                won_ = current_;
                settling_ = true;
                settleFrames_ = settlePlayFrames_ = 0;
                // The win moved the save on: the bot goes on with the next level by itself.
                current_ = {};
                current_.level = won_.level + 1;
                attemptRunning_ = false;
                // After level 16 the save should stand at index 16, which is level 17; BeginLevel
                // steps in when it does not. settling_ is already set, so coinsAtStart_ is kept.
                if (won_.level < options_.last && gc.Save().LevelIdx != won_.level)
                    BeginLevel(gc, won_.level + 1);
            }
        }
    }

    void AddDeath(const std::string& cause) {
        QaDeath d{cause, 0.0f, 0, "none"};
        // Without a rider the death is still booked, at x 0, floor 0 and chunk "none".
        if (CharacterController* rider = FrameLoop::Instance ? FrameLoop::Instance->Rider() : nullptr) {
            const glm::vec3 p = rider->transform().Position();
            const float floorHeight = WorldBuilder::Instance ? WorldBuilder::Instance->FloorHeight : 15.0f;
            d.x = p.x;
            // The added 1 counts a rider just below a floor as on it: with a height of 15, y =
            // 14.5 gives 15.5 / 15 and floor 1, while y = 13 gives floor 0.
            d.floor = p.y < 0.0f ? 0 : int(std::floor((p.y + 1.0f) / floorHeight));
            d.chunk = ChunkUnder(p.x, d.floor);
        }
        current_.deaths.push_back(d);
    }

    // Expects the attempt to be counted already. With 3 attempts allowed, the first two failures
    // return and keep the deaths and time in current_; the third stores the level and moves on.
    void AttemptFailed(GameController& gc) {
        idleFrames_ = 0;
        if (settling_) CloseLevel(gc);
        if (current_.attempts < options_.attempts) return;  // the bot retries the same level
        if (!current_.cleared) {
            current_.replay = QaReplayPath(options_.report, current_.level);
            WriteRecordingAtEndOfFrame(current_.replay);
        }
        Progress(current_);
        results.push_back(current_);
        NextLevel(gc);
    }

    // Coins are the rise in the balance: 100 before and 160 now make 60. The new balance then
    // becomes the starting point of the level already under way.
    void CloseLevel(GameController& gc) {
        won_.coins = gc.Save().CurrencyAmount - coinsAtStart_;
        coinsAtStart_ = gc.Save().CurrencyAmount;
        Progress(won_);
        results.push_back(won_);
        settling_ = false;
        if (won_.level >= options_.last) Finish();
    }

    void NextLevel(GameController& gc) {
        if (current_.level >= options_.last) {
            Finish();
            return;
        }
        BeginLevel(gc, current_.level + 1);
    }

    void Progress(const QaLevelResult& r) const {
        std::fprintf(stderr, "qa: level %d %s after %d attempt%s, %.1f s (%d of %d played)\n", r.level,
                     r.cleared ? "cleared" : "NOT cleared", r.attempts, r.attempts == 1 ? "" : "s",
                     r.gameSeconds, r.level - options_.first + 1, options_.last - options_.first + 1);
    }

    void Finish() {
        done_ = true;
        Application::Instance().RequestQuit();
    }

    QaOptions options_;
    QaLevelResult current_, won_;  // the level being played; the last win, until its coins are paid
    bool started_ = false, done_ = false, attemptRunning_ = false, settling_ = false;
    int attemptFrames_ = 0, idleFrames_ = 0, settleFrames_ = 0, settlePlayFrames_ = 0, coinsAtStart_ = 0;
};

LevelQa* g_qa = nullptr;
QaOptions g_options;

// A field with a comma, quote or line feed is wrapped in quotes and its own quotes are doubled:
// a"b becomes "a""b".
std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The last dot must come after the last slash to count as an extension: "out/qa.json" gives
// "out/qa", but "run.1/qa" stays whole.
std::string StemOf(const std::string& json) {
    const size_t slash = json.find_last_of('/');
    const size_t dot = json.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return json.substr(0, dot);
    return json;
}

std::string CsvPath(const std::string& json) {
    return StemOf(json) + ".csv";
}

}  // namespace

std::string QaReplayPath(const std::string& report, int level) {
    return StemOf(report) + ".level-" + std::to_string(level) + ".replay.json";
}

std::string QaReportJson(const QaOptions& options, const std::vector<QaLevelResult>& levels) {
    nlohmann::json out;
    out["first"] = options.first;
    out["last"] = options.last;
    out["attempts"] = options.attempts;
    out["summary"] = QaSummary(options, levels);
    nlohmann::json list = nlohmann::json::array();
    for (const QaLevelResult& r : levels) {
        nlohmann::json deaths = nlohmann::json::array();
        for (const QaDeath& d : r.deaths)
            deaths.push_back({{"cause", d.cause}, {"x", d.x}, {"floor", d.floor}, {"chunk", d.chunk}});
        nlohmann::json entry = {{"level", r.level},       {"cleared", r.cleared},
                                {"attempts", r.attempts}, {"gameSeconds", r.gameSeconds},
                                {"deaths", deaths},       {"iceLeft", r.iceLeft},
                                {"panel", r.panel},       {"coins", r.coins}};
        if (!r.replay.empty()) entry["replay"] = r.replay;
        list.push_back(std::move(entry));
    }
    out["levels"] = list;
    return out.dump(2) + "\n";
}

std::string QaReportCsv(const std::vector<QaLevelResult>& levels) {
    std::string out = "level,cleared,attempts,game_seconds,deaths,death_places,ice_left,panel,coins\n";
    for (const QaLevelResult& r : levels) {
        std::string causes, places;
        for (const QaDeath& d : r.deaths) {
            // The comma puts both appends under the one if, which keeps the two lists in step: the
            // second cause belongs to the second place.
            if (!causes.empty()) causes += ';', places += ';';
            causes += d.cause;
            places += fmt::format("x={:.1f} floor={} {}", d.x, d.floor, d.chunk);
        }
        out += fmt::format("{},{},{},{:.2f},{},{},{},{:.2f},{}\n", r.level, r.cleared ? 1 : 0, r.attempts,
                           r.gameSeconds, CsvField(causes), CsvField(places), r.iceLeft, r.panel, r.coins);
    }
    return out;
}

std::string QaSummary(const QaOptions& options, const std::vector<QaLevelResult>& levels) {
    int cleared = 0, attempts = 0, deaths = 0;
    std::map<std::string, int> causes;
    std::string failed;
    for (const QaLevelResult& r : levels) {
        cleared += r.cleared ? 1 : 0;
        attempts += r.attempts;
        deaths += int(r.deaths.size());
        for (const QaDeath& d : r.deaths) ++causes[d.cause];
        if (!r.cleared) failed += (failed.empty() ? "" : " ") + std::to_string(r.level);
    }
    std::string byCause;
    for (const auto& [cause, n] : causes)
        byCause += fmt::format("{}{} {}", byCause.empty() ? "" : ", ", cause, n);
    const int played = options.last - options.first + 1;
    std::string line = fmt::format("QA levels {}-{}: {} of {} cleared, {} attempts, {} deaths", options.first,
                                   options.last, cleared, played, attempts, deaths);
    if (!byCause.empty()) line += " (" + byCause + ")";
    // Fewer results than levels means the run ended early: 8 results for levels 1 to 10 add ", 2
    // not played".
    if (int(levels.size()) < played) line += fmt::format(", {} not played", played - int(levels.size()));
    if (!failed.empty()) line += "; not cleared: " + failed;
    return line;
}

void InstallLevelQa(const QaOptions& options) {
    // A second call leaves the first driver and its options in place.
    if (g_qa) return;
    g_options = options;
    g_qa = new LevelQa(options);
    Application::Instance().AddSystem(g_qa, 1400);  // before the bot looks at the level
    Log::Info("qa: levels {} to {}, {} attempt(s) each", options.first, options.last, options.attempts);
}

int FinishLevelQa() {
    if (!g_qa) return 0;
    const std::vector<QaLevelResult>& r = g_qa->results;
    const bool jsonOk = WriteFileAtomically(g_options.report, QaReportJson(g_options, r));
    const bool csvOk = WriteFileAtomically(CsvPath(g_options.report), QaReportCsv(r));
    if (!jsonOk || !csvOk)
        std::fprintf(stderr, "vorlin: could not write the QA report %s\n", g_options.report.c_str());
    const std::string summary = QaSummary(g_options, r);
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
    // The count matters too: a run that ended early may hold nothing but cleared levels and must
    // still return 1.
    bool allCleared = int(r.size()) == g_options.last - g_options.first + 1;
    for (const QaLevelResult& level : r) allCleared = allCleared && level.cleared;
    // The loop holds a raw pointer, so the system is removed before it is deleted. r refers into
    // g_qa and must not be used after the delete.
    Application::Instance().RemoveSystem(g_qa);
    delete g_qa;
    g_qa = nullptr;
    return allCleared && jsonOk && csvOk ? 0 : 1;
}

}  // namespace vorlin
