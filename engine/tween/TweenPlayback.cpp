// Moving tweens and sequences along their time line, with their loops and callbacks.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/tween/TweenManager.h"

namespace vorlin::tween_detail {

namespace {

struct Split {
    int loops;        // loops completed
    double position;  // within the current loop (the last one's end when complete)
    bool complete;
};

// With a duration of 2 and 3 loops, active 5 gives 2 loops completed at position 1, and active 6
// gives 3 loops at position 2, complete.
Split SplitTime(const Core& c, double active) {
    const int finite = c.loops < 0 ? INT_MAX : std::max(1, c.loops);
    // Handled first, as the division below needs a positive duration. An endless instant tween
    // counts as one completed loop.
    if (c.duration <= 0.0) return {c.loops < 0 ? 1 : finite, 0.0, true};
    if (c.loops >= 0 && active >= c.duration * finite - kTimeEpsilon) return {finite, c.duration, true};
    if (finite == 1) return {0, std::clamp(active, 0.0, c.duration), false};
    // The epsilon moves a time just short of a boundary into the next loop: 3.999995 with a
    // duration of 2 gives loop 2, and the slightly negative position is clamped to 0. The cap
    // keeps the cast to int in range.
    const double n = std::min(std::floor((active + kTimeEpsilon) / c.duration), double(INT_MAX - 1));
    return {int(n), std::clamp(active - n * c.duration, 0.0, c.duration), false};
}

// Where a sequence's children stand for a position in loop k: yoyo loops run backwards.
double Effective(const Core& s, int k, double position) {
    // With a duration of 2, position 0.5 of loop 1 puts the children at 1.5.
    return (s.loopType == LoopType::Yoyo && (k & 1)) ? s.duration - position : position;
}

}  // namespace

// Returns false only when the callback killed the record. A reentrant move is not reported, so
// callers compare the stamp themselves.
bool Manager::Fire(Core& c, TweenCallback Core::*callback) {
    if (!(c.*callback)) return true;
    const uint32_t generation = c.generation;
    // Moved out while it runs, so that it may replace itself or kill its tween.
    TweenCallback fn = std::move(c.*callback);
    fn();
    const bool alive = c.generation == generation && c.state == CoreState::Active;
    // Put back only if the callback did not install a successor.
    if (alive && !(c.*callback)) c.*callback = std::move(fn);
    return alive;
}

bool Manager::GotoTime(Core& c, double target, bool fire) {
    const uint32_t gen = c.generation;
    // A move already under way on this record finds its own stamp outdated after the callback
    // returns, and stops.
    const uint32_t stamp = ++c.stamp;
    if (c.LinkDead()) fire = false;  // callbacks may point into the destroyed object
    const double full = c.FullDuration();
    if (!(target > 0.0)) target = 0.0;
    if (target >= full - kTimeEpsilon) target = full;
    const double previous = c.time;
    // Stored before the early returns below, so that time spent in the delay adds up.
    c.time = target;
    const bool forward = target >= previous;

    if (!c.started) {
        if (target + kTimeEpsilon < c.delay) return true;
        // The second condition lets an instant tween without delay through: its target, previous
        // time and full duration are all 0, yet it must start.
        if (target <= previous && target < full) return true;  // not moving into it
        // Set before Startup and onStart, so a move made from inside them does not start the tween
        // twice.
        c.started = true;
        Startup(c);
        if (fire && !Fire(c, &Core::onStart)) return false;
        if (c.stamp != stamp) return false;
    }
    const double active = std::max(0.0, target - c.delay);
    return c.IsSequence() ? MoveSequence(c, active, forward, fire, gen, stamp)
                          : MoveTweener(c, active, forward, fire, gen, stamp);
}

bool Manager::MoveTweener(Core& c, double active, bool forward, bool fire, uint32_t gen, uint32_t stamp) {
    auto still = [&] { return c.generation == gen && c.state == CoreState::Active && c.stamp == stamp; };
    const Split s = SplitTime(c, active);
    // The old count and flag are kept because the callbacks below fire on the difference.
    const int previousLoops = c.completedLoops;
    const bool wasComplete = c.completed;
    c.completedLoops = s.loops;
    c.completed = s.complete;
    if (s.complete)
        Apply(c, s.loops - 1, 1.0);
    else
        Apply(c, s.loops, s.position / c.duration);  // not complete: the duration is positive
    if (!still()) return false;
    if (!fire) return true;
    // Most tweens have no callbacks: those checks cost nothing then.
    if (c.onUpdate && (!Fire(c, &Core::onUpdate) || !still())) return false;
    // One call per loop crossed: a long frame going from 0 to 3 completed loops fires three times.
    // Moving backwards fires none.
    if (forward)
        for (int k = previousLoops; k < s.loops && c.onStepComplete; ++k)
            if (!Fire(c, &Core::onStepComplete) || !still()) return false;
    if (s.complete && !wasComplete && c.onComplete && (!Fire(c, &Core::onComplete) || !still())) return false;
    return true;
}

bool Manager::MoveSequence(Core& c, double active, bool forward, bool fire, uint32_t gen, uint32_t stamp) {
    auto still = [&] { return c.generation == gen && c.state == CoreState::Active && c.stamp == stamp; };
    const Split s = SplitTime(c, active);
    const bool wasComplete = c.completed;
    // Going back within the same loop skips this block, and RunChildren then runs downwards from
    // seqEff.
    if (!forward && (s.loops < c.completedLoops || active <= 0.0)) {
        // Back across a loop (or to the very start): rewind everything, then replay silently.
        RewindChildren(c);
        if (!still()) return false;
        c.completedLoops = 0;
        c.completed = false;
        c.seqEff = -1.0;
        if (active <= 0.0) return true;
        fire = false;
    }
    // Loops are crossed one at a time, each run to its end, so a large step still passes the
    // children in between.
    for (int k = c.completedLoops; k < s.loops; ++k) {
        if (!RunChildren(c, c.seqEff, Effective(c, k, c.duration), fire, gen, stamp)) return false;
        c.completedLoops = k + 1;
        if (fire && (!Fire(c, &Core::onStepComplete) || !still())) return false;
        // After the last loop the children are left at their final values.
        const bool more = c.loops < 0 || k + 1 < c.loops;
        // A yoyo loop needs no rewind: the next one starts where this one ended. With a duration
        // of 2, loop 0 runs the children to 2 and loop 1 runs them back to 0.
        if (more && c.loopType != LoopType::Yoyo) {
            RewindChildren(c);
            if (!still()) return false;
            c.seqEff = -1.0;
        }
    }
    c.completed = s.complete;
    // When complete, the loop above has already placed the children.
    if (!s.complete && !RunChildren(c, c.seqEff, Effective(c, s.loops, s.position), fire, gen, stamp))
        return false;
    if (!fire) return true;
    if (!Fire(c, &Core::onUpdate) || !still()) return false;
    if (s.complete && !wasComplete && (!Fire(c, &Core::onComplete) || !still())) return false;
    return true;
}

bool Manager::RunChildren(Core& s, double from, double to, bool fire, uint32_t gen, uint32_t stamp) {
    auto still = [&] { return s.generation == gen && s.state == CoreState::Active && s.stamp == stamp; };
    // Children are sorted by start time and cannot change once the sequence has started.
    const size_t n = s.children.size();
    if (to >= from) {
        for (size_t i = 0; i < n; ++i) {
            Child& child = s.children[i];
            if (child.slot == kNoSlot) {
                // The start is excluded and the end included, so a callback on the boundary
                // between two steps fires once. The initial position of -1 is what lets one at
                // time 0 fire.
                if (fire && child.callback && from < child.start && child.start <= to) {
                    child.callback();
                    if (!still()) return false;
                }
                continue;
            }
            Core* nested = Resolve(child.slot, child.generation);
            if (!nested) continue;
            const double span = nested->FullDuration();
            const double localTo = to - child.start;
            // With a child at 1 spanning 2, a step from 0 to 1.5 moves it to 0.5, one from 1 to 5
            // moves it to its end at 2, and one from 3 on skips it.
            if (localTo < 0.0 || from - child.start >= span) continue;  // not reached, or already done
            // The result is ignored: a child that died does not stop its siblings, only a change
            // to the sequence itself does.
            GotoTime(*nested, std::min(localTo, span), fire);
            if (!still()) return false;
        }
    } else {
        // Later children go back first, so where two drive the same property, the earlier one
        // writes last and its value stands.
        for (size_t i = n; i-- > 0;) {
            Child& child = s.children[i];
            if (child.slot == kNoSlot) {
                if (fire && child.callback && to <= child.start && child.start < from) {
                    child.callback();
                    if (!still()) return false;
                }
                continue;
            }
            Core* nested = Resolve(child.slot, child.generation);
            if (!nested) continue;
            const double span = nested->FullDuration();
            const double localTo = to - child.start;
            if (from - child.start <= 0.0 || localTo >= span) continue;  // still at its start, or stays done
            GotoTime(*nested, std::max(localTo, 0.0), fire);
            if (!still()) return false;
        }
    }
    // An interrupted move returns before this and so does not overwrite the position left by the
    // move that replaced it.
    s.seqEff = to;
    return true;
}

void Manager::RewindChildren(Core& s) {
    // Last to first, for the same reason as the backward pass in RunChildren.
    for (size_t i = s.children.size(); i-- > 0;) {
        const Child& child = s.children[i];
        Core* nested = Resolve(child.slot, child.generation);
        if (!nested || !nested->started) continue;
        if (!nested->IsSequence() && nested->duration <= 0.0) {
            Apply(*nested, 0, 0.0);  // an instant tween is at its end at time 0 too
            nested->time = 0.0;
        } else {
            GotoTime(*nested, 0.0, false);
        }
        // Cleared so that steps and completion fire again in the next loop. The started flag stays
        // set, so Startup and onStart do not run a second time.
        nested->completed = false;
        nested->completedLoops = 0;
    }
}

}  // namespace vorlin::tween_detail
