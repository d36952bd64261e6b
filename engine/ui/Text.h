#pragma once
// A string drawn in its rectangle with a font (the default Chinese and Latin font unless set).
// Glyphs are rasterised at the font size times the canvas scale, so text is sharp on every
// screen; outlines and shadows are the Outline and Shadow effects on the same object.
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace vorlin {

class Font;

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string_view text);

    const std::shared_ptr<Font>& font() const { return font_; }
    void SetFont(std::shared_ptr<Font> font);
    int fontSize() const { return settings_.fontSize; }
    void SetFontSize(int size);
    TextAnchor alignment() const { return settings_.alignment; }
    void SetAlignment(TextAnchor anchor);
    HorizontalWrapMode horizontalOverflow() const { return settings_.horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return settings_.verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    float lineSpacing() const { return settings_.lineSpacing; }
    void SetLineSpacing(float spacing);
    // Shrinks (or grows) the size within [min, max] to the largest that fits the rectangle.
    bool resizeTextForBestFit() const { return settings_.bestFit; }
    void SetBestFit(bool on, int minSize = 10, int maxSize = 40);

    // The layout for the current rectangle and canvas scale.
    const TextLayoutResult& Layout();
    // Size the text needs without wrapping limits beyond the rectangle's width, canvas units.
    float preferredWidth();
    float preferredHeight();

    bool SnapToPixels() const override { return true; }
    UiTextureRef ResolveTexture(float pixelSize) override;
    void Awake() override;

protected:
    void OnPopulateMesh(UiMesh& mesh) override;
    uint64_t MeshKey() const override;

private:
    float PixelsPerUnit() const;

    std::string text_;
    std::u32string codepoints_;
    std::shared_ptr<Font> font_;
    TextSettings settings_;
    TextLayoutResult layout_;
    uint64_t layoutVersion_ = 1;
    uint64_t builtLayoutVersion_ = 0;
    uint64_t builtRect_ = 0;
    uint64_t builtGeneration_ = 0;
    float builtScale_ = 0.0f;
};

}  // namespace vorlin
