/*
 * Keeps the enabled canvases in a shared registry and fits root canvases to the screen. Enabling
 * and disabling maintain the registry, and a second shared list holds the sorted roots. The scale
 * comes from a scaler on the same object, is remembered together with the inputs that produced it,
 * and is then written to the rectangle and transform. Awake has to run first, because it sets the
 * rectangle pointer that layout and root checks dereference untested.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"

namespace vorlin {

namespace {
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}
std::vector<Canvas*>& Ordered() {
    static std::vector<Canvas*> ordered;
    return ordered;
}
uint64_t g_nextOrder = 1;
}  // namespace

RectTransform& Canvas::rectTransform() const {
    return *rect_;
}

bool Canvas::isRootCanvas() const {
    const RectTransform* parent = rect_->ParentRect();
    return !parent || parent->RootCanvas() == nullptr;
}

CanvasScaler* Canvas::Scaler() const {
    // Only a found scaler is cached. A miss is looked up again on the next call, so a scaler added
    // later is picked up.
    if (CanvasScaler* s = scaler_.Get()) return s;
    CanvasScaler* s = gameObject().GetComponent<CanvasScaler>();
    if (s) scaler_ = Ref<CanvasScaler>(s);
    return s;
}

float Canvas::ComputeScale() const {
    const CanvasScaler* scaler = Scaler();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ScaleFactorFor(glm::vec2(Screen::width(), Screen::height()));
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) {
        // A nested canvas has no scale of its own and reports the root's.
        const Canvas* root = rect_->RootCanvas();
        return root && root != this ? root->scaleFactor() : ComputeScale();
    }
    // Driving first makes the result match the current screen, even when layout has not run since
    // it changed.
    const_cast<Canvas*>(this)->DriveRoot();
    return appliedScale_;
}

void Canvas::Awake() {
    rect_ = &RectTransform::Of(gameObject());
    rect_->ownCanvas_ = this;
    order_ = g_nextOrder++;
}

void Canvas::OnEnable() {
    auto& reg = Registry();
    if (std::find(reg.begin(), reg.end(), this) == reg.end()) reg.push_back(this);
    rect_->drivingCanvas_ = this;
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    std::erase(Ordered(), this);
    if (rect_ && rect_->drivingCanvas_ == this) rect_->drivingCanvas_ = nullptr;
}

void Canvas::OnDestroy() {
    OnDisable();
    if (rect_ && rect_->ownCanvas_ == this) rect_->ownCanvas_ = nullptr;
}

// The result is one shared list: the next call refills it and OnDisable erases from it, so do not
// keep it across either.
const std::vector<Canvas*>& Canvas::RootCanvasesInOrder() {
    auto& out = Ordered();
    out.clear();
    for (Canvas* c : Registry())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->order_ < b->order_;
    });
    return out;
}

void Canvas::DriveRoot() {
    // A nested call, made while the writes below are under way, returns here.
    if (driving_ || !isRootCanvas()) return;
    const glm::ivec2 screen(Screen::width(), Screen::height());
    // Recompute the scale only when the screen or the scaler's settings changed.
    ScaleInputs in;
    in.screen = screen;
    if (const CanvasScaler* s = Scaler()) {
        in = {s,
              s->enabled(),
              int(s->uiScaleMode),
              s->referenceResolution,
              s->matchWidthOrHeight,
              s->scaleFactor,
              screen};
    }
    // The applied scale starts at 0, so the first call gets past this test even if the inputs
    // equal their defaults.
    if (in == inputs_ && appliedScale_ > 0.0f) return;
    inputs_ = in;
    const float scale = ComputeScale();
    if (screen == screenSize_ && scale == appliedScale_) return;
    driving_ = true;
    // Stored before the writes, so scaleFactor() called during them already returns the new scale.
    screenSize_ = screen;
    appliedScale_ = scale;
    const glm::vec2 s(screen);
    // Size times scale gives the screen again: at 2160x3840 and scale 2 the rectangle is 1080x1920
    // units, centred at pixel (1080, 1920).
    rect_->Place(glm::vec2(0.0f), glm::vec2(0.5f), s * 0.5f, s / scale);
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
    driving_ = false;
}

float CanvasScaler::ScaleFactorFor(glm::vec2 screenSize) const {
    // Replacing a factor of 0 or less by 1 keeps the division by the scale in DriveRoot valid.
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    return ScaleFactorFor(screenSize, referenceResolution, matchWidthOrHeight);
}

float CanvasScaler::ScaleFactorFor(glm::vec2 screen, glm::vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
    const float m = std::clamp(match, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    // Blending logarithms blends ratios: reference 1080x1920 on a 2160x1920 screen gives logs 1
    // and 0, so a match of 0.5 yields 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

}  // namespace vorlin
