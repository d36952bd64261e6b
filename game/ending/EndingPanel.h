#pragma once
// One numbered glass panel of the finish staircase. Its number is rendered into its own texture
// by the photo booth each time the panel changes stage; a flag on every other stage shows the
// number too, and panels above 40 carry a chest stand.
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace vorlin {

class ChestHolder;
class Renderer;
class RenderTexture;

class Flag : public Component {
public:
    // The banner: its second material shows the panel's number.
    vorlin::Renderer* Renderer = nullptr;
};

class EndingPanel : public Component {
public:
    static constexpr int kTextureSize = 256;

    void Init(const glm::vec3& localPos, int value, const Color& col);
    int Value() const { return _value; }
    const Color& PanelColor() const { return color_; }
    const std::shared_ptr<RenderTexture>& NumberTexture() const { return _texture; }
    // Times the panel was set to a stage (its number rendered).
    int Initialisations() const { return initialisations_; }

    int _value = 0;
    Renderer* GlassRenderer = nullptr;  // the face with the number
    Renderer* FrameRenderer = nullptr;  // the rim, in the panel's colour
    vorlin::ChestHolder* ChestHolder = nullptr;
    vorlin::Flag* Flag = nullptr;
    std::shared_ptr<RenderTexture> _texture;

private:
    // Renders the panel's number into its texture (again after a lost GL context).
    void PaintNumber();

    Color color_ = Color::White();
    int initialisations_ = 0;
};

}  // namespace vorlin
