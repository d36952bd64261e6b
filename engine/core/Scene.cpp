#include "engine/core/Scene.h"

#include <algorithm>
#include <bit>

#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace vorlin {

Scene::Scene() {
    ordered_.reserve(4096);
    added_.reserve(1024);
    pendingStart_.reserve(1024);
}

Scene::~Scene() { DestroyAllNow(false); }

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* go = objects_.back().get();
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

GameObject* Scene::Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    ++buildDepth_;
    GameObject* go = CreateGameObject(tpl.Name(), parent);
    go->template_ = &tpl;
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    tpl.Build(*go);
    if (--buildDepth_ == 0) {
        for (size_t i = 0; i < pendingAwake_.size(); ++i) {
            Component* c = pendingAwake_[i];
            if (!c->destroying_) Activated(c);
        }
        pendingAwake_.clear();
    }
    return go;
}

void Scene::Register(Component* c) {
    c->serial_ = nextSerial_++;
    added_.push_back(c);
    if (buildDepth_ > 0)
        pendingAwake_.push_back(c);
    else
        Activated(c);
}

void Scene::Activated(Component* c) {
    if (c->destroying_ || !c->owner_->activeInHierarchy()) return;
    if (buildDepth_ > 0 && !c->awoken_) {
        if (std::find(pendingAwake_.begin(), pendingAwake_.end(), c) == pendingAwake_.end())
            pendingAwake_.push_back(c);
        return;
    }
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        if (c->destroying_ || !c->owner_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        MarkMaybeRunnable(c);
        c->OnEnable();
    }
    if (c->enabled_ && !c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStart_.push_back(c);
    }
}

void Scene::Unregister(Component* c) {
    // Dropped from the lists in one pass (PurgeDestroyed) before it is freed: level teardown
    // removes thousands of components at once.
    c->destroying_ = true;
    orderedDirty_ = true;
}

void Scene::PurgeDestroyed() {
    if (!orderedDirty_) return;
    auto gone = [](Component* c) { return c == nullptr || c->destroying_; };
    std::erase_if(ordered_, gone);
    std::erase_if(added_, gone);
    std::erase_if(pendingStart_, gone);
    std::erase_if(pendingAwake_, gone);
    orderedDirty_ = false;
    ReindexOrdered();
}

void Scene::ReindexOrdered() {
    scratchBits_.assign((ordered_.size() + 63) / 64, 0);
    for (size_t i = 0; i < ordered_.size(); ++i) {
        Component* c = ordered_[i];
        if (!c) continue;
        const size_t old = size_t(c->orderIndex_);
        const bool known = c->orderIndex_ >= 0 && old / 64 < maybeRunnable_.size();
        if (!known || (maybeRunnable_[old / 64] >> (old % 64) & 1u))
            scratchBits_[i / 64] |= uint64_t(1) << (i % 64);
        c->orderIndex_ = int(i);
    }
    maybeRunnable_.swap(scratchBits_);
}

void Scene::MarkMaybeRunnable(Component* c) {
    const size_t i = size_t(c->orderIndex_);
    if (c->orderIndex_ >= 0 && i < ordered_.size() && ordered_[i] == c)
        maybeRunnable_[i / 64] |= uint64_t(1) << (i % 64);
}

void Scene::MergeAdded() {
    if (added_.empty()) return;
    for (Component* c : added_) {
        auto pos = std::upper_bound(ordered_.begin(), ordered_.end(), c, [](const Component* a, const Component* b) {
            if (!b) return true;
            const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
            if (oa != ob) return oa < ob;
            return a->serial_ < b->serial_;
        });
        ordered_.insert(pos, c);
    }
    added_.clear();
    ReindexOrdered();
}

void Scene::RunStarts() {
    // Start may create components that need starting too; they are appended and run here as well.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started_ || c->destroying_) continue;
        // Disabled or inactive since it was queued: it leaves the queue, and enabling it queues
        // it again (a pool of idle objects costs nothing here).
        if (!c->enabledCalled_) continue;
        c->started_ = true;
        MarkMaybeRunnable(c);
        c->Start();
    }
    std::erase_if(pendingStart_, [](Component* c) {
        if (!c) return true;
        if (c->started_ || c->destroying_ || !c->enabledCalled_) {
            c->startQueued_ = false;
            return true;
        }
        return false;
    });
}

