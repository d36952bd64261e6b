#pragma once
// Owns every GameObject and runs their components phase by phase in a stable order.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

namespace vorlin {

class Template;

// A scene load in the background: the preparation steps of the scene run one per frame, and
// the scene is built (activated) only once they are done and activation is allowed.
struct SceneLoadOperation {
    // 0 .. 0.9 while preparing; it stays at 0.9 until activation, then reads 1.
    float progress = 0.0f;
    bool allowSceneActivation = true;
    bool isDone = false;
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int BuildIndex() const { return buildIndex_; }

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    GameObject* Instantiate(const Template& tpl, const glm::vec3& position = glm::vec3(0.0f),
                            const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);
    // Deferred to the end of the frame; the object and its children.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroys every object now (used on scene loads and shutdown).
    void DestroyAllNow(bool keepPersistent);
    // Back to a scene that was never loaded: no objects, no builders, no pending load.
    void Reset();

    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    template <typename T>
    T* FindComponent() const {
        for (auto& o : objects_)
            if (o && !o->destroying_)
                if (T* c = o->GetComponent<T>()) return c;
        return nullptr;
    }
    size_t ObjectCount() const { return objects_.size() - objectHoles_; }

    // Frame phases, called by the application loop.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void EndOfFrame();

    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);
    void BroadcastApplicationQuit();

    // Scene loading by build index. A load requested during a frame happens at its end.
    using SceneBuilder = std::function<void(Scene&)>;
    void RegisterBuilder(int buildIndex, SceneBuilder builder);
    void LoadScene(int buildIndex);
    bool HasPendingLoad() const { return pendingLoad_ >= 0 || asyncLoad_ != nullptr; }
    // Work done before a scene is built (files read, caches filled), one step per frame.
    void RegisterPreparation(int buildIndex, std::vector<std::function<void()>> steps);
    // Starts preparing the scene; it replaces the current one when the operation allows it.
    std::shared_ptr<SceneLoadOperation> LoadSceneAsync(int buildIndex);

    // Called by GameObject and Component.
    void Register(Component* c);
    void Activated(Component* c);
    void Unregister(Component* c);
    // A component may run in the phases from now on (it started, or was enabled).
    void MarkMaybeRunnable(Component* c);
    bool IsBuilding() const { return buildDepth_ > 0; }

private:
    enum Phase { kFixedPhase, kUpdatePhase, kLatePhase, kPhaseCount };
    // A place in the run order. The key stays when the component goes (its entry is left empty
    // until the list is compacted), so the list stays sorted and searchable.
    struct Entry {
        Component* component;
        int order;
        uint64_t serial;
    };

    void MergeAdded();
    void PurgeDestroyed();
    void DoLoad(int buildIndex);
    void AdvanceAsyncLoad();
    void DestroyObjectNow(GameObject* o);
    void CollectSubtree(GameObject* o, std::vector<GameObject*>& out);
    template <typename F>
    void ForEachRunnable(Phase phase, F&& f);
    // Gives the entries from `first` on their places in ordered_ and their run bits again.
    void ReindexFrom(size_t first);
    void SetRunBits(size_t i, const Component* c);
    void SetRunBit(int phase, size_t i);
    void CompactOrdered();
    void ReleaseDeadObjects();

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; empty slots until compacted
    size_t objectHoles_ = 0;
    std::vector<GameObject*> deadObjects_;
    std::vector<Entry> ordered_;  // by (ExecutionOrder, creation)
    std::vector<Entry> mergeScratch_;
    size_t orderedHoles_ = 0;
    // One bit per entry of ordered_ and phase: clear when the component surely does not run in
    // that phase (not started, disabled or inactive, being destroyed, or without code for it),
    // so the phases skip idle objects without touching them. Set where a component becomes able
    // to run, cleared by the phases when they find it cannot.
    std::vector<uint64_t> runBits_[kPhaseCount];
    // One bit per word of runBits_: clear when that word is surely empty, so a pass over a scene
    // of thousands of idle components reads a few words instead of one per 64 components.
    std::vector<uint64_t> runWords_[kPhaseCount];
    std::vector<Component*> added_;
    std::vector<Component*> removed_;  // unregistered since the last purge
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;  // created while a template was being built
    std::vector<GameObject*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    std::vector<GameObject*> subtree_;  // scratch of DestroyObjectNow
    std::map<int, SceneBuilder> builders_;
    std::map<int, std::vector<std::function<void()>>> preparations_;
    std::shared_ptr<SceneLoadOperation> asyncLoad_;
    int asyncIndex_ = -1;
    size_t asyncStep_ = 0;
    int buildIndex_ = -1;
    int pendingLoad_ = -1;
    int buildDepth_ = 0;
    uint64_t nextSerial_ = 1;
};

}  // namespace vorlin
