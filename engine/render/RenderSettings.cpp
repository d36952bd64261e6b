/*
 * Puts scene-wide lighting, fog and sky back to the values their declarations start with, and lets
 * go of the skybox.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/Material.h"

namespace vorlin {

void RenderSettings::Reset() {
    ambientLight = Color(0.55f, 0.58f, 0.66f, 1.0f);
    fog = false;
    fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    skybox.reset();
}

}  // namespace vorlin
