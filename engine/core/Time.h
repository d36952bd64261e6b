#pragma once
// Clocks of the frame loop. Game time is slowed by the time scale; real time is not.
#include <cstdint>

namespace vorlin {

class Time {
public:
    static float deltaTime() { return deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static double time() { return time_; }                   // game time since start
    static double unscaledTime() { return unscaledTime_; }   // real time since start (frame clock)
    static double realtimeSinceStartup() { return unscaledTime_; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static float fixedUnscaledDeltaTime() { return fixedDeltaTime_; }
    static int64_t frameCount() { return frameCount_; }
    static bool inFixedStep() { return inFixed_; }
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Driven by the application loop.
    static void BeginFrame(float unscaledDelta);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void Reset();

private:
    static inline float deltaTime_ = 0.0f;
    static inline float unscaledDeltaTime_ = 0.0f;
    static inline float savedDelta_ = 0.0f;
    static inline double time_ = 0.0;
    static inline double unscaledTime_ = 0.0;
    static inline float timeScale_ = 1.0f;
    static inline float fixedDeltaTime_ = 0.02f;
    static inline int64_t frameCount_ = 0;
    static inline bool inFixed_ = false;
    static inline int targetFrameRate_ = 60;
};

}  // namespace vorlin
