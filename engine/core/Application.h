#pragma once
// The frame loop: input -> fixed steps (physics, triggers) -> Update -> tweens and delayed
// calls -> LateUpdate -> render -> end of frame (destructions, scene loads).
#include <string>
#include <vector>

#include "engine/core/Scene.h"

namespace vorlin {

// Engine modules (input, physics, tweens, renderer, audio) plug into the loop through this.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnFrameStart() {}   // poll input and platform events
    virtual void OnFixedStep() {}    // after the components' FixedUpdate
    virtual void OnAfterUpdate() {}  // tweens and delayed calls
    virtual void OnAfterLateUpdate() {}
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
};

class Application {
public:
    static Application& Instance();

    Scene& scene() { return scene_; }

    // Systems run in ascending order within each hook.
    void AddSystem(EngineSystem* system, int order = 0);
    void RemoveSystem(EngineSystem* system);

    // One whole frame with the given real time since the previous one.
    void RunFrame(float unscaledDelta);

    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Runs the quit path once: OnApplicationQuit on every component.
    void Quit();
    void SetPaused(bool paused);
    void SetFocused(bool focused);

    bool headless = false;
    std::string productName = "Vorlin";
    std::string version = "0.1.0";
    int maxFixedStepsPerFrame = 10;

    // Tears everything down (tests use a fresh application state).
    void Reset();

private:
    struct Entry {
        EngineSystem* system;
        int order;
    };
    Scene scene_;
    std::vector<Entry> systems_;
    // The systems of the phase being run: a system added or removed by another's call (a
    // service that registers itself on first use) takes effect from the next phase.
    std::vector<Entry> running_;
    template <class F>
    void EachSystem(F call);
    double fixedAccumulator_ = 0.0;
    bool quitRequested_ = false;
    bool quitDone_ = false;
};

}  // namespace vorlin
