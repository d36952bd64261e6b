#pragma once
// Sizes the orthographic camera on the same object so that it always shows a half-width of
// OthographicWidth world units, whatever the screen's aspect.
#include <functional>

#include "engine/core/Component.h"

namespace vorlin {

class Camera;

class FixedWithOrtho : public Component {
public:
    void Start() override { UpdateSize(); }
    void UpdateSize();

    float OthographicWidth = 10.0f;
    static inline std::function<float()> ScreenWidth = [] { return 540.0f; };
    static inline std::function<float()> ScreenHeight = [] { return 960.0f; };

private:
    Camera* _cam = nullptr;
};

// Keeps its object turned towards the rig's camera, world up as its up.
class CameraFacing : public Component {
public:
    void Update() override;
};

}  // namespace vorlin
