#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "app/autoplay/BotHand.h"
#include "app/autoplay/BotScreens.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/ui/TutoPopUp.h"
#include "game/ui/TutorialManager.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

namespace {

constexpr float kChunk = 10.0f;
constexpr float kPointerStep = 0.8f;  // world units the finger moves per frame (one segment at most)
constexpr float kTutoPointerStep = 0.5f;
constexpr int kTapPause = 20;         // frames between two taps (the buttons' spam guard is 0.2 s)
constexpr int kTutoRetryFrames = 45;  // a refused tutorial stroke is drawn again after this
constexpr int kIdleWarningFrames = 1800;

class AutoplayBot : public EngineSystem {
public:
    explicit AutoplayBot(const AutoplayOptions& options) : options_(options) {}

    void OnAfterLateUpdate() override {
        ++frame_;
        CountLevels();
        if (hand_.Busy()) {
            hand_.Play();
            return;
        }
        hand_.Play();  // lifts a finger left down
        GameController* gc = GameController::Instance;
        if (!gc || !gc->IsInitialized) return;
        if (TapInterface()) return;
        if (!gc->IsLevelPlaying) {
            if (++idleFrames_ == kIdleWarningFrames)
                Log::Warning("autoplay: nothing to tap for {} frames", kIdleWarningFrames);
            return;
        }
        idleFrames_ = 0;
        CharacterController* rider = FrameLoop::Instance ? FrameLoop::Instance->Rider() : nullptr;
        if (!rider) return;
        if (gc->_isDrawingReady && !gc->_isDrawing) {
            DrawFinalStroke(*rider);
            return;
        }
        if (FrameLoop::Instance->EndReached) return;
        if (gc->IsTutoLevel()) {
            DrawTutorialStroke();
            return;
        }
        Plan(*rider);
    }

    AutoplayStats stats;

private:
    // Level starts, end lines, failures, completions and closed clips as a player would tally them.
    void CountLevels() {
        const TutorialManager* tm = TutorialManager::Instance;
        const bool clipOpen = tm && tm->Popup && tm->Popup->IsActive;
        if (clipOpen != clipOpen_) {
            if (!clipOpen && lastTap_ == BotTapKind::TutorialVideo) ++stats.videosClosed;
            clipOpen_ = clipOpen;
            lastTap_ = BotTapKind::None;
        }
        const GameController* gc = GameController::Instance;
        if (!gc || !gc->IsInitialized) return;
        // A win moves the saved level on by one while the run plays; a tester's SetSaveLevel does not count.
        if (const VorlinSave* save = GameController::GameSave()) {
            if (wasPlaying_ && save->LevelIdx == savedLevel_ + 1) {
                ++stats.levelsCompleted;
                Log::Info("autoplay: level {} completed ({} so far)", savedLevel_, stats.levelsCompleted);
            }
            savedLevel_ = save->LevelIdx;
        }
        if (gc->IsLevelPlaying && !wasPlaying_) {
            wasPlaying_ = true;
            endCounted_ = false;
            plannedUpTo_ = -1e9f;
            ++stats.levelsStarted;
            if (gc->IsBonusLevel) ++stats.bonusLevelsStarted;
        } else if (!gc->IsLevelPlaying && wasPlaying_) {
            wasPlaying_ = false;
            if (!endCounted_) {
                ++stats.levelsFailed;
                Log::Info("autoplay: run failed before the end line ({} failed so far)", stats.levelsFailed);
            }
            hand_.Clear();
        }
        if (wasPlaying_ && !endCounted_ && FrameLoop::Instance && FrameLoop::Instance->EndReached) {
            endCounted_ = true;
            ++stats.endLinesReached;
            Log::Info("autoplay: end line reached ({} so far)", stats.endLinesReached);
        }
    }

    // Taps what the interface waits for. True when the bot is busy with the interface.
    bool TapInterface() {
        glm::vec2 screen;
        bool waiting = false;
        const BotTapKind kind = NextTap(options_, screen, waiting);
        if (kind == BotTapKind::None) return waiting;
        if (frame_ - lastTapFrame_ < kTapPause && kind != BotTapKind::EndWidget) return true;
        lastTapFrame_ = frame_;
        idleFrames_ = 0;
        hand_.Tap(screen);
        ++stats.taps;
        lastTap_ = kind;
        Log::Info("autoplay: taps {}", BotTapName(kind));
        return true;
    }

