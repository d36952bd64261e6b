/*
 * Drives the life of components from Awake through Start and the frame phases to OnDestroy, and
 * swaps scenes. A registered component waits in added_ until MergeAdded sorts it into ordered_,
 * where a bit per phase tells ForEachRunnable which entries are worth visiting. Destroy calls and
 * most loads are only queued; EndOfFrame carries them out, so it belongs after the phases. The
 * lists hold raw pointers, so PurgeDestroyed has to drop a dead component from them before its
 * memory goes.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <bit>

#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace vorlin {

Scene::Scene() {
    ordered_.reserve(4096);
    added_.reserve(1024);
    removed_.reserve(1024);
    pendingStart_.reserve(1024);
}

Scene::~Scene() {
    DestroyAllNow(false);
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* go = objects_.back().get();
    // Lets ReleaseDeadObjects find the slot without a search; it must be rewritten whenever
    // objects_ is compacted.
    go->sceneIndex_ = objects_.size() - 1;
    if (parent) go->transform().SetParent(parent, false);
    return go;
}

GameObject* Scene::Instantiate(const Template& tpl, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    // Holds back Awake until the whole template is built, so a component wakes among finished
    // siblings and children. A nested Instantiate during the build leaves the waiting list to the
    // outermost call.
    ++buildDepth_;
    GameObject* go = CreateGameObject(tpl.Name(), parent);
    go->template_ = &tpl;
    go->transform().SetPosition(position);
    go->transform().SetRotation(rotation);
    tpl.Build(*go);
    if (--buildDepth_ == 0) {
        // Indexed, because an Awake may append to the list, or run and clear it through an
        // Instantiate of its own.
        for (size_t i = 0; i < pendingAwake_.size(); ++i) {
            Component* c = pendingAwake_[i];
            if (!c->destroying_) Activated(c);
        }
        pendingAwake_.clear();
    }
    return go;
}

void Scene::Register(Component* c) {
    // Breaks ties between components of equal ExecutionOrder: the older one runs first.
    c->serial_ = nextSerial_++;
    added_.push_back(c);
    if (buildDepth_ > 0)
        pendingAwake_.push_back(c);
    else
        Activated(c);
}

// Takes a component as far through Awake, OnEnable and the start queue as its state allows. The
// flags record each step done, so calling it again repeats nothing. With an inactive owner it does
// nothing, and the component needs another call once the owner is active.
void Scene::Activated(Component* c) {
    if (c->destroying_ || !c->owner_->activeInHierarchy()) return;
    if (buildDepth_ > 0 && !c->awoken_) {
        // Register has usually queued it already when the object is activated during the same
        // build.
        if (std::find(pendingAwake_.begin(), pendingAwake_.end(), c) == pendingAwake_.end())
            pendingAwake_.push_back(c);
        return;
    }
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have destroyed the component or deactivated its owner.
        if (c->destroying_ || !c->owner_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enabledCalled_) {
        c->SetEnabledCalled(true);
        // Phases clear the bits of a disabled component, so one that started earlier needs them
        // back on being enabled.
        MarkMaybeRunnable(c);
        c->OnEnable();
    }
    if (c->enabled_ && !c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        pendingStart_.push_back(c);
    }
}

void Scene::Unregister(Component* c) {
    // Dropped from the lists at the end of the frame (PurgeDestroyed), before it is freed.
    c->destroying_ = true;
    removed_.push_back(c);
}

void Scene::SetRunBit(int phase, size_t i) {
    // Entry 200 is bit 8 of word 3 in runBits_, and word 3 is bit 3 of word 0 in runWords_.
    runBits_[phase][i / 64] |= uint64_t(1) << (i % 64);
    runWords_[phase][i / 4096] |= uint64_t(1) << (i / 64 % 64);
}

void Scene::SetRunBits(size_t i, const Component* c) {
    const bool runs = c && c->started_ && c->enabledCalled_ && !c->destroying_;
    for (int p = 0; p < kPhaseCount; ++p) {
        if (runs && !(c->unusedPhases_ & (1u << p)))
            SetRunBit(p, i);
        else
            runBits_[p][i / 64] &= ~(uint64_t(1) << (i % 64));
    }
}

// Must follow any change of places in ordered_: orderIndex_ and the bits both refer to positions.
// Entries before first keep theirs.
void Scene::ReindexFrom(size_t first) {
    const size_t words = (ordered_.size() + 63) / 64;
    for (auto& bits : runBits_) bits.resize(words, 0);
    for (auto& marks : runWords_) marks.resize((words + 63) / 64, 0);
    for (size_t i = first; i < ordered_.size(); ++i) {
        Component* c = ordered_[i].component;
        if (c) c->orderIndex_ = int(i);
        SetRunBits(i, c);
    }
}

void Scene::CompactOrdered() {
    std::erase_if(ordered_, [](const Entry& e) { return e.component == nullptr; });
    orderedHoles_ = 0;
    ReindexFrom(0);
}

void Scene::PurgeDestroyed() {
    if (removed_.empty()) return;
    for (Component* c : removed_) {
        const size_t i = size_t(c->orderIndex_);
        // A component destroyed before it was merged has no entry here; it is dropped from added_
        // below.
        if (c->orderIndex_ >= 0 && i < ordered_.size() && ordered_[i].component == c) {
            ordered_[i].component = nullptr;
            SetRunBits(i, nullptr);
            ++orderedHoles_;
        }
        c->orderIndex_ = -1;
    }
    removed_.clear();
    auto gone = [](Component* c) { return c == nullptr || c->destroying_; };
    std::erase_if(added_, gone);
    std::erase_if(pendingStart_, gone);
    std::erase_if(pendingAwake_, gone);
    // Empty entries are squeezed out once they are half the list: each removal costs O(1) on
    // average, however many idle components there are.
    if (orderedHoles_ > 64 && orderedHoles_ * 2 > ordered_.size()) CompactOrdered();
}

void Scene::MarkMaybeRunnable(Component* c) {
    const size_t i = size_t(c->orderIndex_);
    // Not merged yet: ReindexFrom will set the bits from the component's state when it is.
    if (c->orderIndex_ < 0 || i >= ordered_.size() || ordered_[i].component != c) return;
    for (int p = 0; p < kPhaseCount; ++p)
        if (!(c->unusedPhases_ & (1u << p))) SetRunBit(p, i);
}

void Scene::MergeAdded() {
    if (added_.empty()) return;
    auto before = [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.serial < b.serial;
    };
    const size_t oldSize = ordered_.size();
    // ExecutionOrder is read once and stored in the entry, so a later change of its value does not
    // move the component.
    for (Component* c : added_) ordered_.push_back({c, c->ExecutionOrder(), c->serial_});
    added_.clear();
    // Most new components go after every other (order 0, newest serial): the merge then touches
    // only them. Otherwise entries move from the first place a new one goes, and only those.
    std::sort(ordered_.begin() + ptrdiff_t(oldSize), ordered_.end(), before);
    size_t first = oldSize;
    // With old orders 0, 0, 100 and a new 0, the new entry sorts before the 100: first becomes 2,
    // and only places 2 and 3 are rewritten.
    if (oldSize > 0 && before(ordered_[oldSize], ordered_[oldSize - 1])) {
        first = size_t(std::upper_bound(ordered_.begin(), ordered_.begin() + ptrdiff_t(oldSize),
                                        ordered_[oldSize], before) -
                       ordered_.begin());
        // Merge the two sorted runs from the back; the new entries wait in a reused buffer.
        mergeScratch_.assign(ordered_.begin() + ptrdiff_t(oldSize), ordered_.end());
        size_t out = ordered_.size(), i = oldSize, j = mergeScratch_.size();
        // Once the buffer is empty, the old entries still left are already in their places.
        while (j > 0) {
            if (i > first && before(mergeScratch_[j - 1], ordered_[i - 1]))
                ordered_[--out] = ordered_[--i];
            else
                ordered_[--out] = mergeScratch_[--j];
        }
    }
    ReindexFrom(first);
}

void Scene::RunStarts() {
    // Start may create components that need starting too; they are appended and run here as well.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c || c->started_ || c->destroying_) continue;
        // Disabled or inactive since it was queued: it leaves the queue, and enabling it queues
        // it again (a pool of idle objects costs nothing here).
        if (!c->enabledCalled_) continue;
        // Set before the call, and the bits with it, so the component can run in the phase that
        // follows.
        c->started_ = true;
        MarkMaybeRunnable(c);
        c->Start();
    }
    std::erase_if(pendingStart_, [](Component* c) {
        if (!c) return true;
        // An entry skipped above and then enabled by a later Start stays for the next run. Its
        // startQueued_ was still set, so Activated did not queue it a second time.
        if (c->started_ || c->destroying_ || !c->enabledCalled_) {
            c->startQueued_ = false;
            return true;
        }
        return false;
    });
}

template <typename F>
void Scene::ForEachRunnable(Phase phase, F&& f) {
    // Components created during the phase collect in added_, so ordered_ does not shift under this
    // loop; they join at the next merge.
    MergeAdded();
    std::vector<uint64_t>& words = runBits_[phase];
    std::vector<uint64_t>& marks = runWords_[phase];
    const uint8_t unused = uint8_t(1u << phase);
    const size_t n = ordered_.size();
    // Bits and marks are read again after each call: a call may enable a component further on.
    for (size_t m = 0; m < marks.size(); ++m) {
        uint64_t marked = marks[m];
        while (marked) {
            const int k = std::countr_zero(marked);
            const size_t w = m * 64 + size_t(k);
            // Marks and bits beyond the end can remain after a compaction shortened the list.
            if (w >= words.size()) break;
            uint64_t bits = words[w];
            while (bits) {
                const int b = std::countr_zero(bits);
                const size_t i = w * 64 + size_t(b);
                if (i >= n) break;
                Component* c = ordered_[i].component;
                // A set bit only means the component may run, so its state decides. Bits found
                // wrong are cleared, which spares later passes the visit.
                if (c && c->started_ && c->enabledCalled_ && !c->destroying_ &&
                    !(c->unusedPhases_ & unused)) {
                    f(c);
                    // The default of a phase it does not override has just told us so.
                    if (c->unusedPhases_ & unused) words[w] &= ~(uint64_t(1) << b);
                } else {
                    words[w] &= ~(uint64_t(1) << b);
                }
                // Keeps the bits above b: after bit 8, only 9 to 63 remain. Bit 63 is a case of
                // its own because shifting a 64-bit value by 64 is undefined. A component enabled
                // behind this point waits for the next pass.
                bits = b == 63 ? 0 : words[w] & (~uint64_t(0) << (b + 1));
            }
            if (words[w] == 0) marks[m] &= ~(uint64_t(1) << k);
            marked = k == 63 ? 0 : marks[m] & (~uint64_t(0) << (k + 1));
        }
    }
}

void Scene::RunFixedUpdate() {
    RunStarts();
    ForEachRunnable(kFixedPhase, [](Component* c) { c->FixedUpdate(); });
}
void Scene::RunUpdate() {
    RunStarts();
    ForEachRunnable(kUpdatePhase, [](Component* c) { c->Update(); });
}
// Starts are not run here, so a component created in Update first gets its Start at the next
// RunStarts and is skipped by this phase until then.
void Scene::RunLateUpdate() {
    ForEachRunnable(kLatePhase, [](Component* c) { c->LateUpdate(); });
}

void Scene::BroadcastApplicationPause(bool paused) {
    // Merging first lets components created since the last phase hear the broadcast. Being awake
    // is enough: disabled ones and those not started are called too.
    MergeAdded();
    for (size_t i = 0; i < ordered_.size(); ++i)
        if (Component* c = ordered_[i].component; c && c->awoken_ && !c->destroying_)
            c->OnApplicationPause(paused);
}
void Scene::BroadcastApplicationFocus(bool focused) {
    MergeAdded();
    for (size_t i = 0; i < ordered_.size(); ++i)
        if (Component* c = ordered_[i].component; c && c->awoken_ && !c->destroying_)
            c->OnApplicationFocus(focused);
}
void Scene::BroadcastApplicationQuit() {
    MergeAdded();
    for (size_t i = 0; i < ordered_.size(); ++i)
        if (Component* c = ordered_[i].component; c && c->awoken_ && !c->destroying_) c->OnApplicationQuit();
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    // Hides the object from Find and FindWithTag at once, while refs to it still resolve until
    // EndOfFrame takes it down.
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
    // The scratch list is shared with any nested call (an OnDestroy that destroys at once): this
    // call owns its entries from `first` on and gives them back at the end.
    const size_t first = subtree_.size();
    CollectSubtree(root, subtree_);
    // Fixed before any handler runs, since nested calls append their own entries after it. They
    // can also move the storage, so entries are read by index.
    const size_t last = subtree_.size();
    for (size_t k = first; k < last; ++k) {
        GameObject* o = subtree_[k];
        o->destroying_ = true;
        for (auto& c : o->components_) {
            if (c->destroying_) continue;
            // OnDisable is paired with an earlier OnEnable, and OnDestroy below with an earlier
            // Awake; a component that never woke gets neither.
            if (c->enabledCalled_) {
                c->SetEnabledCalled(false);
                c->OnDisable();
            }
            c->destroying_ = true;
            if (c->awoken_) c->OnDestroy();
            Unregister(c.get());
            c->MarkDead();
        }
        o->MarkDead();
        deadObjects_.push_back(o);
    }
    subtree_.resize(first);
    // Takes the root away from a parent that may live on.
    root->transform().SetParent(nullptr, false);
    // Children point at each other only; they are released together below.
}

void Scene::ReleaseDeadObjects() {
    for (GameObject* o : deadObjects_) {
        const size_t i = o->sceneIndex_;
        if (i < objects_.size() && objects_[i].get() == o) {
            // The slot is emptied rather than erased, so the sceneIndex_ of every other object
            // stays right.
            objects_[i].reset();
            ++objectHoles_;
        }
    }
    deadObjects_.clear();
    // Empty slots are squeezed out once they are half the list (O(1) per object on average).
    if (objectHoles_ > 64 && objectHoles_ * 2 > objects_.size()) {
        std::erase_if(objects_, [](auto& o) { return o == nullptr; });
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
        objectHoles_ = 0;
    }
}

void Scene::EndOfFrame() {
    std::vector<Component*>& doomed = pendingComponentDestroy_;
    for (size_t i = 0; i < doomed.size(); ++i) {
        Component* c = doomed[i];
        if (c->destroying_) continue;
        if (c->enabledCalled_) {
            c->SetEnabledCalled(false);
            c->OnDisable();
        }
        c->destroying_ = true;
        if (c->awoken_) c->OnDestroy();
        Unregister(c);
        c->MarkDead();
    }
    // OnDestroy handlers may destroy more objects; keep going until none are left.
    for (size_t i = 0; i < pendingDestroy_.size(); ++i) DestroyObjectNow(pendingDestroy_[i]);
    // The order matters from here: the lists let go of the components, then the erase below frees
    // them through c->owner_, and only then may the owners be released.
    PurgeDestroyed();

    for (Component* c : doomed) {
        auto& list = c->owner_->components_;
        std::erase_if(list, [c](auto& p) { return p.get() == c; });
    }
    doomed.clear();
    pendingDestroy_.clear();
    ReleaseDeadObjects();
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        // Cleared first, so a LoadScene made by the builder is kept for the next frame.
        pendingLoad_ = -1;
        DoLoad(index);
    }
    if (asyncLoad_) AdvanceAsyncLoad();
}

void Scene::RegisterPreparation(int buildIndex, std::vector<std::function<void()>> steps) {
    preparations_[buildIndex] = std::move(steps);
}

std::shared_ptr<SceneLoadOperation> Scene::LoadSceneAsync(int buildIndex) {
    // Marked done so that whoever waits on it does not wait forever; its progress stays where it
    // was.
    if (asyncLoad_) asyncLoad_->isDone = true;  // an older load is given up
    asyncLoad_ = std::make_shared<SceneLoadOperation>();
    asyncIndex_ = buildIndex;
    asyncStep_ = 0;
    return asyncLoad_;
}

void Scene::AdvanceAsyncLoad() {
    const auto it = preparations_.find(asyncIndex_);
    const size_t total = it == preparations_.end() ? 0 : it->second.size();
    if (asyncStep_ < total) {
        // A step may register more work or start another load; copy before calling.
        const std::function<void()> step = it->second[asyncStep_++];
        std::shared_ptr<SceneLoadOperation> op = asyncLoad_;
        if (step) step();
        // The step started another load or reset the scene, so asyncStep_ no longer belongs to
        // this operation.
        if (op != asyncLoad_) return;
    }
    // Three steps read 0.3, 0.6 and 0.9; a scene without preparation goes straight to 0.9.
    asyncLoad_->progress = asyncStep_ >= total ? 0.9f : 0.9f * float(asyncStep_) / float(total);
    if (asyncStep_ < total || !asyncLoad_->allowSceneActivation) return;
    // Detached before DoLoad, so the builder can begin a new asynchronous load; op keeps the
    // caller's handle reachable for the final update.
    std::shared_ptr<SceneLoadOperation> op = std::move(asyncLoad_);
    const int index = asyncIndex_;
    asyncIndex_ = -1;
    DoLoad(index);
    op->progress = 1.0f;
    op->isDone = true;
}

void Scene::DestroyAllNow(bool keepPersistent) {
    // Gathered first, because handlers may create objects and so grow objects_. Only roots are
    // tested for persistence; children share the fate of their root.
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform().Parent() && !(keepPersistent && o->IsPersistent()) && o->IsAlive())
            roots.push_back(o.get());
    for (GameObject* r : roots)
        if (r->IsAlive()) DestroyObjectNow(r);
    pendingDestroy_.clear();
    PurgeDestroyed();
    ReleaseDeadObjects();
    std::erase_if(objects_, [](auto& o) { return o == nullptr; });
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
    objectHoles_ = 0;
    CompactOrdered();
}

void Scene::Reset() {
    // Comes first because OnDestroy handlers can still queue work or request loads, which the
    // lines below then discard.
    DestroyAllNow(false);
    pendingStart_.clear();
    pendingAwake_.clear();
    pendingComponentDestroy_.clear();
    added_.clear();
    builders_.clear();
    buildIndex_ = -1;
    pendingLoad_ = -1;
    preparations_.clear();
    if (asyncLoad_) asyncLoad_->isDone = true;
    asyncLoad_.reset();
    asyncIndex_ = -1;
    asyncStep_ = 0;
}

GameObject* Scene::Find(std::string_view name) const {
    // Creation order decides between equal names, and inactive objects count, unlike in
    // FindWithTag.
    for (auto& o : objects_)
        if (o && !o->destroying_ && o->name == name) return o.get();
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->destroying_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

void Scene::RegisterBuilder(int buildIndex, SceneBuilder builder) {
    builders_[buildIndex] = std::move(builder);
}

void Scene::LoadScene(int buildIndex) {
    // The first load happens at once, as there is no scene to leave. Later ones wait for
    // EndOfFrame, and the last request in a frame wins.
    if (buildIndex_ < 0) {
        DoLoad(buildIndex);
        return;
    }
    pendingLoad_ = buildIndex;
}

void Scene::DoLoad(int buildIndex) {
    auto it = builders_.find(buildIndex);
    // Checked before anything is destroyed, so an unknown index leaves the current scene running.
    if (it == builders_.end()) {
        Log::Error("Scene with build index {} is not registered", buildIndex);
        return;
    }
    DestroyAllNow(true);
    // Set before the builder runs, so a LoadScene from inside it is deferred instead of nesting.
    buildIndex_ = buildIndex;
    it->second(*this);
}

}  // namespace vorlin
