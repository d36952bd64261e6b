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
    RemoveSystem(system);
    auto pos = std::upper_bound(systems_.begin(), systems_.end(), order,
                                [](int o, const Entry& e) { return o < e.order; });
    systems_.insert(pos, {system, order});
}

void Application::RemoveSystem(EngineSystem* system) {
    std::erase_if(systems_, [system](const Entry& e) { return e.system == system; });
}

void Application::RunFrame(float unscaledDelta) {
    Time::BeginFrame(unscaledDelta);
    for (auto& e : systems_) e.system->OnFrameStart();

    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    const double fixed = Time::fixedDeltaTime();
    while (fixedAccumulator_ >= fixed - 1e-9 && steps < maxFixedStepsPerFrame) {
        fixedAccumulator_ -= fixed;
        ++steps;
        Time::BeginFixedStep();
        scene_.RunFixedUpdate();
        for (auto& e : systems_) e.system->OnFixedStep();
        Time::EndFixedStep();
    }
    if (steps == maxFixedStepsPerFrame) fixedAccumulator_ = 0.0;

    scene_.RunUpdate();
    for (auto& e : systems_) e.system->OnAfterUpdate();
    scene_.RunLateUpdate();
    for (auto& e : systems_) e.system->OnAfterLateUpdate();
    for (auto& e : systems_) e.system->OnRender();
    scene_.EndOfFrame();
    for (auto& e : systems_) e.system->OnEndOfFrame();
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
