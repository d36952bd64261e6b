#pragma once
// A rectangle drawn with a colour and one source: nothing (flat colour), a sprite (a texture
// rectangle), a procedural shape (rounded box, circle, ring; crisp at any size) or a procedural
// icon (rasterised at the size it is shown). Filled images show only a part of themselves
// (gauges, timers): a horizontal or vertical bar or a radial sweep.
#include <memory>

#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Icons.h"

namespace vorlin {

class Sprite;

struct UiShape {
    enum class Kind { Box, Ellipse, Ring };
    Kind kind = Kind::Box;
    float cornerRadius = 0.0f;           // Box, canvas units (clamped to half the shorter side)
    float borderWidth = 0.0f;            // Box and Ellipse: border inside the edge; Ring: thickness
    Color borderColor = Color::Clear();  // not tinted by the image colour, only faded with it

    static UiShape RoundedRect(float radius, float border = 0.0f, Color borderColor = Color::Clear()) {
        return {Kind::Box, radius, border, borderColor};
    }
    static UiShape Circle(float border = 0.0f, Color borderColor = Color::Clear()) {
        return {Kind::Ellipse, 0.0f, border, borderColor};
    }
    static UiShape Ring(float thickness) { return {Kind::Ring, 0.0f, thickness, Color::Clear()}; }
    bool operator==(const UiShape&) const = default;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    enum class Source { None, Sprite, Shape, Icon };

    Source source() const { return source_; }
    const std::shared_ptr<vorlin::Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<vorlin::Sprite> sprite);
    const UiShape& shape() const { return shape_; }
    void SetShape(const UiShape& shape);
    Icon icon() const { return icon_; }
    void SetIcon(Icon icon);
    void ClearSource();

    Type type() const { return type_; }
    void SetType(Type type);
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method);
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to [0, 1]
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise);
    // Sprites and icons keep their proportions inside the rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool on);

    // The rectangle the picture covers (after preserving the aspect), local space.
    Rect DrawRect() const;
    // Sets the size to the sprite's pixel size (icons: 128 x 128).
    void SetNativeSize();

    UiTextureRef ResolveTexture(float pixelSize) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;

private:
    float SourceAspect() const;

    Source source_ = Source::None;
    std::shared_ptr<vorlin::Sprite> sprite_;
    UiShape shape_;
    Icon icon_ = Icon::Coin;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    bool preserveAspect_ = false;
};

}  // namespace vorlin
