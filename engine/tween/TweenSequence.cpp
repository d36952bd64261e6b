// Building sequences: placing tweens, intervals and callbacks on a sequence's time line.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace vorlin::tween_detail {

namespace {

void InsertSorted(Core& s, Child child) {
    // Equal start times keep the order in which they were added, because upper_bound lands after
    // them.
    auto at = std::upper_bound(s.children.begin(), s.children.end(), child.start,
                               [](double t, const Child& c) { return t < c.start; });
    s.children.insert(at, std::move(child));
}

}  // namespace

bool Manager::CanBuild(const Core& s) {
    // The time check also catches a sequence that is still inside its delay.
    if (s.started || s.time > 0.0) {
        Log::Warning("Tweens: a sequence cannot be changed once it has started");
        return false;
    }
    if (s.parent != kNoSlot) {
        Log::Warning("Tweens: a sequence cannot be changed once it is inside another sequence");
        return false;
    }
    return true;
}

bool Manager::CanAdopt(Core& s, const Core& t) {
    if (&s == &t) {
        Log::Warning("Tweens: a sequence cannot contain itself");
        return false;
    }
    if (t.parent != kNoSlot) {
        Log::Warning("Tweens: this tween is already in a sequence");
        return false;
    }
    if (t.started || t.time > 0.0) {
        Log::Warning("Tweens: a tween that has started cannot be added to a sequence");
        return false;
    }
    return true;
}

void Manager::Adopt(Core& s, Core& t, double at) {
    if (t.loops < 0) {
        Log::Warning("Tweens: endless loops inside a sequence play once");
        // Otherwise the child's infinite length would make the sequence's duration infinite too.
        t.loops = 1;
    }
    at = std::max(0.0, at);
    // From here on, Update skips the tween and RunChildren moves it.
    t.parent = s.slot;
    ++staleEntries_;  // its entry in the top-level list
    t.parentGeneration = s.generation;
    t.playing = true;
    InsertSorted(s, Child{t.slot, t.generation, at, {}});
    // The span includes delay and loops: a child at 1 with a delay of 0.5 and 2 loops of 1 second
    // ends at 3.5.
    s.duration = std::max(s.duration, at + t.FullDuration());
    s.lastInsert = at;
}

void Manager::AddCallback(Core& s, double at, TweenCallback callback) {
    at = std::max(0.0, at);
    // The missing slot is what marks this entry as a callback.
    InsertSorted(s, Child{kNoSlot, 0, at, std::move(callback)});
    s.duration = std::max(s.duration, at);
    s.lastInsert = at;
}

void Manager::Shift(Core& s, double seconds) {
    if (!(seconds > 0.0)) return;
    // Adding the same amount throughout keeps the children sorted, and leaves a gap at the front.
    for (Child& child : s.children) child.start += seconds;
    s.duration += seconds;
    s.lastInsert = 0.0;
}

}  // namespace vorlin::tween_detail
