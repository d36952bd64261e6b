#pragma once
// What the player does this frame: the primary pointer (mouse button 1 or the first finger on a
// touch screen) and keys. Positions are physical screen pixels with the origin at the top left.
//
// Real devices (the window's events) and scripted events (--input) take the same path: they are
// queued as raw events and applied at the start of a frame by InputSystem. A press and a release
// of the pointer (or of one key) never land in the same frame: the second one and every later
// event of that pointer (or key) wait for the next frame, so a quick tap reads as "down" on one
// frame and "up" on the next.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/input/InputScript.h"
#include "engine/input/Key.h"

namespace vorlin {

// One raw event from a device or a script.
struct RawInputEvent {
    enum class Kind { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Scroll };
    Kind kind = Kind::PointerMove;
    glm::vec2 position{0.0f};  // pointer kinds; scroll amount for Scroll
    int64_t finger = -1;       // touch finger id, -1 for the mouse or a script
    Key key = Key::None;
};

// Read-only view of this frame's input, for game code.
class Input {
public:
    static bool GetPointerDown() { return state_.pointerDown; }  // pressed this frame
    static bool GetPointer() { return state_.pointerHeld; }      // held (true on the down frame)
    static bool GetPointerUp() { return state_.pointerUp; }      // released this frame
    static glm::vec2 PointerPosition() { return state_.pointerPosition; }
    static bool PointerFromTouch() { return state_.pointerTouch; }
    static glm::vec2 ScrollDelta() { return state_.scroll; }  // mouse wheel this frame

    static bool GetKeyDown(Key k) { return state_.keyDown[size_t(k)]; }
    static bool GetKey(Key k) { return state_.keyHeld[size_t(k)]; }
    static bool GetKeyUp(Key k) { return state_.keyUp[size_t(k)]; }
    static bool BackPressed() { return GetKeyDown(Key::Escape); }

    // Devices and scripts feed raw events here; they are applied at the next frame start.
    static void Feed(const RawInputEvent& event);
    // Drops the events fed so far this frame (a replay plays only what it recorded).
    static void DiscardQueued() { queue_.clear(); }
    // Clears everything (tests).
    static void Reset();

private:
    friend class InputSystem;
    struct State {
        bool pointerDown = false;
        bool pointerHeld = false;
        bool pointerUp = false;
        bool pointerTouch = false;
        glm::vec2 pointerPosition{0.0f};
        glm::vec2 scroll{0.0f};
        int64_t pointerFinger = -1;
        std::array<bool, size_t(Key::Count)> keyDown{};
        std::array<bool, size_t(Key::Count)> keyHeld{};
        std::array<bool, size_t(Key::Count)> keyUp{};
    };
    static State state_;
    static std::vector<RawInputEvent> queue_;
};

// The engine system that applies queued events at OnFrameStart and plays the --input script.
class InputSystem : public EngineSystem {
public:
    InputSystem();
    ~InputSystem() override;

    void SetScript(InputScript script);
    // Converts a world point on z = 0 to screen pixels (top-left origin) with the game camera of
    // the current frame; nothing when there is no camera. Needed by the "-world" script events.
    using WorldToScreen = std::function<std::optional<glm::vec2>(const glm::vec3& world)>;
    void SetWorldToScreen(WorldToScreen convert) { worldToScreen_ = std::move(convert); }
    // Runs "exec" lines; defaults to CommandRegistry::Instance().Execute.
    using Executor = std::function<void(const std::string& line)>;
    void SetExecutor(Executor run) { executor_ = std::move(run); }
    // The script's frame n plays on run frame origin + n; a held script plays nothing until
    // its origin is set.
    void HoldScript() { scriptHeld_ = true; }
    void SetScriptFrameOrigin(int64_t origin) {
        scriptOrigin_ = origin;
        scriptHeld_ = false;
    }
    // Sees every event as it enters a frame (from the devices, Input::Feed and the script), in
    // order, before it is applied; a recording of the run is made with it.
    using Observer = std::function<void(const RawInputEvent& event)>;
    void SetObserver(Observer observe) { observer_ = std::move(observe); }
    // Script events still waiting for their frame.
    size_t PendingScriptEvents() const { return script_.Events().size() - next_; }

    void OnFrameStart() override;

private:
    void QueueScriptEvents(int64_t frame);
    void Apply();

    InputScript script_;
    size_t next_ = 0;
    int64_t scriptOrigin_ = 0;
    bool scriptHeld_ = false;
    WorldToScreen worldToScreen_;
    Executor executor_;
    Observer observer_;
    std::vector<RawInputEvent> deferred_;
    std::vector<RawInputEvent> work_;
};

}  // namespace vorlin
