#pragma once
// The ice look of drawn ramps: translucent body that deepens towards the bottom, bright lips
// along the edges, a rim of light at grazing angles, frost streaks and glints that run along the
// stroke, and a warm pulsing tint on ramps drawn during a boost. Reads "_Color" (body colour and
// opacity), "_AddColor" (the creation flash), "_isBoost", "_EdgeColor", "_BoostColor" and the
// global "UnscaledTime".
#include <memory>

namespace vorlin {

class Shader;

class RampShader {
public:
    static constexpr const char* kName = "Vorlin/Ramp";
    // Registers the shader on first use.
    static std::shared_ptr<Shader> Get();
};

}  // namespace vorlin
