#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <glm/glm.hpp>

#include "app/autoplay/BotHand.h"
#include "app/autoplay/BotScreens.h"
#include "app/autoplay/BotSight.h"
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

constexpr float kPointerStep = 0.8f;  // world units the finger moves per frame (one segment at most)
constexpr float kTutoPointerStep = 0.5f;
constexpr int kTapPause = 20;         // frames between two taps (the buttons' spam guard is 0.2 s)
constexpr int kTutoRetryFrames = 45;  // a refused tutorial stroke is drawn again after this
constexpr int kIdleWarningFrames = 1800;
constexpr float kLookAhead = 40.0f;  // world units of level the bot reads ahead of the rider
constexpr float kJoinGap = 7.0f;     // spans closer than this get one stroke
constexpr float kDrawLead = 12.0f;   // a stroke is drawn once its span is this close
constexpr float kFreezeReach = 40.0f;
constexpr int64_t kForever = int64_t(1) << 40;  // frames: a ball is iced high once per attempt
constexpr float kBallIceBelowTop = 1.5f;        // a ball is iced this far below the top of its slide
constexpr float kBallIceUnder = 1.0f;           // or by a stroke this far under it on its way down,
constexpr float kBallIceClear = 0.5f;           // when that leaves this much over the rider's head
constexpr float kBallOnBridge = 2.0f;           // a ball centred lower than this is iced by a bridge
constexpr float kBallOverRider = 3.3f;          // a ball centred higher lets the rider pass under it
constexpr float kRiderSpeed = 5.0f;
constexpr int kMaxBridgePoints = 16;
constexpr float kMinRunUp = 4.5f;    // a ramp over spikes starts climbing this far before them
constexpr float kClimbRun = 1.25f;   // and climbs no steeper than one up for this much along
constexpr float kStartBelow = 0.1f;  // a stroke that goes on from the last begins this much lower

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
            plannedLethalUpTo_ = -1e9f;
            strokeEnd_ = glm::vec2(-1e9f);
            freezes_ = {};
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
        if (kind == BotTapKind::OpenEgg) ++stats.eggsOpened;
        if (kind == BotTapKind::CodeViewClose) ++stats.codeViewsClosed;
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
        const TutorialManager* tutorial = TutorialManager::Instance;
        if (!tutorial || !tutorial->StrokeAsked(from, to)) return;
        if (tutoStrokeFrame_ >= 0 && frame_ - tutoStrokeFrame_ < kTutoRetryFrames) return;
        const std::array<glm::vec2, 2> points{glm::vec2(from), glm::vec2(to)};
        if (hand_.Stroke(points.data(), 2, kTutoPointerStep)) {
            tutoStrokeFrame_ = frame_;
            ++stats.tutorialStrokes;
        }
    }

    // Reads the level ahead of the rider and draws what the next stretch needs: a stroke that
    // ices a ball sliding up and down while it is high, a bridge over holes, a ramp over spikes
    // that stays under what hangs above them and passes over swinging heads.
    void Plan(CharacterController& rider) {
        if (!rider.IsGrounded() || !WorldBuilder::Instance) return;
        const glm::vec2 p(rider.transform().Position());
        LookAhead(p, kLookAhead, view_);
        if (FreezeMover(p)) return;
        const float endLine = WorldBuilder::Instance->EndLinePosX();
        int first = 0;
        while (first < view_.spanCount) {
            const BotSpan& s = view_.spans[size_t(first)];
            // Spikes or a head that came into play over a stretch already bridged (its column woke
            // up late) get a stroke of their own over that bridge.
            const bool planned =
                s.x1 <= plannedUpTo_ + 0.01f && (!s.lethal || s.x1 <= plannedLethalUpTo_ + 0.01f);
            if (s.x1 > p.x + 0.5f && !planned) break;
            ++first;
        }
        if (first >= view_.spanCount) return;
        const BotSpan& next = view_.spans[size_t(first)];
        if (next.x0 > endLine || next.x0 - p.x > kDrawLead + RunUp(next, p.y) - kMinRunUp) return;
        const int end = bot_sight::GroupEnd(view_, first, kJoinGap);
        if (BallInTheWay(next.x0, view_.spans[size_t(end - 1)].x1, p)) return;
        std::array<glm::vec2, kMaxBridgePoints> points{};
        const int n = BridgePoints(first, end, p, points);
        if (n < 2 || !hand_.Stroke(points.data(), n, kPointerStep)) return;
        plannedUpTo_ = std::max(plannedUpTo_, view_.spans[size_t(end - 1)].x1);
        for (int i = first; i < end; ++i)
            if (view_.spans[size_t(i)].lethal)
                plannedLethalUpTo_ = std::max(plannedLethalUpTo_, view_.spans[size_t(i)].x1);
        strokeEnd_ = points[size_t(n - 1)];
        ++stats.strokes;
    }

    // The height a ramp keeps over spikes: above their tips, under what hangs over them.
    float ClearHeight(const BotSpan& s) const {
        const float ceiling = view_.CeilingOver(s.x0 - 1.0f, s.x1 + 1.0f, 1e9f) - bot_sight::kUnderCeiling;
        return std::min(std::max(s.top + bot_sight::kOverTips, view_.baseY + 0.8f), ceiling);
    }

    // How far before spikes a ramp starts to climb so that the rider can ride up it.
    float RunUp(const BotSpan& s, float fromY) const {
        if (!s.lethal) return kMinRunUp;
        return std::max(kMinRunUp, (ClearHeight(s) - std::max(fromY, view_.baseY)) * kClimbRun);
    }

    // One stroke over the spans [first, end): it starts on the floor before them, climbs over
    // each run of spikes (under anything hanging over it), comes down after spikes that nothing
    // follows closely, and ends on the floor after the last span. Holes alone get a flat bridge.
    int BridgePoints(int first, int end, const glm::vec2& rider,
                     std::array<glm::vec2, kMaxBridgePoints>& points) const {
        const float baseY = view_.baseY;
        const BotSpan& head = view_.spans[size_t(first)];
        bool lethal = false;
        for (int i = first; i < end; ++i) lethal = lethal || view_.spans[size_t(i)].lethal;
        auto low = [&](float x) {
            const std::optional<float> s = bot_sight::SurfaceAt(x, baseY);
            return (s ? *s : baseY) + 0.25f;
        };
        // A hole that reached further than the last stroke (it grew as more of it came into view)
        // is bridged on from where that stroke ended, a little lower: a second ramp laid over the
        // first makes the rider hop onto it, into whatever hangs above.
        float sx = std::max(head.x0 - (head.lethal ? RunUp(head, rider.y) : 2.0f), rider.x + 1.5f);
        float sy = 0.0f;
        const std::optional<float> startSurface = bot_sight::SurfaceAt(sx, baseY);
        if (!lethal && head.x0 < plannedUpTo_ && strokeEnd_.x > rider.x + 0.5f && sx <= strokeEnd_.x + 0.5f) {
            sx = strokeEnd_.x;
            sy = strokeEnd_.y - kStartBelow;
        } else {
            // On a ramp the stroke starts on it, where the rider will be, not on the floor under it.
            const std::optional<float> path =
                rider.y > baseY + 0.6f ? bot_sight::PathAt(sx, rider.y) : std::nullopt;
            sy = (path                           ? *path
                  : startSurface && sx < head.x0 ? *startSurface
                                                 : std::max(rider.y, baseY)) +
                 0.25f;
        }
        float ex = 0.0f;
        for (int i = first; i < end; ++i) ex = std::max(ex, view_.spans[size_t(i)].x1);
        ex += lethal ? 3.5f : 2.0f;
        const float ey = low(ex);
        int n = 0;
        points[size_t(n++)] = {sx, sy};
        if (!lethal) {
            points[size_t(n++)] = {ex, std::max(sy, ey)};
            return n;
        }
        for (int i = first; i < end && n + 3 < kMaxBridgePoints; ++i) {
            const BotSpan& s = view_.spans[size_t(i)];
            if (!s.lethal) continue;
            const float h = ClearHeight(s);
            const float x0 = std::max(s.x0 - 0.3f, points[size_t(n - 1)].x + 1.0f);
            points[size_t(n++)] = {x0, h};
            points[size_t(n++)] = {std::max(s.x1 + 0.3f, x0 + 0.5f), h};
            // Down again after spikes unless more spikes follow closely.
            bool more = false;
            for (int j = i + 1; j < end; ++j)
                more = more || (view_.spans[size_t(j)].lethal && view_.spans[size_t(j)].x0 - s.x1 < kJoinGap);
            const float dx = s.x1 + std::max(3.2f, (h - baseY) * 0.8f);
            if (!more && dx < ex - 0.5f) points[size_t(n++)] = {dx, low(dx)};
        }
        if (ex > points[size_t(n - 1)].x + 0.5f) points[size_t(n++)] = {ex, ey};
        return n;
    }

    // A ball that slides up and down across the rider's path is iced high: a short stroke near the
    // top of its travel, which it runs into on its way up (or at once when it is up there).
    bool FreezeMover(const glm::vec2& rider) {
        for (int i = 0; i < view_.moverCount; ++i) {
            const BotMover& m = view_.movers[size_t(i)];
            if (!m.moving || !m.canFreeze || m.pendulum || !m.vertical) continue;
            if (m.head.x - rider.x < 3.0f || m.head.x - rider.x > kFreezeReach) continue;
            if (FrozenRecently(m.object)) continue;
            // On its way down it is iced where it is, by a stroke just under it, while it is still
            // high enough over whatever the rider rides there (its column may have woken only
            // after that stretch was bridged); else near the top of its slide, where it comes back.
            const std::optional<float> under = bot_sight::PathAt(m.head.x, m.head.y - m.reach - 1.0f);
            const float ridden = under ? *under : view_.baseY;
            const bool iceNow = m.velocity.y < 0.0f && m.head.y - kBallIceUnder - bot_sight::kRampClear >=
                                                           ridden + bot_sight::kRiderReach + kBallIceClear;
            const float y = iceNow ? m.head.y - kBallIceUnder : m.middle.y + m.slide - kBallIceBelowTop;
            const std::array<glm::vec2, 2> points{glm::vec2(m.head.x - 1.2f, y),
                                                  glm::vec2(m.head.x + 1.2f, y)};
            if (!hand_.Stroke(points.data(), 2, kPointerStep)) return true;
            RememberFreeze(m.object, kForever);
            ++stats.strokes;
            return true;
        }
        return false;
    }

    // Whether a bridge over [x0, x1] would meet a ball sliding up and down before the rider is
    // past it: the ball would be iced low, on the bridge, or come down on the rider. The ball's
    // way and speed are read from the ball itself: it turns at the ends of its slide.
    bool BallInTheWay(float x0, float x1, const glm::vec2& rider) const {
        for (int i = 0; i < view_.moverCount; ++i) {
            const BotMover& m = view_.movers[size_t(i)];
            if (!m.moving || m.pendulum || !m.vertical) continue;
            if (m.head.x < x0 - 2.0f || m.head.x > x1 + 2.0f) continue;
            const float speed = std::fabs(m.velocity.y);
            const float centre = m.head.y - view_.baseY;  // above the floor
            if (speed <= 0.0f || centre < kBallOnBridge) return true;
            const float top = m.middle.y + m.slide - view_.baseY;
            const float riderPast = (m.head.x + m.reach + 1.0f - rider.x) / kRiderSpeed;  // seconds
            // When the ball is next low enough to reach the rider, and when it is next above it.
            float lowAt = 0.0f, highAt = 0.0f;
            if (m.velocity.y < 0.0f) {
                lowAt = std::max(0.0f, centre - kBallOverRider) / speed;
                if (centre >= kBallOverRider) continue;  // only when it comes down
            } else {
                highAt = std::max(0.0f, kBallOverRider - centre) / speed;
                lowAt = (std::max(0.0f, top - centre) + std::max(0.0f, top - kBallOverRider)) / speed;
            }
            if (m.velocity.y < 0.0f ? riderPast >= lowAt : riderPast < highAt || riderPast >= lowAt)
                return true;
        }
        return false;
    }

    bool FrozenRecently(const GameObject* object) const {
        for (const auto& [o, until] : freezes_)
            if (o == object && frame_ < until) return true;
        return false;
    }

    // Leaves the object alone for that many frames.
    void RememberFreeze(const GameObject* object, int64_t frames) {
        freezes_[size_t(nextFreeze_)] = {object, frame_ + frames};
        nextFreeze_ = (nextFreeze_ + 1) % int(freezes_.size());
    }

    AutoplayOptions options_;
    BotHand hand_;
    int64_t frame_ = 0, lastTapFrame_ = -1000, finalStrokeFrame_ = -1, tutoStrokeFrame_ = -1;
    float plannedUpTo_ = -1e9f, plannedLethalUpTo_ = -1e9f;
    glm::vec2 strokeEnd_{-1e9f};
    BotView view_;
    std::array<std::pair<const GameObject*, int64_t>, 8> freezes_{};
    int nextFreeze_ = 0;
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
