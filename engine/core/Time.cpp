/*
 * Advances the frame clocks and, between BeginFixedStep and EndFixedStep, makes deltaTime_ read as
 * the fixed step. The two calls must pair without nesting, since a second save would overwrite the
 * frame's own delta.
 */
#include "engine/core/Time.h"

namespace vorlin {

void Time::BeginFrame(float unscaledDelta) {
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    unscaledTime_ += unscaledDelta;
    time_ += deltaTime_;
    ++frameCount_;
}

void Time::BeginFixedStep() {
    inFixed_ = true;
    savedDelta_ = deltaTime_;
    deltaTime_ = fixedDeltaTime_;
}

void Time::EndFixedStep() {
    inFixed_ = false;
    deltaTime_ = savedDelta_;
}

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = savedDelta_ = 0.0f;
    time_ = unscaledTime_ = 0.0;
    timeScale_ = 1.0f;
    frameCount_ = 0;
    inFixed_ = false;
}

}  // namespace vorlin
