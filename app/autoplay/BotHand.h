#pragma once
// The bot's finger: a short queue of pointer events, one handed to the input per frame, as a
// person's finger moves. Stroke points are world points on z = 0 that are turned into screen
// pixels through the game camera on the frame they are played, so a stroke follows the world
// while the camera moves; taps are screen pixels.
// Header only: the bot is built from Autoplay.cpp alone, so any program that plays with it
// compiles that one file.
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace vorlin {

class BotHand {
public:
    static constexpr int kCapacity = 160;

    bool Busy() const { return next_ < count_; }
    int Pending() const { return count_ - next_; }
    void Clear();

    // A press and a release on a screen point (two frames).
    void Tap(const glm::vec2& screen);
    // A stroke through world points: down at the first, a move a frame along the polyline in
    // steps of at most `step` world units, up at the last. False when it does not fit.
    bool Stroke(const glm::vec2* points, int count, float step);

    // Hands the next event to the input (applied at the next frame start). Lifts a finger
    // left down when the queue was cleared mid-stroke.
    void Play();

private:
    enum class Kind : unsigned char { Down, Move, Up };
    struct Step {
        Kind kind = Kind::Move;
        bool world = false;
        glm::vec2 point{0.0f};
    };
    bool Push(Kind kind, bool world, const glm::vec2& point);

    std::array<Step, kCapacity> steps_{};
    int count_ = 0, next_ = 0;
    bool fingerDown_ = false;
    glm::vec2 lastScreen_{0.0f};
};

inline void BotHand::Clear() {
    count_ = 0;
    next_ = 0;
}

inline bool BotHand::Push(Kind kind, bool world, const glm::vec2& point) {
    if (count_ >= kCapacity) return false;
    steps_[size_t(count_++)] = {kind, world, point};
    return true;
}

inline void BotHand::Tap(const glm::vec2& screen) {
    if (Busy()) return;
    Clear();
    Push(Kind::Down, false, screen);
    Push(Kind::Up, false, screen);
}

inline bool BotHand::Stroke(const glm::vec2* points, int count, float step) {
    if (Busy() || count < 1) return false;
    Clear();
    Push(Kind::Down, true, points[0]);
    for (int p = 1; p < count; ++p) {
        const glm::vec2 a = points[p - 1], b = points[p];
        const int n = std::max(1, int(std::ceil(glm::length(b - a) / step)));
        for (int i = 1; i <= n; ++i)
            if (!Push(Kind::Move, true, a + (b - a) * (float(i) / float(n)))) {
                Clear();
                return false;
            }
    }
    if (!Push(Kind::Up, true, points[count - 1])) {
        Clear();
        return false;
    }
    return true;
}

inline void BotHand::Play() {
    RawInputEvent e;
    if (!Busy()) {
        if (!fingerDown_) return;
        e.kind = RawInputEvent::Kind::PointerUp;
        e.position = lastScreen_;
        Input::Feed(e);
        fingerDown_ = false;
        return;
    }
    const Step& s = steps_[size_t(next_++)];
    glm::vec2 screen = s.point;
    if (s.world) {
        Camera* cam = Camera::main();
        if (!cam) {
            Clear();
            return;
        }
        const glm::vec3 p = cam->WorldToScreenPoint(glm::vec3(s.point, 0.0f));
        screen = {p.x, p.y};
    }
    e.kind = s.kind == Kind::Down   ? RawInputEvent::Kind::PointerDown
             : s.kind == Kind::Move ? RawInputEvent::Kind::PointerMove
                                    : RawInputEvent::Kind::PointerUp;
    e.position = screen;
    Input::Feed(e);
    lastScreen_ = screen;
    fingerDown_ = s.kind != Kind::Up;
}

}  // namespace vorlin
