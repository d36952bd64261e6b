#pragma once
// Scene-wide lighting, fog and sky.
#include <memory>

#include "engine/render/Color.h"

namespace vorlin {

class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    static inline Color ambientLight{0.55f, 0.58f, 0.66f, 1.0f};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;
    static inline float fogStartDistance = 0.0f;
    static inline float fogEndDistance = 300.0f;
    // Drawn behind everything by cameras that clear with Skybox (shader "Sky"); with none they
    // clear to their background colour.
    static inline std::shared_ptr<Material> skybox;

    static void Reset();
};

}  // namespace vorlin
