#pragma once
// Sizes the orthographic camera on the same object so that it always shows a half-width of
// OthographicWidth world units, whatever the screen's aspect.
#include <functional>

#include "engine/core/Component.h"
#include "game/core/Seam.h"

namespace vorlin {

class Camera;

class FixedWithOrtho : public Component {
public:
    void Start() override { UpdateSize(); }
    void UpdateSize();

    float OthographicWidth = 10.0f;
    // The screen's size in pixels (a portrait phone's until something fills them).
    Seam<float()> ScreenWidth{"FixedWithOrtho.ScreenWidth", 540.0f};
    Seam<float()> ScreenHeight{"FixedWithOrtho.ScreenHeight", 960.0f};

private:
    Camera* _cam = nullptr;
};

// Keeps its object turned towards the rig's camera, world up as its up.
class CameraFacing : public Component {
public:
    void Update() override;
};

}  // namespace vorlin
