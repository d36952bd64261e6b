#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameHooks.h"
#include "game/core/GameController.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

namespace {

constexpr float kChunk = 10.0f;
constexpr int kMaxPoints = 64;
constexpr float kPointerStep = 0.8f;  // world units the finger moves per frame (one segment at most)

class AutoplayBot : public EngineSystem {
public:
    void OnAfterLateUpdate() override {
        GameController* gc = GameController::Instance;
        if (!gc || !gc->IsInitialized) return;
        if (!gc->IsLevelPlaying) {
            OffLevel(*gc);
            return;
        }
        if (!wasPlaying_) {
            wasPlaying_ = true;
            ++stats.levelsStarted;
            plannedUpTo_ = -1e9f;
            endCounted_ = false;
        }
        idleFrames_ = 0;
        CharacterController* rider = FrameLoop::Instance ? FrameLoop::Instance->Rider() : nullptr;
        if (!rider) return;
        if (FrameLoop::Instance->EndReached && !endCounted_) {
            endCounted_ = true;
            ++stats.endLinesReached;
        }
        if (count_ > 0) {
            Draw();
            return;
        }
        if (!FrameLoop::Instance->EndReached) Plan(*rider);
    }

    AutoplayStats stats;

private:
    // Between levels: tap to start, tap to leave end screens; a tester's console command
    // starts the level when no start screen answers the tap.
    void OffLevel(GameController& gc) {
        if (wasPlaying_) {
            wasPlaying_ = false;
            if (!endCounted_) ++stats.levelsFailed;
            count_ = 0;
            if (fingerDown_) Pointer(RawInputEvent::Kind::PointerUp, lastScreen_);
        }
        ++idleFrames_;
        if (idleFrames_ % 90 == 30) Tap();
        if (idleFrames_ % 90 == 75 && !gc.IsLevelPlaying) CommandRegistry::Instance().Execute("PlayLevel");
    }

    void Tap() {
        const glm::vec2 centre(GameHooks::ScreenWidth() * 0.5f, GameHooks::ScreenHeight() * 0.6f);
        Pointer(RawInputEvent::Kind::PointerDown, centre);
        Pointer(RawInputEvent::Kind::PointerUp, centre);  // lands on the next frame
    }

    void Pointer(RawInputEvent::Kind kind, const glm::vec2& screen) {
        RawInputEvent e;
        e.kind = kind;
        e.position = screen;
        Input::Feed(e);
        lastScreen_ = screen;
        fingerDown_ = kind != RawInputEvent::Kind::PointerUp;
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
            const float x0 = float(c) * kChunk;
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
        if (ahead > 14.0f || ahead < 2.0f) return;
        const float y = float(floor) * floorHeight;
        count_ = 0;
        next_ = 0;
        if (lethal) {
            AddLine({start - 4.0f, y + 0.3f}, {start - 1.0f, y + 1.8f});
            AddLine({start - 1.0f, y + 1.8f}, {end + 1.0f, y + 1.8f});
            AddLine({end + 1.0f, y + 1.8f}, {end + 3.0f, y + 0.3f});
        } else {
            AddLine({start - 2.0f, y + 0.2f}, {end + 2.0f, y + 0.2f});
        }
        plannedUpTo_ = end;
        ++stats.strokes;
    }

    void AddLine(const glm::vec2& a, const glm::vec2& b) {
        const int steps = std::max(1, int(std::ceil(glm::length(b - a) / kPointerStep)));
        for (int i = (count_ == 0 ? 0 : 1); i <= steps && count_ < kMaxPoints; ++i)
            points_[size_t(count_++)] = a + (b - a) * (float(i) / float(steps));
    }

    void Draw() {
        Camera* cam = Camera::main();
        if (!cam) {
            count_ = 0;
            return;
        }
        if (next_ >= count_) {
            Pointer(RawInputEvent::Kind::PointerUp, lastScreen_);
            count_ = 0;
            return;
        }
        const glm::vec2 w = points_[size_t(next_++)];
        const glm::vec3 s = cam->WorldToScreenPoint(glm::vec3(w, 0.0f));
        Pointer(next_ == 1 ? RawInputEvent::Kind::PointerDown : RawInputEvent::Kind::PointerMove, {s.x, s.y});
    }

    std::array<glm::vec2, kMaxPoints> points_{};
    int count_ = 0, next_ = 0;
    float plannedUpTo_ = -1e9f;
    bool wasPlaying_ = false, endCounted_ = false, fingerDown_ = false;
    int idleFrames_ = 0;
    glm::vec2 lastScreen_{0.0f};
};

AutoplayBot* g_bot = nullptr;

}  // namespace

void InstallAutoplay() {
    if (g_bot) return;
    g_bot = new AutoplayBot();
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
