/*
 * Turns raw input events into the per-frame state that game code reads. Feed appends to a static
 * queue; OnFrameStart clears the one-frame flags, gathers held-back, queued and script events into
 * work_ in that order, shows the new ones to the observer, and lets Apply update the state. An
 * event that would change the pointer or a key a second time in one frame goes to deferred_ and
 * leads the next frame's list.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"

namespace vorlin {

Input::State Input::state_;
std::vector<RawInputEvent> Input::queue_;

namespace {
// Being negative, it leaves PointerFromTouch false and lets moves shift the pointer while nothing
// is held.
constexpr int64_t kScriptFinger = -1;  // scripts drive the pointer like a mouse
}

void Input::Feed(const RawInputEvent& event) {
    queue_.push_back(event);
}

void Input::Reset() {
    state_ = State{};
    queue_.clear();
}

InputSystem::InputSystem() {
    deferred_.reserve(16);
    work_.reserve(64);
}

InputSystem::~InputSystem() = default;

// Starts from the first event; the frame origin and the held flag stay as they were.
void InputSystem::SetScript(InputScript script) {
    script_ = std::move(script);
    next_ = 0;
}

// Relies on the events being sorted by frame, since it stops at the first later one. The test is
// <=, so events whose frame passed while the script was held play late instead of being lost. With
// origin 100, run frame 103 gives frame 3.
void InputSystem::QueueScriptEvents(int64_t frame) {
    const auto& events = script_.Events();
    while (next_ < events.size() && events[next_].frame <= frame) {
        const ScriptEvent& ev = events[next_++];
        RawInputEvent r;
        r.finger = kScriptFinger;
        switch (ev.kind) {
            case ScriptEvent::Kind::Exec:
                // Runs at once, while the list is still being built, so before Apply handles this
                // frame's pointer and key events, even those earlier in the script.
                if (executor_)
                    executor_(ev.command);
                else
                    CommandRegistry::Instance().Execute(ev.command);
                continue;
            case ScriptEvent::Kind::Key:
                r.key = ev.key;
                r.kind = RawInputEvent::Kind::KeyDown;
                work_.push_back(r);
                r.kind = RawInputEvent::Kind::KeyUp;  // released on the following frame
                work_.push_back(r);
                continue;
            case ScriptEvent::Kind::Down:
                r.kind = RawInputEvent::Kind::PointerDown;
                break;
            case ScriptEvent::Kind::Move:
                r.kind = RawInputEvent::Kind::PointerMove;
                break;
            case ScriptEvent::Kind::Up:
                r.kind = RawInputEvent::Kind::PointerUp;
                break;
        }
        if (ev.world) {
            std::optional<glm::vec2> screen;
            if (worldToScreen_) screen = worldToScreen_(glm::vec3(ev.x, ev.y, 0.0f));
            // The event is dropped, not retried: next_ has already moved past it.
            if (!screen) {
                Log::Error("input script line {}: no game camera to place the world point ({}, {})", ev.line,
                           ev.x, ev.y);
                continue;
            }
            r.position = *screen;
        } else {
            r.position = {ev.x, ev.y};
        }
        work_.push_back(r);
    }
}

void InputSystem::OnFrameStart() {
    Input::State& s = Input::state_;
    // Only one-frame values are cleared; held flags, the position and the owning finger carry
    // over.
    s.pointerDown = false;
    s.pointerUp = false;
    s.scroll = glm::vec2(0.0f);
    s.keyDown.fill(false);
    s.keyUp.fill(false);

    // Events held back from the previous frame come first, then this frame's.
    work_.clear();
    work_.insert(work_.end(), deferred_.begin(), deferred_.end());
    // Index of the first new event. The observer saw the held-back ones in the frame they entered,
    // so it starts here: with 2 held back and 3 queued it gets indices 2 to 4.
    const size_t fresh = deferred_.size();
    // Must be emptied before Apply, which refills it for the next frame.
    deferred_.clear();
    work_.insert(work_.end(), Input::queue_.begin(), Input::queue_.end());
    Input::queue_.clear();
    if (!scriptHeld_) QueueScriptEvents(Time::frameCount() - scriptOrigin_);
    if (observer_)
        for (size_t i = fresh; i < work_.size(); ++i) observer_(work_[i]);
    Apply();
}

void InputSystem::Apply() {
    Input::State& s = Input::state_;
    // A second press or release of the pointer (or of one key) in a frame waits for the next
    // frame, together with every later event of that pointer (or key), in order.
    bool pointerChanged = false, pointerBlocked = false;
    std::array<bool, size_t(Key::Count)> keyChanged{}, keyBlocked{};
    for (const RawInputEvent& e : work_) {
        switch (e.kind) {
            case RawInputEvent::Kind::PointerDown:
                // Changed but not held means the pointer was released earlier in this frame, so
                // this press and what follows it must wait.
                if (pointerBlocked || (pointerChanged && !s.pointerHeld)) {
                    pointerBlocked = true;
                    deferred_.push_back(e);
                    break;
                }
                if (s.pointerHeld) {
                    // Another finger (or the mouse while a finger is down): only the first counts.
                    if (e.finger == s.pointerFinger) s.pointerPosition = e.position;
                    break;
                }
                s.pointerDown = s.pointerHeld = true;
                // This finger owns the pointer until its own release; moves and releases of other
                // fingers are ignored meanwhile.
                s.pointerFinger = e.finger;
                s.pointerTouch = e.finger >= 0;
                s.pointerPosition = e.position;
                pointerChanged = true;
                break;
            case RawInputEvent::Kind::PointerMove:
                if (pointerBlocked) {
                    deferred_.push_back(e);
                    break;
                }
                if (!s.pointerHeld ? e.finger < 0 : e.finger == s.pointerFinger)
                    s.pointerPosition = e.position;
                break;
            case RawInputEvent::Kind::PointerUp:
                if (pointerBlocked) {
                    deferred_.push_back(e);
                    break;
                }
                if (!s.pointerHeld || e.finger != s.pointerFinger) break;
                // The press came in this same frame, so the release waits, and its position with
                // it.
                if (pointerChanged) {
                    pointerBlocked = true;
                    deferred_.push_back(e);
                    break;
                }
                s.pointerUp = true;
                s.pointerHeld = false;
                s.pointerPosition = e.position;
                pointerChanged = true;
                break;
            case RawInputEvent::Kind::KeyDown:
            case RawInputEvent::Kind::KeyUp: {
                const size_t k = size_t(e.key);
                if (k == 0 || k >= size_t(Key::Count)) break;
                const bool down = e.kind == RawInputEvent::Kind::KeyDown;
                // Tested before the no-change check: in down, up, down the held-back up leaves
                // keyHeld true, so the second down would look like a repeat and be lost.
                if (keyBlocked[k]) {
                    deferred_.push_back(e);
                    break;
                }
                if (s.keyHeld[k] == down) break;  // no change (auto-repeat, doubled events)
                if (keyChanged[k]) {
                    keyBlocked[k] = true;
                    deferred_.push_back(e);
                    break;
                }
                keyChanged[k] = true;
                s.keyHeld[k] = down;
                (down ? s.keyDown : s.keyUp)[k] = true;
                break;
            }
            // Scroll amounts add up within a frame and are never held back.
            case RawInputEvent::Kind::Scroll:
                s.scroll += e.position;
                break;
        }
    }
}

}  // namespace vorlin