template <typename F>
void Scene::ForEachRunnable(F&& f) {
    MergeAdded();
    if (maybeRunnable_.size() != (ordered_.size() + 63) / 64) ReindexOrdered();
    const size_t n = ordered_.size();
    for (size_t w = 0; w < maybeRunnable_.size(); ++w) {
        uint64_t bits = maybeRunnable_[w];
        while (bits) {
            const int b = std::countr_zero(bits);
            const size_t i = w * 64 + size_t(b);
            if (i >= n) break;
            Component* c = ordered_[i];
            if (c && c->started_ && c->enabledCalled_ && !c->destroying_) {
                f(c);
            } else {
                maybeRunnable_[w] &= ~(uint64_t(1) << b);
            }
            // Read again: a call may have enabled a component further on in this word.
            bits = b == 63 ? 0 : maybeRunnable_[w] & (~uint64_t(0) << (b + 1));
        }
    }
}

void Scene::RunFixedUpdate() {
    RunStarts();
    ForEachRunnable([](Component* c) { c->FixedUpdate(); });
}
void Scene::RunUpdate() {
    RunStarts();
    ForEachRunnable([](Component* c) { c->Update(); });
}
void Scene::RunLateUpdate() {
    ForEachRunnable([](Component* c) { c->LateUpdate(); });
}

void Scene::BroadcastApplicationPause(bool paused) {
    MergeAdded();
    for (size_t i = 0; i < ordered_.size(); ++i)
        if (Component* c = ordered_[i]; c && c->awoken_ && !c->destroying_) c->OnApplicationPause(paused);
}
void Scene::BroadcastApplicationFocus(bool focused) {
    MergeAdded();
    for (size_t i = 0; i < ordered_.size(); ++i)
        if (Component* c = ordered_[i]; c && c->awoken_ && !c->destroying_) c->OnApplicationFocus(focused);
}
void Scene::BroadcastApplicationQuit() {
    MergeAdded();
    for (size_t i = 0; i < ordered_.size(); ++i)
        if (Component* c = ordered_[i]; c && c->awoken_ && !c->destroying_) c->OnApplicationQuit();
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    object->destroying_ = true;
    pendingDestroy_.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    pendingComponentDestroy_.push_back(component);
}

void Scene::CollectSubtree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* c : o->transform().Children()) CollectSubtree(&c->gameObject(), out);
}

void Scene::DestroyObjectNow(GameObject* root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    for (GameObject* o : subtree) {
        o->destroying_ = true;
        for (auto& c : o->components_) {
            if (c->destroying_) continue;
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
            Unregister(c.get());
            c->MarkDead();
        }
        o->MarkDead();
    }
    root->transform().SetParent(nullptr, false);
    // Children point at each other only; they are released together below.
}

void Scene::EndOfFrame() {
    std::vector<Component*>& doomed = pendingComponentDestroy_;
    for (size_t i = 0; i < doomed.size(); ++i) {
        Component* c = doomed[i];
        if (c->destroying_) continue;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        c->destroying_ = true;
        if (c->awoken_) c->OnDestroy();
        Unregister(c);
        c->MarkDead();
    }
    // OnDestroy handlers may destroy more objects; keep going until none are left.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyObjectNow(pendingDestroy_[i]);
    PurgeDestroyed();

    for (Component* c : doomed) {
        auto& list = c->owner_->components_;
        std::erase_if(list, [c](auto& p) { return p.get() == c; });
    }
    doomed.clear();
    if (!pendingDestroy_.empty()) {
        pendingDestroy_.clear();
        std::erase_if(objects_, [](auto& o) { return !o->IsAlive(); });
    }
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        pendingLoad_ = -1;
        DoLoad(index);
    }
}

void Scene::DestroyAllNow(bool keepPersistent) {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().Parent() && !(keepPersistent && o->IsPersistent()) && o->IsAlive())
            roots.push_back(o.get());
    for (GameObject* r : roots)
        if (r->IsAlive()) DestroyObjectNow(r);
    pendingDestroy_.clear();
    PurgeDestroyed();
    std::erase_if(objects_, [](auto& o) { return !o->IsAlive(); });
}

void Scene::Reset() {
    DestroyAllNow(false);
    pendingStart_.clear();
    pendingAwake_.clear();
    pendingComponentDestroy_.clear();
    added_.clear();
    builders_.clear();
    buildIndex_ = -1;
    pendingLoad_ = -1;
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void Scene::RegisterBuilder(int buildIndex, SceneBuilder builder) { builders_[buildIndex] = std::move(builder); }

void Scene::LoadScene(int buildIndex) {
    if (buildIndex_ < 0) {
        DoLoad(buildIndex);
        return;
    }
    pendingLoad_ = buildIndex;
}

void Scene::DoLoad(int buildIndex) {
    auto it = builders_.find(buildIndex);
    if (it == builders_.end()) {
        Log::Error("Scene with build index {} is not registered", buildIndex);
        return;
    }
    DestroyAllNow(true);
    buildIndex_ = buildIndex;
    it->second(*this);
}

}  // namespace vorlin
