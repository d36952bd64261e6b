#include "game/world/TutoZone.h"

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/LineRenderer.h"
#include "game/character/CharacterController.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIController.h"

namespace vorlin {

void TutoZone::Awake() {
    _rampLinePoints.clear();
    for (Transform* t : RampLineTransforms)
        if (t) _rampLinePoints.push_back(t->Position());
    if (!lineRenderer) lineRenderer = gameObject().GetComponent<LineRenderer>();
}

glm::vec3 TutoZone::LineStart() const {
    return _rampLinePoints.empty() ? transform().Position() : _rampLinePoints[0];
}

glm::vec3 TutoZone::LineEnd() const {
    return _rampLinePoints.size() < 2 ? LineStart() : _rampLinePoints[1];
}

void TutoZone::OnTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().CompareTag("Player")) Trigger();
}

void TutoZone::Trigger() {
    if (_triggered) return;
    TutoZones::CurrentTutoZone = this;
    TutoZones::PreviousTutoZone = this;
    _triggered = true;
    TutorialManager* manager = TutorialManager::Instance;
    const int encountered = manager ? manager->_lastTutoEncountered : -1;
    if (manager) manager->_lastTutoEncountered = Index;
    if (encountered != Index)
        if (GameController* gc = GameController::Instance; gc && gc->GameSave())
            gc->Save().CurrentTutoStart = DateTime::Now();
    if (!Clip.empty() && manager) {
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
    if (lineRenderer) lineRenderer->SetEnabled(false);
    if (UIController* ui = UIController::Instance) ui->ShowTutoHand(false, false);
}

void TutoZone::Reset() {
    TutoZones::PreviousTutoZone = nullptr;
    _triggered = false;
    _validated = false;
}

void TutoZone::CheckSafeSpot(float riderX) {
    if (!_triggered || _validated || !SafeSpot || !(riderX > SafeSpot->Position().x)) return;
    if (TutorialManager* manager = TutorialManager::Instance) {
        if (LastTuto)
            manager->TutoFinished = true;
        else
            manager->PrepareVideo(Index + 1);
    }
    _validated = true;
}

void TutoZone::LateUpdate() {
    if (!_triggered || _validated || !FrameLoop::Instance) return;
    if (CharacterController* rider = FrameLoop::Instance->Rider())
        CheckSafeSpot(rider->transform().Position().x);
}

}  // namespace vorlin
