#pragma once
// The small off-screen studio that paints a score panel's number: a coloured backdrop plane and a
// number mesh in front of an orthographic camera, rendered once into the panel's texture.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace vorlin {

class Camera;
class MeshRenderer;
class NumberMesh;
class RenderSystem;
class RenderTexture;

class EndingPhotobooth : public Component {
public:
    static inline EndingPhotobooth* Instance = nullptr;
    // The layer only the booth's camera draws.
    static constexpr int kBoothLayer = 30;

    EndingPhotobooth();
    ~EndingPhotobooth() override;
    void Awake() override;
    void OnDestroy() override;

    void GenerateNumberTexture(int value, const Color& col, const std::shared_ptr<RenderTexture>& texture,
                               bool withoutNumber);
    // Numbers painted so far (every call, with or without a GL context).
    int Renders() const { return renders_; }
    const std::string& LastText() const { return lastText_; }

    Camera* BoothCamera = nullptr;
    NumberMesh* Text = nullptr;
    NumberMesh* Shadow = nullptr;
    MeshRenderer* PlaneRenderer = nullptr;

private:
    std::unique_ptr<RenderSystem> renderer_;
    int renders_ = 0;
    std::string lastText_;
};

// Builds the booth far away from the level (once per scene) and returns it.
EndingPhotobooth& EnsurePhotobooth(class Scene& scene);

}  // namespace vorlin
