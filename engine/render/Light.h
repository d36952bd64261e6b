#pragma once
// The scene's directional light: it shines along its transform's forward. The first enabled
// light in an active object lights the scene; with none, only ambient light remains.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace vorlin {

class Light : public Component {
public:
    Light();
    ~Light() override;

    Color color = Color::White();
    float intensity = 1.0f;

    static Light* Active();
};

}  // namespace vorlin
