#pragma once
// The landing wave as the environment draws it. A landing writes the global values
// "_ImpactPoint", "_WaveIntensity", "_WavePhase", "_WaveRadius", "_WaveContrast" and
// "_WaveFrequency"; any shader that declares them and calls vorlin_LandingWave(worldPos) sees the
// ripple spread from the impact: rings that travel outwards inside a front of _WaveRadius * 150
// world units, lifting the surface by up to _WaveIntensity * 0.35 units (along world up) and shading crests
// and troughs by _WaveContrast.
#include <memory>

namespace vorlin {

class Shader;

// GLSL (both stages) with the wave's uniforms and `float vorlin_LandingWave(vec3 worldPos)`,
// -1..1, zero outside the front.
const char* LandingWaveGlsl();

// "Vorlin/EnvironmentWave": a lit, alpha-blended surface with a vertical gradient from _Color at
// the bottom (v = 0) to _ColorTop at the top (v = 1), rippled by the landing wave.
std::shared_ptr<Shader> EnvironmentWaveShader();

}  // namespace vorlin
