#pragma once
// The event system's pointer read from the engine's input (mouse, first finger, --input scripts).
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace vorlin {

class InputPointerSource : public UiPointerSource {
public:
    bool PointerDown() const override { return Input::GetPointerDown(); }
    bool PointerHeld() const override { return Input::GetPointer(); }
    bool PointerUp() const override { return Input::GetPointerUp(); }
    glm::vec2 PointerPosition() const override { return Input::PointerPosition(); }
    glm::vec2 ScrollDelta() const override { return Input::ScrollDelta(); }
};

}  // namespace vorlin
