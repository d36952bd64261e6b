#pragma once
// Base of everything the UI draws (images, texts). A graphic builds its mesh in local space when
// its content, its rectangle or one of its mesh effects changed; colour changes need no rebuild
// (the renderer multiplies the colour in), so fades and tints cost nothing.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"
#include "engine/ui/UiMesh.h"

namespace vorlin {

class Canvas;
class GlyphAtlas;
class RectTransform;
class Texture;

// What a graphic samples: an RGBA texture and its rectangle (u0, v0, u1, v1), and/or a glyph
// atlas. Shapes sample nothing.
struct UiTextureRef {
    Texture* texture = nullptr;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
    GlyphAtlas* glyphs = nullptr;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    // Hit by the event system's raycasts (an invisible graphic still blocks when this is set).
    bool raycastTarget = true;
    // Colour of the widget state (pressed, disabled), multiplied with color; set by Selectable.
    Color stateTint = Color::White();

    RectTransform& rectTransform() const { return *rect_; }
    Canvas* canvas() const;

    // The mesh in local space, rebuilt first when it is stale.
    const UiMesh& GetMesh();
    void SetVerticesDirty() { ++version_; }
    // Changes whenever the mesh is rebuilt (brings it up to date first); never repeats.
    uint64_t MeshStamp() {
        GetMesh();
        return stamp_;
    }

    // The renderer asks with the graphic's size on screen in pixels (icons pick a resolution).
    virtual UiTextureRef ResolveTexture(float /*pixelSize*/) { return {}; }
    // Texts keep their glyphs on whole screen pixels.
    virtual bool SnapToPixels() const { return false; }
    // Whether a canvas-world point (screen pixels, y up) falls on the graphic.
    virtual bool ContainsCanvasPoint(glm::vec2 canvasPoint) const;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override { SetVerticesDirty(); }

protected:
    virtual void OnPopulateMesh(UiMesh& mesh) = 0;
    // Other inputs of the mesh (font atlas generation, canvas scale); a change rebuilds it.
    virtual uint64_t MeshKey() const { return 0; }

private:
    RectTransform* rect_ = nullptr;
    UiMesh mesh_;
    uint64_t version_ = 1;
    uint64_t builtVersion_ = 0;
    uint64_t builtRect_ = 0;
    uint64_t builtKey_ = 0;
    uint64_t stamp_ = 0;
};

// A component that changes the mesh of the graphic on the same object, in component order.
class BaseMeshEffect : public Component {
public:
    virtual void ModifyMesh(UiMesh& mesh, const Rect& rect) = 0;
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

protected:
    void Changed();
};

// A copy of the graphic behind it, offset and recoloured (text drop shadows, button bevels).
// On shapes, softness blurs the copy's edge (soft drop shadows under panels).
class Shadow : public BaseMeshEffect {
public:
    const Color& effectColor() const { return color_; }
    glm::vec2 effectDistance() const { return distance_; }
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    float softness() const { return softness_; }
    void SetEffectColor(const Color& c);
    void SetEffectDistance(glm::vec2 d);
    void SetUseGraphicAlpha(bool on);
    void SetSoftness(float s);

    void ModifyMesh(UiMesh& mesh, const Rect& rect) override;

protected:
    void AppendCopy(const UiMesh& source, UiMesh& out, glm::vec2 offset) const;

    Color color_{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 distance_{1.0f, -1.0f};
    bool useGraphicAlpha_ = true;
    float softness_ = 0.0f;
};

// Eight copies around the graphic: an outline effectDistance.x thick.
class Outline : public Shadow {
public:
    void ModifyMesh(UiMesh& mesh, const Rect& rect) override;
};

// A two-colour gradient across the rectangle, multiplied into the vertex colours.
class UiGradient : public BaseMeshEffect {
public:
    enum class Direction { Vertical, Horizontal };
    const Color& from() const { return from_; }  // bottom (vertical) or left (horizontal)
    const Color& to() const { return to_; }
    Direction direction() const { return direction_; }
    void Set(const Color& from, const Color& to, Direction direction = Direction::Vertical);

    void ModifyMesh(UiMesh& mesh, const Rect& rect) override;

private:
    Color from_ = Color::White();
    Color to_ = Color::White();
    Direction direction_ = Direction::Vertical;
};

}  // namespace vorlin
