#pragma once
// Settings for a whole branch of the UI: its opacity, whether its widgets react, and whether it
// catches the pointer at all.
#include "engine/core/Component.h"

namespace vorlin {

class GameObject;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Ignore the groups above this one.
    bool ignoreParentGroups = false;

    // Combined over an object and its parents.
    static float AlphaOf(const GameObject& object);
    static bool InteractableAt(const GameObject& object);

    void Awake() override;
    void OnDestroy() override;
};

// Clips the drawing and the pointer hits of everything below it to its rectangle.
class RectMask2D : public Component {
public:
    void Awake() override;
    void OnDestroy() override;
};

// A mask: like RectMask2D (clipping to the rectangle), and the mask's own graphic may be hidden.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace vorlin
