/*
 * Drives the program frame by frame, passing control between the scene and the registered systems.
 * RunFrame sets the clock first, runs as many fixed steps as the saved-up time covers, then goes
 * once through the per-frame phases, with system hooks between the scene's own calls. A quit
 * signal only raises the request flag; Quit tells the components, and does so once until Reset.
 */
#include "engine/core/Application.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/QuitSignals.h"
#include "engine/core/Time.h"

namespace vorlin {

Application& Application::Instance() {
    static Application app;
    return app;
}

void Application::AddSystem(EngineSystem* system, int order) {
    // Taking out an earlier entry keeps one per system, so adding it again just moves it. Equal
    // orders keep the sequence in which they were added, as upper_bound inserts after them.
    RemoveSystem(system);
    auto pos = std::upper_bound(systems_.begin(), systems_.end(), order,
                                [](int o, const Entry& e) { return o < e.order; });
    systems_.insert(pos, {system, order});
}

void Application::RemoveSystem(EngineSystem* system) {
    std::erase_if(systems_, [system](const Entry& e) { return e.system == system; });
}

template <class F>
void Application::EachSystem(F call) {
    running_.assign(systems_.begin(), systems_.end());  // keeps its capacity: no allocation per frame
    for (const Entry& e : running_) {
        // An earlier system in this phase may have removed this one, and its pointer may then be
        // dead, so the live list is asked before the call.
        const bool stillThere = std::any_of(systems_.begin(), systems_.end(),
                                            [&e](const Entry& s) { return s.system == e.system; });
        if (stillThere) call(*e.system);
    }
}

void Application::RunFrame(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    EachSystem([](EngineSystem& s) { s.OnFrameStart(); });

    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    const double fixed = Time::fixedDeltaTime();
    // With a fixed step of 0.02 and 0.05 saved up, two steps run and 0.01 carries over. The 1e-9
    // lets a step run when rounding leaves the sum a hair short.
    while (fixedAccumulator_ >= fixed - 1e-9 && steps < maxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixed;
        ++steps;
        Time::BeginFixedStep();
        scene_.RunFixedUpdate();
        EachSystem([](EngineSystem& s) { s.OnFixedStep(); });
        Time::EndFixedStep();
    }
    // At the cap the remaining time is dropped, so one long frame does not load the following ones
    // with its backlog.
    if (steps == maxFixedStepsPerFrame) fixedAccumulator_ = 0.0;

    scene_.RunUpdate();
    EachSystem([](EngineSystem& s) { s.OnAfterUpdate(); });
    scene_.RunLateUpdate();
    EachSystem([](EngineSystem& s) { s.OnAfterLateUpdate(); });
    EachSystem([](EngineSystem& s) { s.OnRender(); });
    scene_.EndOfFrame();
    EachSystem([](EngineSystem& s) { s.OnEndOfFrame(); });
    if (const int signal = QuitSignal(); signal != 0 && !quitRequested_) {
        Log::Info("Quitting on signal {}", signal);
        RequestQuit();
    }
}

void Application::Quit() {
    if (quitDone_) return;
    quitDone_ = true;
    scene_.BroadcastApplicationQuit();
}

void Application::SetPaused(bool paused) {
    scene_.BroadcastApplicationPause(paused);
}
void Application::SetFocused(bool focused) {
    scene_.BroadcastApplicationFocus(focused);
}

void Application::Reset() {
    scene_.Reset();
    fixedAccumulator_ = 0.0;
    quitRequested_ = false;
    quitDone_ = false;
    ClearQuitSignal();
    Time::Reset();
}

}  // namespace vorlin
