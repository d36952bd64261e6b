/*
 * Gives each test a fresh application and a 1080 x 1920 screen, and turns scripted pointer state
 * into frames. A test builds a canvas and boxes, then calls the pointer helpers, which set the
 * state and run a frame so the event system can read it.
 */
#pragma once
// A headless UI scene: the application loop, an event system fed by a scripted pointer, and
// helpers to build canvases and elements.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace vorlin::test {

// Nothing here resets itself: whoever sets down or up must clear it after one frame, or the next
// frame sees it again.
struct ScriptedPointer : UiPointerSource {
    bool down = false, held = false, up = false;
    glm::vec2 position{0.0f};
    glm::vec2 scroll{0.0f};
    bool PointerDown() const override { return down; }
    bool PointerHeld() const override { return held; }
    bool PointerUp() const override { return up; }
    glm::vec2 PointerPosition() const override { return position; }
    glm::vec2 ScrollDelta() const override { return scroll; }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Instance().Reset();
        Screen::SetSize(1080, 1920);
        events_.SetPointerSource(&pointer_);
        events_.Install(Application::Instance(), 100);
    }
    // The application outlives the test while the event system is a member of it, so it must be
    // detached before the fixture is destroyed.
    void TearDown() override {
        events_.Uninstall(Application::Instance());
        Application::Instance().Reset();
        Screen::Reset();
    }

    Scene& scene() { return Application::Instance().scene(); }
    void Frame() { Application::Instance().RunFrame(1.0f / 60.0f); }

    RectTransform& MakeCanvas(int sortingOrder = 0, float match = 0.0f) {
        RectTransform& rt = RectTransform::Create(scene(), "Canvas");
        Canvas* canvas = rt.gameObject().AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        rt.gameObject().AddComponent<CanvasScaler>()->matchWidthOrHeight = match;
        return rt;
    }
    // A fixed-size element anchored at the parent's centre.
    RectTransform& Box(RectTransform& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                       bool withImage = true) {
        RectTransform& rt = RectTransform::Create(scene(), name, &parent);
        rt.Place(glm::vec2(0.5f), glm::vec2(0.5f), position, size);
        if (withImage) rt.gameObject().AddComponent<Image>();
        return rt;
    }

    // Screen pixels, origin top left.
    void Press(glm::vec2 p) {
        pointer_.position = p;
        // Down lasts one frame; held stays set until Release, so a MoveTo in between acts as a
        // drag.
        pointer_.down = pointer_.held = true;
        Frame();
        pointer_.down = false;
    }
    void MoveTo(glm::vec2 p) {
        pointer_.position = p;
        Frame();
    }
    void Release() {
        // The position is left alone, so the pointer lifts where it last was.
        pointer_.held = false;
        pointer_.up = true;
        Frame();
        pointer_.up = false;
    }
    void Tap(glm::vec2 p) {
        Press(p);
        Release();
    }

    // Declared before the event system that points to it, so it is destroyed after it.
    ScriptedPointer pointer_;
    EventSystem events_;
};

}  // namespace vorlin::test
