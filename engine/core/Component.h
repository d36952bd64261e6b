#pragma once
// Behaviour attached to a GameObject, called by the scene in the frame's phases.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

namespace vorlin {

class GameObject;
class Transform;
class Scene;
class Collider2D;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Managers that must run before or after others in a phase return a non-zero order;
    // equal orders run in creation order.
    virtual int ExecutionOrder() const { return 0; }

    // Lifecycle, in the order the scene calls them. A component runs in the per-frame phases it
    // overrides: the first call of a default below tells the scene it has nothing to do there,
    // and the scene calls it in that phase no more.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { unusedPhases_ |= kFixedPhaseBit; }
    virtual void Update() { unusedPhases_ |= kUpdatePhaseBit; }
    virtual void LateUpdate() { unusedPhases_ |= kLatePhaseBit; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    // For engine parts that list their active components: told right before OnEnable and
    // right before OnDisable (also when the component is destroyed while enabled).
    virtual void ActiveAndEnabledChanged(bool /*now*/) {}

private:
    friend class GameObject;
    friend class Scene;
    void SetEnabledCalled(bool on) {
        enabledCalled_ = on;
        ActiveAndEnabledChanged(on);
    }
    static constexpr uint8_t kFixedPhaseBit = 1, kUpdatePhaseBit = 2, kLatePhaseBit = 4;
    GameObject* owner_ = nullptr;
    uint8_t unusedPhases_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroying_ = false;
    bool startQueued_ = false;
    uint64_t serial_ = 0;
    int orderIndex_ = -1;  // place in the scene's run order, -1 before it is merged in
};

}  // namespace vorlin
