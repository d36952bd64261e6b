/*
 * Runs a tutorial zone through a few flags. Touching the trigger only sets _riderInside;
 * LateUpdate turns that into Trigger once the rider is grounded and alive, then compares the rider
 * with the safe spot until _validated is set. Trigger frames the camera and reaches ShowTutoUX
 * either directly or through the clip's callback. Validate accepts a stroke, which sets _accepted
 * and leaves _validated to the safe spot. Reset clears the flags so that the zone can run again.
 */
#include "game/world/TutoZone.h"

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/platform/Screen.h"
#include "engine/render/LineRenderer.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIController.h"

namespace vorlin {

void TutoZone::Awake() {
    // Positions are copied once, so moving a transform later does not move the line. Null entries
    // are skipped and later ones move up: {null, A, B} gives A as start and B as end.
    _rampLinePoints.clear();
    for (Transform* t : RampLineTransforms)
        if (t) _rampLinePoints.push_back(t->Position());
    if (!lineRenderer) lineRenderer = gameObject().GetComponent<LineRenderer>();
}

glm::vec3 TutoZone::LineStart() const {
    return _rampLinePoints.empty() ? transform().Position() : _rampLinePoints[0];
}

glm::vec3 TutoZone::LineEnd() const {
    // With no points both ends fall back to the zone's own position; with one point the line has
    // zero length.
    return _rampLinePoints.size() < 2 ? LineStart() : _rampLinePoints[1];
}

void TutoZone::OnTriggerEnter2D(Collider2D& other) {
    // The zone starts once the rider stands on the floor (see LateUpdate): a rider held in the
    // air by the zone's stop would hang there through the clip and the hint.
    if (other.gameObject().CompareTag("Player")) _riderInside = true;
}

void TutoZone::Trigger() {
    if (_triggered) return;
    TutorialManager* manager = Manager;
    if (manager) manager->ActiveZone = manager->PreviousZone = this;
    _triggered = true;
    _accepted = false;
    Rejections = 0;
    FrameHint();
    // Read before the next line overwrites it, because equality with Index marks a repeat. Going
    // from zone 1 to zone 2 stamps a new start time; entering zone 2 again keeps the old one and
    // passes true to ShowVideo.
    const int encountered = manager ? manager->_lastTutoEncountered : -1;
    if (manager) manager->_lastTutoEncountered = Index;
    if (encountered != Index)
        if (GameController* gc = GameController::Instance; gc && gc->GameSave())
            gc->Save().CurrentTutoStart = DateTime::Now();
    if (!Clip.empty() && manager) {
        // The callback can run after the zone is gone, so it holds a Ref and tests it instead of
        // capturing this.
        Ref<TutoZone> self(this);
        manager->ShowVideo(Clip, encountered == Index, [self] {
            if (TutoZone* zone = self.Get()) zone->ShowTutoUX();
        });
    } else {
        ShowTutoUX();
    }
}

void TutoZone::ShowTutoUX() {
    if (lineRenderer) {
        lineRenderer->SetPositions(_rampLinePoints);
        lineRenderer->SetEnabled(true);
    }
    if (UIController* ui = UIController::Instance) ui->ShowTutoHand(true, false);
}

void TutoZone::Validate() {
    _accepted = true;
    ReleaseHint();
    if (lineRenderer) lineRenderer->SetEnabled(false);
    if (UIController* ui = UIController::Instance) ui->ShowTutoHand(false, false);
}

void TutoZone::Reject() {
    ++Rejections;
    if (UIController* ui = UIController::Instance) ui->ShowTutoRetry();
}

void TutoZone::Reset() {
    ReleaseHint();
    if (Manager) Manager->PreviousZone = nullptr;
    _triggered = false;
    _validated = false;
    _accepted = false;
    _riderInside = false;
}

void TutoZone::FramedArea(glm::vec2& min, glm::vec2& max) const {
    const HintFraming framing = Manager ? Manager->Framing : HintFraming{};
    const glm::vec2 up(0.0f, framing.riderHeight);
    const glm::vec2 spot(transform().Position());
    // The box starts as a single point and only grows. With the zone at (0, 0), no line points,
    // rider height 2, margin 1 and a safe spot at (10, 1), it ends as (-1, -1) to (11, 4).
    min = max = spot;
    auto take = [&](const glm::vec2& p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    };
    take(spot + up);
    take(glm::vec2(LineStart()));
    take(glm::vec2(LineEnd()));
    if (SafeSpot) {
        take(glm::vec2(SafeSpot->Position()));
        take(glm::vec2(SafeSpot->Position()) + up);
    }
    min -= glm::vec2(framing.margin);
    max += glm::vec2(framing.margin);
}

void TutoZone::FrameHint() {
    CameraRig* rig = CameraRig::Instance();
    if (!rig) return;
    const HintFraming framing = Manager ? Manager->Framing : HintFraming{};
    // The interface is laid out 1080 units wide and scaled to the screen's width.
    const float unit = float(Screen::width()) / 1080.0f;
    CameraRig::Area area;
    FramedArea(area.min, area.max);
    // All four insets scale by width, top and bottom included: on a screen 1440 wide, an inset of
    // 90 becomes 120.
    area.insetLeft = area.insetRight = framing.insetSides * unit;
    area.insetTop = framing.insetTop * unit;
    area.insetBottom = framing.insetBottom * unit;
    rig->FrameArea(area, framing.blendSeconds);
    framing_ = true;
}

void TutoZone::ReleaseHint() {
    // Only a zone that framed the camera releases it, and only once, so Validate followed by Reset
    // is harmless.
    if (!framing_) return;
    framing_ = false;
    if (CameraRig* rig = CameraRig::Instance())
        rig->ReleaseArea(Manager ? Manager->Framing.blendSeconds : 0.6f);
}

void TutoZone::CheckSafeSpot(float riderX) {
    // The comparison is strict: a rider exactly at the safe spot has not passed it. Setting
    // _validated below makes the step run once per entry.
    if (!_triggered || _validated || !SafeSpot || !(riderX > SafeSpot->Position().x)) return;
    if (TutorialManager* manager = Manager) {
        if (LastTuto)
            manager->TutoFinished = true;
        else
            manager->PrepareVideo(Index + 1);
    }
    _validated = true;
}

void TutoZone::LateUpdate() {
    if (!FrameLoop::Instance) return;
    CharacterController* rider = FrameLoop::Instance->Rider();
    if (!rider) return;
    if (!_triggered && _riderInside) {
        if (rider->IsGrounded() && !rider->IsDead()) Trigger();
        // Returns even when Trigger has just run, so the safe spot is first checked on the next
        // frame.
        return;
    }
    if (_triggered && !_validated) CheckSafeSpot(rider->transform().Position().x);
}

}  // namespace vorlin