    // The last stroke of a long finish: along the hint when one shows, else a rising curve in
    // front of the rider (the game moves the stroke to the end of the finish ramp).
    void DrawFinalStroke(const CharacterController& rider) {
        if (finalStrokeFrame_ >= 0 && frame_ - finalStrokeFrame_ < 120) return;
        std::array<glm::vec2, 4> points{};
        int n = 0;
        const TutorialManager* tm = TutorialManager::Instance;
        if (tm && tm->TutoFinal && tm->TutoFinal->activeInHierarchy() && tm->lineFinal &&
            tm->lineFinal->positionCount() >= 3) {
            for (int i = 0; i < 3; ++i) points[size_t(n++)] = glm::vec2(tm->lineFinal->GetPosition(i));
        } else {
            const glm::vec2 p(rider.transform().Position());
            points[size_t(n++)] = p + glm::vec2(1.0f, -1.0f);
            points[size_t(n++)] = p + glm::vec2(5.0f, -1.5f);
            points[size_t(n++)] = p + glm::vec2(9.0f, 1.5f);
        }
        if (hand_.Stroke(points.data(), n, kPointerStep)) {
            finalStrokeFrame_ = frame_;
            ++stats.finalStrokes;
        }
    }

    // On the tutorial level drawing counts only inside a zone: the bot draws what the zone asks.
    void DrawTutorialStroke() {
        glm::vec3 from, to;
        if (!TutorialManager::StrokeAsked(from, to)) return;
        if (tutoStrokeFrame_ >= 0 && frame_ - tutoStrokeFrame_ < kTutoRetryFrames) return;
        const std::array<glm::vec2, 2> points{glm::vec2(from), glm::vec2(to)};
        if (hand_.Stroke(points.data(), 2, kTutoPointerStep)) {
            tutoStrokeFrame_ = frame_;
            ++stats.tutorialStrokes;
        }
    }

    // Looks at the next chunks of the rider's floor for a gap or a lethal block and plans one
    // stroke over the whole run of them.
    void Plan(CharacterController& rider) {
        WorldBuilder* wb = WorldBuilder::Instance;
        if (!wb || !rider.IsGrounded()) return;
        const glm::vec3 p = rider.transform().Position();
        const float floorHeight = wb->FloorHeight;
        const int floor = p.y < 0.0f ? 0 : int(std::floor(std::fabs(p.y + 1.0f) / floorHeight));
        const int column = WorldBuilder::GetColumnNb(p.x);
        float start = 0.0f, end = 0.0f;
        bool lethal = false, found = false;
        for (int c = column; c <= column + 3; ++c) {
            const Chunk* chunk = WorldBuilder::SafeGetChunk(wb->_curChunks, floor, c);
            if (!chunk) break;
            const float x0 = chunk->Position().x;  // a chunk's floor runs from its position 10 units on
            const bool gap = chunk->IsEmpty || !chunk->HaveFloor;
            const bool spikes = !chunk->SafeSpot || chunk->IsUpSpike;
            if (gap || spikes) {
                if (!found) start = x0;
                end = x0 + kChunk;
                lethal = lethal || spikes;
                found = true;
            } else if (found) {
                break;
            }
        }
        if (!found || start <= plannedUpTo_) return;
        const float ahead = start - p.x;
        if (ahead > 16.0f || ahead < (lethal ? 8.0f : 2.0f)) return;
        const float y = float(floor) * floorHeight;
        std::array<glm::vec2, 4> points{};
        int n = 0;
        if (lethal) {
            points = {glm::vec2(start - 9.0f, y + 0.3f), glm::vec2(start - 5.0f, y + 2.2f),
                      glm::vec2(end + 1.0f, y + 1.8f), glm::vec2(end + 3.0f, y + 0.3f)};
            n = 4;
        } else {
            points[0] = {start - 2.0f, y + 0.2f};
            points[1] = {end + 2.0f, y + 0.2f};
            n = 2;
        }
        if (!hand_.Stroke(points.data(), n, kPointerStep)) return;
        plannedUpTo_ = end;
        ++stats.strokes;
    }

    AutoplayOptions options_;
    BotHand hand_;
    int64_t frame_ = 0, lastTapFrame_ = -1000, finalStrokeFrame_ = -1, tutoStrokeFrame_ = -1;
    float plannedUpTo_ = -1e9f;
    bool wasPlaying_ = false, endCounted_ = false;
    int idleFrames_ = 0;
    int savedLevel_ = -1;
    bool clipOpen_ = false;
    BotTapKind lastTap_ = BotTapKind::None;
};

AutoplayBot* g_bot = nullptr;

}  // namespace

void InstallAutoplay(const AutoplayOptions& options) {
    if (g_bot) return;
    g_bot = new AutoplayBot(options);
    Application::Instance().AddSystem(g_bot, 1500);
    Log::Info("autoplay: the bot plays");
}

void RemoveAutoplay() {
    if (!g_bot) return;
    Application::Instance().RemoveSystem(g_bot);
    delete g_bot;
    g_bot = nullptr;
}

const AutoplayStats& AutoplayStatistics() {
    static const AutoplayStats none;
    return g_bot ? g_bot->stats : none;
}

}  // namespace vorlin
