#pragma once
// A world-space line of digits ("0".."9", "+", "-", "x"), laid out as glyph quads over a small
// texture of bold glyphs that is rasterised once. Centred on its object, facing -z (towards a
// camera behind it), `Height` world units tall per digit.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace vorlin {

class Mesh;
class MeshRenderer;

class NumberMesh : public Component {
public:
    void Awake() override;

    void SetText(std::string_view text);
    const std::string& text() const { return text_; }
    // Builds the mesh for the current text now.
    void Rebuild();
    void SetColor(const Color& color);

    float Height = 1.0f;
    // The widest the line may be (0: no limit); longer numbers shrink to fit.
    float MaxWidth = 0.0f;
    // Quads in the mesh (one per drawn character).
    int Quads() const { return quads_; }

private:
    std::string text_;
    std::shared_ptr<Mesh> mesh_;
    MeshRenderer* renderer_ = nullptr;
    int quads_ = 0;
};

}  // namespace vorlin
