#pragma once
// Routes the primary pointer to the UI: pointer down, up, click, begin drag, drag, end drag and
// scroll go to the top-most raycast target under the pointer (or the nearest parent that
// handles them). A press becomes a drag once the pointer moved pixelDragThreshold pixels; a
// click is a release over the object that took the press, with no drag taken by another one.
//
// It reads the pointer from a UiPointerSource at the start of each frame (after the input) and
// runs without GL, so layout, hits and routing work headless.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Application.h"
#include "engine/ui/EventHandlers.h"

namespace vorlin {

class Canvas;
class Graphic;

// The primary pointer as the input gives it: screen pixels, origin at the top left.
class UiPointerSource {
public:
    virtual ~UiPointerSource() = default;
    virtual bool PointerDown() const = 0;  // pressed this frame
    virtual bool PointerHeld() const = 0;  // held (also on the press frame)
    virtual bool PointerUp() const = 0;    // released this frame
    virtual glm::vec2 PointerPosition() const = 0;
    virtual glm::vec2 ScrollDelta() const { return glm::vec2(0.0f); }  // wheel steps, y up
};

class EventSystem : public EngineSystem {
public:
    EventSystem();
    ~EventSystem() override;

    // The event system installed last (null when none).
    static EventSystem* current();

    // Registers with the application (OnFrameStart at order, which must follow the input's).
    void Install(Application& app, int order = 100);
    void Uninstall(Application& app);

    void SetPointerSource(UiPointerSource* source) { source_ = source; }
    UiPointerSource* pointerSource() const { return source_; }

    // A press moves this far (screen pixels) before it becomes a drag.
    float pixelDragThreshold = 10.0f;

    // The top-most raycast target at a screen point, null over nothing.
    GameObject* RaycastTop(glm::vec2 screenPoint) const;
    // Whether the pointer is over a raycast target of the UI now.
    bool IsPointerOverUI() const;
    bool IsPointerOverUI(glm::vec2 screenPoint) const { return RaycastTop(screenPoint) != nullptr; }
    // Whether the press in progress (or the last one) started over the UI.
    bool PressStartedOverUI() const { return pressStartedOverUI_; }
    const PointerEventData& pointerData() const { return data_; }

    // One frame of routing from the pointer source; OnFrameStart calls it.
    void Process();
    void OnFrameStart() override { Process(); }

private:
    void Press(glm::vec2 position);
    void Release();
    void DragStep();

    UiPointerSource* source_ = nullptr;
    PointerEventData data_;
    bool pressed_ = false;
    bool pressStartedOverUI_ = false;
    bool havePosition_ = false;
    Ref<GameObject> lastPress_;
    glm::vec2 lastPosition_{0.0f};
};

}  // namespace vorlin
