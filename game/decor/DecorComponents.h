#pragma once
// The small pieces of the backdrop: a turning sun disc, a cloud that places itself at random, a
// switch that draws a model's faces on both sides, and the sky object's drift with the camera.
#include "engine/core/Component.h"

namespace vorlin {

// Keeps its object turning about the z axis.
class JapaneseSun : public Component {
public:
    float RotatingSpeed = 5.0f;  // degrees per second
    float currentRot = 0.0f;     // accumulated, not wrapped
    void Update() override;
};

// Places its object at random once, before its first frame, from the shared generator.
class Cloud : public Component {
public:
    void Start() override;
};

// Each time its object becomes active, every mesh renderer below it (inactive ones included)
// turns face culling off on its shared materials, so all users of those materials draw both faces.
class DoubleSided : public Component {
public:
    void OnEnable() override;
};

// Keeps the sky object's x at a share of the camera's x, so the sun stays in view over a long
// level while still drifting a little against the backdrop.
class SkyDrift : public Component {
public:
    float Follow = 0.92f;
    void LateUpdate() override;
};

}  // namespace vorlin
