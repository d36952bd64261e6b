/*
 * Keeps hidden ramps in a last-in, first-out list that Take pops and Give refills; inPool_ marks
 * the ramps in it, so that giving one back twice cannot list it twice.
 */
#include "game/ramps/RampPool.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/ramps/Ramp.h"

namespace vorlin {

void RampPool::Awake() {
    free_.reserve(kWarmCount);
    for (int i = 0; i < kWarmCount; ++i) {
        Ramp* ramp = Make();
        ramp->inPool_ = true;
        free_.emplace_back(ramp);
    }
}

Ramp* RampPool::Make() {
    // Made shown once, so that its parts have their places (physics slot, render list), then hidden.
    GameObject* object = scene().CreateGameObject("Ramp");
    auto* ramp = object->AddComponent<Ramp>();
    ramp->MakeParts();
    object->SetActive(false);
    ramp->PrimeForPool();
    ramp->pool_ = this;
    ++made_;
    return ramp;
}

Ramp* RampPool::Take() {
    while (!free_.empty()) {
        Ramp* ramp = free_.back().Get();
        free_.pop_back();
        // A listed object may have been destroyed since, so dead refs are dropped until a live one
        // turns up.
        if (!ramp || ramp->gameObject().IsDestroying()) continue;
        ramp->inPool_ = false;
        ramp->gameObject().SetActive(true);
        return ramp;
    }
    Ramp* ramp = Make();
    ramp->gameObject().SetActive(true);
    return ramp;
}

void RampPool::Give(Ramp& ramp) {
    if (ramp.inPool_) return;
    ramp.ResetForPool();
    GameObject& object = ramp.gameObject();
    object.SetActive(false);
    // Renew comes before the ref is stored: a ref made earlier would read as gone, and Take would
    // skip the ramp.
    object.Renew();
    ramp.inPool_ = true;
    free_.emplace_back(&ramp);
}

RampPool& EnsureRampPool(GameObject& controllerObject) {
    if (auto* pool = controllerObject.GetComponent<RampPool>()) return *pool;
    return *controllerObject.AddComponent<RampPool>();
}

}  // namespace vorlin
