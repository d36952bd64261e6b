#pragma once
// The root of a UI tree drawn over the screen (screen-space overlay).
//
// A root canvas sizes its RectTransform to the screen divided by its scale factor and scales
// its Transform by that factor, with the rectangle centred on the screen: so canvas-world
// coordinates are screen pixels with the origin at the BOTTOM left and y up, while everything
// inside is laid out in canvas units (reference pixels). Canvases draw in ascending sorting
// order (creation order breaks ties); inside a canvas, in hierarchy order (parents before their
// children, siblings in order). A canvas below another canvas only groups its elements.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vorlin {

class CanvasScaler;
class RectTransform;

class Canvas : public Component {
public:
    int sortingOrder = 0;

    RectTransform& rectTransform() const;
    bool isRootCanvas() const;
    // Canvas units to screen pixels (the scaler's factor, 1 without a scaler).
    float scaleFactor() const;
    // The screen size the canvas was last laid out for, in pixels.
    glm::ivec2 screenSize() const { return screenSize_; }

    // Enabled root canvases in active objects, in drawing order.
    static const std::vector<Canvas*>& RootCanvasesInOrder();

    // Fits the root rectangle to the screen when the screen or the scale changed.
    void DriveRoot();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float ComputeScale() const;
    CanvasScaler* Scaler() const;

    RectTransform* rect_ = nullptr;
    glm::ivec2 screenSize_{0};
    float appliedScale_ = 0.0f;
    // What the applied scale was computed from.
    struct ScaleInputs {
        const void* scaler = nullptr;
        bool enabled = false;
        int mode = 0;
        glm::vec2 reference{0.0f};
        float match = 0.0f, factor = 0.0f;
        glm::ivec2 screen{0};
        bool operator==(const ScaleInputs&) const = default;
    };
    ScaleInputs inputs_;
    mutable Ref<CanvasScaler> scaler_;
    uint64_t order_ = 0;
    bool driving_ = false;
};

// Scales a canvas with the screen: the reference resolution maps to the screen by matching its
// width (0), its height (1) or a blend in between (logarithmic, so a blend of 0.5 is fair to
// both). ConstantPixelSize uses a fixed scale factor instead.
class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;  // ConstantPixelSize only

    float ScaleFactorFor(glm::vec2 screenSize) const;
    static float ScaleFactorFor(glm::vec2 screenSize, glm::vec2 reference, float match);
};

}  // namespace vorlin
