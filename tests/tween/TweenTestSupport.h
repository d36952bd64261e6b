#pragma once
// Shared set-up of the tween tests: a clean tween manager, clock and scene for every test.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace vorlin::test {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    // One frame of `dt` real seconds, then the tween pass (game time follows the time scale).
    static void Step(float dt, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Time::BeginFrame(dt);
            Tweens::Update();
        }
    }
    static Scene& scene() { return Application::Instance().scene(); }
    static Transform& NewTransform(const char* name = "thing") {
        return scene().CreateGameObject(name)->transform();
    }

private:
    static void Clean() {
        Tweens::Reset();
        Application::Instance().Reset();
        Time::Reset();
    }
};

}  // namespace vorlin::test
