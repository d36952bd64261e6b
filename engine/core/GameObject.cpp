/*
 * Keeps the active state of objects and components in step with the hierarchy and turns its
 * changes into OnEnable and OnDisable calls. A change runs in two passes: RefreshActiveInHierarchy
 * first updates the cached flags of the whole subtree, then PropagateActivation runs the
 * callbacks, which therefore see final flags everywhere. enabledCalled_ pairs the callbacks, so
 * OnDisable runs only after an enable.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Scene.h"

namespace vorlin {

Transform& Component::transform() const {
    return owner_->transform();
}
Scene& Component::scene() const {
    return owner_->scene();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroying_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake, or once destruction has begun, only the flag changes and no callback runs from
    // here.
    if (!awoken_ || destroying_) return;
    if (enabled && owner_->activeInHierarchy() && !enabledCalled_) {
        // Marked before OnEnable runs, so a component that disables itself inside OnEnable still
        // gets its OnDisable.
        SetEnabledCalled(true);
        owner_->scene().MarkMaybeRunnable(this);
        OnEnable();
        owner_->scene().Activated(this);
    } else if (!enabled && enabledCalled_) {
        SetEnabledCalled(false);
        OnDisable();
    }
}

GameObject::GameObject(Scene& scene, std::string n) : name(std::move(n)), scene_(scene), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform_.Parent();
    // Reads the parent's cached flag, so the parent must be refreshed first; the recursion goes
    // from the top down for that reason.
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == activeInHierarchy_) return;  // the subtree below already agrees
    activeInHierarchy_ = now;
    for (Transform* child : transform_.Children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component* raw = c.get();
    // Owner and list entry are in place before the scene is told, so code run from Register can
    // already reach the object and find the component on it.
    components_.push_back(std::move(c));
    scene_.Register(raw);
}

void GameObject::Renew(bool startAgain) {
    BeginNewLife();
    for (auto& c : components_) {
        c->BeginNewLife();
        if (startAgain) c->started_ = false;
    }
    for (Transform* child : transform_.Children()) child->gameObject().Renew(startAgain);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    // Switching an object under an inactive parent changes only activeSelf_; its effective state
    // is the same, so no callbacks run.
    if (was != activeInHierarchy_) PropagateActivation(activeInHierarchy_);
}

// The caller passes the state from before the move, as the new parent alone cannot tell whether it
// changed.
void GameObject::OnHierarchyChanged(bool wasActiveInHierarchy) {
    RefreshActiveInHierarchy();
    if (activeInHierarchy_ != wasActiveInHierarchy) PropagateActivation(activeInHierarchy_);
}

void GameObject::PropagateActivation(bool nowActive) {
    if (destroying_) return;
    // Components may add or remove siblings from their callbacks; walk by index.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_) continue;
        if (nowActive) {
            scene_.Activated(c);
        } else if (c->enabledCalled_) {
            // Cleared before OnDisable, so a SetEnabled(false) made inside the callback does not
            // run it a second time.
            c->SetEnabledCalled(false);
            c->OnDisable();
        }
    }
    for (size_t i = 0; i < transform_.Children().size(); ++i) {
        GameObject& child = transform_.Children()[i]->gameObject();
        // A child switched off by itself was inactive before and stays so, and its subtree with
        // it, so there is nothing to report.
        if (child.activeSelf_) child.PropagateActivation(nowActive);
    }
}

}  // namespace vorlin
