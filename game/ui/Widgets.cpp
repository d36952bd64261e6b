/*
 * Small behaviours for interface objects: tab and toggle visuals, steady spinning, drag forwarding
 * to an outer scroll view, a repeating punch on notification bubbles, and sibling ordering. They
 * share no state; each acts on its own object or on references that may be null.
 */
#include "game/ui/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace vorlin {

void Tab::Activate(bool active) {
    IsActive = active;
    if (BG) {
        // A missing sprite for the chosen state leaves the previous background in place.
        const auto& sprite = active ? ActiveSprite : InactiveSprite;
        if (sprite) BG->SetSprite(sprite);
    }
    if (TabName) TabName->color = active ? PictoActiveColor : PictoInactiveColor;
}

void ToggleButton::SetState(bool state) {
    if (OnImage) OnImage->SetActive(state);
    if (OffImage) OffImage->SetActive(!state);
}

namespace {
void TurnAboutViewAxis(Transform& t, float degrees) {
    glm::vec3 e = t.LocalEulerAngles();
    e.z += degrees;
    t.SetLocalEulerAngles(e);
}
}  // namespace

void Spinner::Update() {
    // A full turn takes 360 / 45 = 8 seconds at any frame rate.
    TurnAboutViewAxis(transform(), -45.0f * Time::deltaTime());
}

void SpriteSpinner::Update() {
    TurnAboutViewAxis(transform(), RotSpeed * Time::deltaTime());
}

void FixedScrollRect::Awake() {
    // The climb starts at the parent and stops at the nearest ScrollRect; with none found, the
    // handlers below drop their events.
    for (Transform* t = transform().Parent(); t && !MainScroll; t = t->Parent())
        MainScroll = t->gameObject().GetComponent<ScrollRect>();
}
void FixedScrollRect::OnBeginDrag(PointerEventData& d) {
    if (MainScroll) MainScroll->OnBeginDrag(d);
}
void FixedScrollRect::OnDrag(PointerEventData& d) {
    if (MainScroll) MainScroll->OnDrag(d);
}
void FixedScrollRect::OnEndDrag(PointerEventData& d) {
    if (MainScroll) MainScroll->OnEndDrag(d);
}
void FixedScrollRect::OnScroll(PointerEventData& d) {
    if (MainScroll) MainScroll->OnScroll(d);
}

void NotifBubble::OnEnable() {
    Punch();
}

void NotifBubble::OnDisable() {
    // Both halves of the loop must stop, the pending wait and the running punch, and the scale is
    // reset in case the punch was cut midway.
    wait_.Kill();
    Tweens::Kill(&transform());
    transform().SetLocalScale(glm::vec3(1.0f));
}

void NotifBubble::Punch() {
    if (!gameObject().activeInHierarchy()) return;
    Tweens::Kill(&transform());
    transform().SetLocalScale(glm::vec3(1.0f));
    // Completion schedules the next Punch, so with TimeBetweenTween at 1 a punch starts about
    // every 1.2 seconds.
    Tweens::PunchScale(transform(), glm::vec3(PuchScale), 0.2f, 1, 1.0f).OnComplete([this] {
        wait_ = Tweens::DelayedCall(TimeBetweenTween, [this] { Punch(); }).SetLink(*this);
    });
}

void SetAsFirstSibling::Awake() {
    transform().SetAsFirstSibling();
}

void SetAsLastSibling::Awake() {
    transform().SetAsLastSibling();
}
void SetAsLastSibling::Start() {
    if (AtStart) transform().SetAsLastSibling();
}

}  // namespace vorlin
