#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputPointerSource.h"
#include "engine/ui/UiRenderer.h"

namespace vorlin {

// Gives a scene's canvases their input and their drawing: the event system fed by the pointer,
// and the UI renderer, installed while this component lives.
class UiHost : public Component {
public:
    void Awake() override;
    void OnDestroy() override;

private:
    InputPointerSource pointer_;
    EventSystem events_;
    UiRenderer renderer_;
};

}  // namespace vorlin
