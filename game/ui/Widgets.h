#pragma once
// Small widgets of the interface: tabs, two-state buttons, spinners, a scroll forwarder for
// nested lists, the pulsing notification bubble, sibling-order helpers and the shine marker.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventHandlers.h"

namespace vorlin {

class CustomButton;
class GameObject;
class Image;
class ScrollRect;
class Sprite;
class Text;

class Tab : public Component {
public:
    Text* TabName = nullptr;
    CustomButton* Button = nullptr;
    Image* BG = nullptr;
    GameObject* NotifRoot = nullptr;
    std::shared_ptr<Sprite> ActiveSprite, InactiveSprite;
    Color PictoActiveColor = Color::White();
    Color PictoInactiveColor = Color::Gray();
    bool IsActive = false;

    void Activate(bool active);
};

class ToggleButton : public Component {
public:
    GameObject* OnImage = nullptr;
    GameObject* OffImage = nullptr;
    void SetState(bool state);
};

// Turns at -45 degrees per second about the view axis (waiting indicators).
class Spinner : public Component {
public:
    void Update() override;
};

class SpriteSpinner : public Component {
public:
    float RotSpeed = 2.0f;  // degrees per second
    void Update() override;
};

// Hands drags and scrolls on to the scroll view above, so a nested element still scrolls it.
class FixedScrollRect : public Component,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler,
                        public IScrollHandler {
public:
    ScrollRect* MainScroll = nullptr;
    void Awake() override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
};

// Punches its scale while shown, every TimeBetweenTween seconds of real time.
class NotifBubble : public Component {
public:
    float TimeBetweenTween = 1.2f;
    float PuchScale = 0.2f;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Punch();
    Tween wait_;
};

class SetAsFirstSibling : public Component {
public:
    void Awake() override;
};

class SetAsLastSibling : public Component {
public:
    bool AtStart = false;
    void Awake() override;
    void Start() override;
};

// Marks an image that carries a shine effect.
class ShineImage : public Component {};

}  // namespace vorlin
