/*
 * Owns the pooled records behind tweens and sequences and moves them forward once per frame.
 * Acquire takes a slot from a free list and enters it in active_, which Update walks to advance
 * top-level records through GotoTime. Kill bumps the generation, so handles go stale at once, and
 * queues the slot in pendingFree_. The slot returns to its free list in Flush, when the outermost
 * Scope ends, so a reference held further up the call stack stays usable while callbacks run.
 * Adopted records are skipped here, because their sequence moves them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace vorlin::tween_detail {

namespace {
constexpr size_t kChildrenPerSequence = 8;
}

Manager& Manager::Get() {
    static Manager manager;
    return manager;
}

Manager::Manager() {
    Grow(false, Tweens::kDefaultTweenCapacity);
    Grow(true, Tweens::kDefaultSequenceCapacity);
    Application::Instance().AddSystem(this, 0);
}

Manager::~Manager() {
    Application::Instance().RemoveSystem(this);
}

void Manager::OnAfterUpdate() {
    Update(Time::deltaTime(), Time::unscaledDeltaTime());
}

Core* Manager::Resolve(uint32_t slot, uint32_t generation) {
    // Must come first: kNoSlot has the sequence bit set and would otherwise be taken for a
    // sequence index.
    if (slot == kNoSlot) return nullptr;
    const size_t index = slot & ~kSequenceBit;
    const bool sequence = (slot & kSequenceBit) != 0;
    if (index >= (sequence ? sequences_.size() : tweens_.size())) return nullptr;
    Core& c = At(slot);
    return (c.generation == generation && c.state == CoreState::Active) ? &c : nullptr;
}

void Manager::Grow(bool sequence, int capacity) {
    Pool& pool = sequence ? sequences_ : tweens_;
    std::vector<uint32_t>& freeList = sequence ? freeSequences_ : freeTweens_;
    const size_t old = pool.size();
    // Pools only grow; a smaller request changes nothing.
    if (capacity <= int(old)) return;
    freeList.reserve(size_t(capacity));
    for (size_t i = old; i < size_t(capacity); ++i) {
        Core& c = pool.emplace_back();
        c.slot = uint32_t(i) | (sequence ? kSequenceBit : 0u);
        if (sequence) c.children.reserve(kChildrenPerSequence);
    }
    // Pushed from high to low because Acquire pops from the back: growing from 8 to 16 pushes 15
    // down to 8, so slot 8 is handed out first.
    for (size_t i = size_t(capacity); i-- > old;)
        freeList.push_back(uint32_t(i) | (sequence ? kSequenceBit : 0u));
    ReserveLists();
}

void Manager::ReserveLists() {
    const size_t total = tweens_.size() + sequences_.size();
    active_.reserve(total);
    pendingFree_.reserve(total);
}

void Manager::SetCapacity(int tweens, int sequences) {
    Grow(false, tweens);
    Grow(true, sequences);
}

Core& Manager::Acquire(bool sequence) {
    std::vector<uint32_t>& freeList = sequence ? freeSequences_ : freeTweens_;
    if (freeList.empty()) {
        const int capacity = sequence ? SequenceCapacity() : TweenCapacity();
        const int grown = std::max(8, capacity * 2);
        Log::Warning("Tweens: more than {} {} at once; capacity raised to {}", capacity,
                     sequence ? "sequences" : "tweens", grown);
        Grow(sequence, grown);
    }
    const uint32_t slot = freeList.back();
    freeList.pop_back();
    Core& c = At(slot);
    c.state = CoreState::Active;
    // active_ has room for one entry per record, but stale entries use up space too. Dropping them
    // first avoids a reallocation; during a pass by index that is not allowed, and the vector may
    // grow instead.
    if (iterating_ == 0 && active_.size() == active_.capacity()) Compact();
    active_.push_back({c.slot, c.generation});
    ++(sequence ? liveSequences_ : liveTweens_);
    return c;
}

void Manager::Kill(Core& c, bool withCallbacks) {
    if (c.state != CoreState::Active) return;
    // State and generation change before any callback runs, so a nested Kill of the same record
    // returns at the first check.
    c.state = CoreState::Dead;
    ++c.generation;
    ++staleEntries_;
    --(c.IsSequence() ? liveSequences_ : liveTweens_);
    pendingFree_.push_back(c.slot);
    // Children die before the sequence's own onKill runs. Callback entries hold kNoSlot, which
    // resolves to null.
    for (size_t i = 0; i < c.children.size(); ++i) {
        const Child& child = c.children[i];
        if (Core* nested = Resolve(child.slot, child.generation)) Kill(*nested, withCallbacks);
    }
    if (withCallbacks && c.onKill && !c.LinkDead()) {  // its callbacks may point into a dead object
        TweenCallback callback = std::move(c.onKill);
        callback();
    }
}

void Manager::FinishIfComplete(Core& c, uint32_t generation) {
    // The generation was read before the move, so a record that a callback killed meanwhile is
    // left alone.
    if (c.generation != generation || c.state != CoreState::Active || !c.completed || c.parent != kNoSlot)
        return;
    if (c.autoKill)
        Kill(c, true);
    else
        c.playing = false;
}

void Manager::Complete(Core& c) {
    if (c.parent != kNoSlot) return;
    const uint32_t generation = c.generation;
    // An endless loop has an infinite full duration, so it is made finite first: with 3 loops
    // completed, loops becomes 4 and the move ends with the current loop.
    if (c.loops < 0) c.loops = c.completedLoops + 1;
    GotoTime(c, c.FullDuration(), true);
    FinishIfComplete(c, generation);
}

void Manager::Rewind(Core& c, bool andPlay) {
    if (c.parent != kNoSlot) return;
    const uint32_t generation = c.generation;
    GotoTime(c, 0.0, false);
    if (c.generation != generation || c.state != CoreState::Active) return;
    // Cleared by hand because a tween of zero duration counts as complete even at time 0.
    c.completed = false;
    c.completedLoops = 0;
    c.playing = andPlay;
}

void Manager::Goto(Core& c, double seconds, bool andPlay) {
    if (c.parent != kNoSlot) return;
    const uint32_t generation = c.generation;
    // The caller's seconds leave out the delay: with a delay of 1, going to 2 means time 3.
    GotoTime(c, c.delay + std::max(0.0, seconds), false);
    if (c.generation != generation || c.state != CoreState::Active) return;
    c.playing = andPlay;
    FinishIfComplete(c, generation);
}

void Manager::Advance(Core& c, float dt) {
    // Written as a negation so that NaN is caught along with zero and negative steps.
    if (!(dt > 0.0f)) {
        if (c.started) return;  // nothing moves; a tween that never started may still be instant
        dt = 0.0f;
    }
    const uint32_t generation = c.generation;
    GotoTime(c, c.time + double(dt), true);
    FinishIfComplete(c, generation);
}

void Manager::Update(float gameDelta, float realDelta) {
    if (updating_) return;  // a callback asking for another pass in the middle of this one
    Scope scope(*this);
    updating_ = true;
    ++iterating_;
    // Tweens started by callbacks during this pass wait for the next one.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, because a callback may start a tween and make active_ reallocate.
        const Entry e = active_[i];
        Core* c = Resolve(e.slot, e.generation);
        if (!c || c->parent != kNoSlot) continue;
        if (c->LinkDead()) {
            // Its object is gone: its callbacks may point into it, so none of them runs.
            Kill(*c, false);
            continue;
        }
        // Tested after LinkDead, since this raw pointer refers to the linked object. Time stands
        // still while waiting.
        if (c->waitWhileInactive && !c->waitWhileInactive->activeInHierarchy()) continue;
        if (c->playing) Advance(*c, c->realTime ? realDelta : gameDelta);
    }
    --iterating_;
    Compact();
    updating_ = false;
}

void Manager::Compact() {
    if (iterating_ > 0 || staleEntries_ == 0) return;
    std::erase_if(active_, [this](const Entry& e) {
        const Core* c = Resolve(e.slot, e.generation);
        return !c || c->parent != kNoSlot;
    });
    staleEntries_ = 0;
}

void Manager::Flush() {
    if (flushing_) return;
    flushing_ = true;
    // With the depth raised, a Scope opened by such a destructor cannot reach zero and start
    // another Flush.
    ++depth_;  // destructors of captured state may call back in
    // The size is read again on each turn, so records killed by those destructors are recycled in
    // this loop too.
    for (size_t i = 0; i < pendingFree_.size(); ++i) Recycle(At(pendingFree_[i]));
    pendingFree_.clear();
    --depth_;
    flushing_ = false;
}

void Manager::Recycle(Core& c) {
    Core old = std::move(c);
    c = Core();
    c.slot = old.slot;
    // Kept across reuse: back at the default of 1, the slot could match old handles again.
    c.generation = old.generation;
    // Handing the emptied vector back keeps its buffer for the next sequence.
    c.children = std::move(old.children);
    c.children.clear();
    (c.IsSequence() ? freeSequences_ : freeTweens_).push_back(c.slot);
    // `old` takes the closures with it here, after the record is clean and free again.
}

void Manager::KillEverything() {
    Scope scope(*this);
    tweens_.ForEach([this](Core& c) { Kill(c, false); });
    sequences_.ForEach([this](Core& c) { Kill(c, false); });
    Compact();
}

uint64_t Manager::IdKey(int id) {
    // The top bit separates integer ids from string ids, so the two never share a key. Casting to
    // 32 bits first keeps a negative id out of the upper half.
    return (uint64_t(1) << 63) | uint64_t(uint32_t(id));
}

uint64_t Manager::IdKey(std::string_view id) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (char ch : id) {
        h ^= uint8_t(ch);
        h *= 1099511628211ull;
    }
    h &= ~(uint64_t(1) << 63);
    // 0 is the default id of a record, so a string never hashes to it.
    return h ? h : 1;
}

}  // namespace vorlin::tween_detail
