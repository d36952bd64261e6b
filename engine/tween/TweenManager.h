#pragma once
// Internal: the pools, the per-frame pass and the playback of tweens and sequences.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Application.h"
#include "engine/tween/TweenCore.h"

namespace vorlin::tween_detail {

class Manager final : public EngineSystem {
public:
    static Manager& Get();
    ~Manager() override;

    // Every entry point holds one while it runs: dead records are recycled only when the
    // outermost scope ends, so callbacks can kill anything (themselves too) safely.
    class Scope {
    public:
        explicit Scope(Manager& m) : m_(m) { ++m_.depth_; }
        ~Scope() {
            if (--m_.depth_ == 0) m_.Flush();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Manager& m_;
    };

    // A live record for the handle, or null (stale, killed, never made).
    Core* Resolve(Handle h) { return Resolve(h.slot, h.generation); }
    Core* Resolve(uint32_t slot, uint32_t generation);
    Core* Parent(const Core& c) { return Resolve(c.parent, c.parentGeneration); }
    Handle HandleOf(const Core& c) const { return {c.slot, c.generation}; }

    Core& Acquire(bool sequence);
    // Marks it dead at once (handles go stale); the record is recycled later.
    void Kill(Core& c, bool withCallbacks);
    // Runs to the end with callbacks; an endless loop ends with its current loop.
    void Complete(Core& c);
    void Rewind(Core& c, bool andPlay);
    void Goto(Core& c, double seconds, bool andPlay);
    // Kills a completed tween that auto-kills, pauses one that does not.
    void FinishIfComplete(Core& c, uint32_t generation);

    // Playback (TweenPlayback.cpp). Moves to `target` seconds (delay included). False when the
    // record died or a callback moved it elsewhere meanwhile.
    bool GotoTime(Core& c, double target, bool fire);
    bool Fire(Core& c, TweenCallback Core::*callback);

    // Values (TweenValues.cpp).
    void Startup(Core& c);
    // t: 0..1 within loop loopIndex.
    void Apply(Core& c, int loopIndex, double t);
    glm::vec4 Read(const Core& c) const;
    void Write(Core& c, const glm::vec4& value);
    // From(): start at a given value now instead of reading it when the tween starts.
    bool SetStartNow(Core& c, const glm::vec4& given, int components);
    bool SwapToFrom(Core& c, bool relative);
    uint32_t NextSeed() { return ++seedCounter_; }

    // Sequences (TweenSequence.cpp).
    bool CanBuild(const Core& sequence);
    bool CanAdopt(Core& sequence, const Core& tween);
    void Adopt(Core& sequence, Core& tween, double at);
    void AddCallback(Core& sequence, double at, TweenCallback callback);
    void Shift(Core& sequence, double seconds);

    void Update(float gameDelta, float realDelta);
    void OnAfterUpdate() override;

    template <typename F>
    int ForEachTopLevel(F&& f) {
        Scope scope(*this);
        ++iterating_;
        int count = 0;
        const size_t n = active_.size();
        for (size_t i = 0; i < n; ++i) {
            Core* c = Resolve(active_[i].slot, active_[i].generation);
            if (c && c->parent == kNoSlot && f(*c)) ++count;
        }
        --iterating_;
        return count;
    }

    void SetCapacity(int tweens, int sequences);
    int TweenCapacity() const { return int(tweens_.size()); }
    int SequenceCapacity() const { return int(sequences_.size()); }
    int LiveTweens() const { return liveTweens_; }
    int LiveSequences() const { return liveSequences_; }
    void KillEverything();

    static uint64_t IdKey(int id);
    static uint64_t IdKey(std::string_view id);

private:
    Manager();
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };

    Core& At(uint32_t slot) {
        return (slot & kSequenceBit) ? sequences_[slot & ~kSequenceBit] : tweens_[slot];
    }
    void Grow(bool sequence, int capacity);
    void ReserveLists();
    void Flush();
    void Recycle(Core& c);
    void Compact();
    void Advance(Core& c, float dt);

    bool MoveTweener(Core& c, double active, bool forward, bool fire, uint32_t gen, uint32_t stamp);
    bool MoveSequence(Core& c, double active, bool forward, bool fire, uint32_t gen, uint32_t stamp);
    bool RunChildren(Core& s, double from, double to, bool fire, uint32_t gen, uint32_t stamp);
    void RewindChildren(Core& s);

    // Records in fixed blocks that never move, so references stay valid while a pool grows.
    class Pool {
    public:
        static constexpr size_t kBlock = 64;
        Core& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
        size_t size() const { return size_; }
        Core& emplace_back() {
            if (size_ == blocks_.size() * kBlock) blocks_.push_back(std::make_unique<Core[]>(kBlock));
            return (*this)[size_++];
        }
        template <typename F>
        void ForEach(F&& f) {
            for (size_t i = 0; i < size_; ++i) f((*this)[i]);
        }

    private:
        std::vector<std::unique_ptr<Core[]>> blocks_;
        size_t size_ = 0;
    };
    Pool tweens_;
    Pool sequences_;
    std::vector<uint32_t> freeTweens_, freeSequences_;
    std::vector<Entry> active_;  // top-level candidates in creation order; stale entries compacted away
    std::vector<uint32_t> pendingFree_;
    int depth_ = 0;
    bool flushing_ = false;
    bool updating_ = false;
    int iterating_ = 0;     // passes over active_ by index: no compaction meanwhile
    int staleEntries_ = 0;  // entries of active_ killed or adopted since the last compaction (at most)
    int liveTweens_ = 0;
    int liveSequences_ = 0;
    uint32_t seedCounter_ = 0;
};

}  // namespace vorlin::tween_detail
