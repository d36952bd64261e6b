/*
 * Carries out the calls made on tween and sequence handles by looking up the handle's Core record
 * in the Manager, then changing it or passing it on. Queries and set-up calls resolve the handle
 * directly and return a neutral value or do nothing when the record is gone. Playback calls open a
 * Manager::Scope first and go through Controllable, which turns away nested tweens. Sequence calls
 * pass Prepare or Buildable before placing anything on the timeline, in seconds. Core pointers are
 * not kept between calls, since a record may die in the meantime.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace vorlin {

using tween_detail::Core;
using tween_detail::kNoSlot;
using tween_detail::Manager;

namespace {

// A record that may be driven: alive, on top level, and its linked object alive. A tween whose
// object is gone dies here without callbacks.
Core* Controllable(Manager& m, tween_detail::Handle h) {
    Core* c = m.Resolve(h);
    if (!c) return nullptr;
    if (c->LinkDead()) {
        // Only a top-level record is killed here; a nested one belongs to its sequence and is left
        // for it to deal with.
        if (c->parent == kNoSlot) m.Kill(*c, false);
        return nullptr;
    }
    if (c->parent != kNoSlot) {
        Log::Warning("Tweens: a tween inside a sequence is controlled through its sequence");
        return nullptr;
    }
    return c;
}

// Climbs to the outermost sequence; a top-level record is its own root. The result is null if a
// parent lookup gives null, so callers check it.
const Core* Root(Manager& m, const Core* c) {
    while (c && c->parent != kNoSlot) c = m.Parent(*c);
    return c;
}

}  // namespace

template <typename Self>
bool TweenControls<Self>::IsActive() const {
    // A record can still resolve after its linked object has died, until something kills it, so
    // the link is tested as well.
    const Core* c = Manager::Get().Resolve(h_);
    return c && !c->LinkDead();
}

template <typename Self>
bool TweenControls<Self>::IsPlaying() const {
    Manager& m = Manager::Get();
    const Core* c = m.Resolve(h_);
    if (!c || c->LinkDead() || c->completed) return false;
    // Pausing acts on the top-level record only, so its flags decide for everything nested in it.
    // The tween's own completed flag was tested above, because a child may finish before its
    // sequence does.
    const Core* root = Root(m, c);
    return root && root->playing && !root->completed;
}

template <typename Self>
bool TweenControls<Self>::IsComplete() const {
    const Core* c = Manager::Get().Resolve(h_);
    return c && c->completed;
}

template <typename Self>
bool TweenControls<Self>::IsNested() const {
    const Core* c = Manager::Get().Resolve(h_);
    return c && c->parent != kNoSlot;
}

template <typename Self>
float TweenControls<Self>::Elapsed(bool includeLoops) const {
    const Core* c = Manager::Get().Resolve(h_);
    if (!c) return 0.0f;
    // The record's time includes the delay, so it is negative after the subtraction while the
    // tween still waits: time 1.5 with delay 2 counts as 0.
    const double played = std::max(0.0, c->time - c->delay);
    if (includeLoops || c->duration <= 0.0) return float(played);
    // With a duration of 2, 5 seconds played and 2 completed loops, this gives 1 second into the
    // current loop.
    return float(std::clamp(played - double(c->completedLoops) * c->duration, 0.0, c->duration));
}

template <typename Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    const Core* c = Manager::Get().Resolve(h_);
    if (!c) return 0.0f;
    if (!includeLoops) return float(c->duration);
    // An endless loop of no length reports 0, not infinity.
    if (c->loops < 0) return c->duration > 0.0 ? std::numeric_limits<float>::infinity() : 0.0f;
    // Three loops of 2 seconds give 6; the delay is not counted.
    return float(c->duration * c->loops);
}

template <typename Self>
float TweenControls<Self>::Delay() const {
    const Core* c = Manager::Get().Resolve(h_);
    return c ? float(c->delay) : 0.0f;
}

template <typename Self>
int TweenControls<Self>::CompletedLoops() const {
    const Core* c = Manager::Get().Resolve(h_);
    return c ? c->completedLoops : 0;
}

template <typename Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
    if (Core* c = Manager::Get().Resolve(h_)) {
        if (c->parent != kNoSlot)
            Log::Warning("Tweens: loops of a tween inside a sequence cannot change");
        else {
            // Stored as -1 for endless or at least 1, so 0 becomes a single loop and -5 becomes
            // endless. Other code can test loops < 0 for endless.
            c->loops = loops < 0 ? -1 : std::max(loops, 1);
            c->loopType = type;
        }
    }
    return static_cast<Self&>(*this);
}

template <typename Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    if (Core* c = Manager::Get().Resolve(h_)) {
        // Elapsed subtracts the delay from the running time, so a change after the start would
        // shift the position it reports. A negative or NaN delay is stored as 0.
        if (c->parent != kNoSlot || c->started)
            Log::Warning("Tweens: the delay cannot change once a tween has started or is inside a sequence");
        else
            c->delay = std::max(0.0, double(seconds));
    }
    return static_cast<Self&>(*this);
}

template <typename Self>
Self& TweenControls<Self>::SetUpdate(bool realTime) {
    if (Core* c = Manager::Get().Resolve(h_)) c->realTime = realTime;
    return static_cast<Self&>(*this);
}

template <typename Self>
Self& TweenControls<Self>::SetAutoKill(bool autoKill) {
    if (Core* c = Manager::Get().Resolve(h_)) c->autoKill = autoKill;
    return static_cast<Self&>(*this);
}

template <typename Self>
Self& TweenControls<Self>::SetId(int id) {
    // Both SetId overloads write the same field, so the later call replaces the earlier one,
    // whether number or text.
    if (Core* c = Manager::Get().Resolve(h_)) c->id = Manager::IdKey(id);
    return static_cast<Self&>(*this);
}

template <typename Self>
Self& TweenControls<Self>::SetId(std::string_view id) {
    if (Core* c = Manager::Get().Resolve(h_)) c->id = Manager::IdKey(id);
    return static_cast<Self&>(*this);
}

template <typename Self>
Self& TweenControls<Self>::SetTarget(const void* target) {
    // Replaces a target that SetLink filled in, while SetLink leaves one that is already set.
    if (Core* c = Manager::Get().Resolve(h_)) c->target = target;
    return static_cast<Self&>(*this);
}

template <typename Self>
Self& TweenControls<Self>::SetLink(const Object& object) {
    if (Core* c = Manager::Get().Resolve(h_)) {
        c->link = object.Life();
        // A new link drops the pause rule of an earlier one, so the record no longer refers to the
        // previously linked object.
        c->waitWhileInactive = nullptr;
        if (!c->target) c->target = &object;
    }
    return static_cast<Self&>(*this);
}

template <typename Self>
Self& TweenControls<Self>::SetLink(const GameObject& object, LinkBehaviour behaviour) {
    // Has to come first: the overload it calls clears waitWhileInactive, which is then set below.
    SetLink(static_cast<const Object&>(object));
    if (Core* c = Manager::Get().Resolve(h_))
        c->waitWhileInactive = behaviour == LinkBehaviour::PauseWhileInactive ? &object : nullptr;
    return static_cast<Self&>(*this);
}

// Generates one setter for each callback. The callback is moved because TweenCallback cannot be
// copied; a second call replaces the first, and on a dead handle the callback is discarded without
// running.
#define VORLIN_TWEEN_CALLBACK_SETTER(Name, member)                                 \
    template <typename Self>                                                       \
    Self& TweenControls<Self>::Name(TweenCallback callback) {                      \
        if (Core* c = Manager::Get().Resolve(h_)) c->member = std::move(callback); \
        return static_cast<Self&>(*this);                                          \
    }
VORLIN_TWEEN_CALLBACK_SETTER(OnStart, onStart)
VORLIN_TWEEN_CALLBACK_SETTER(OnUpdate, onUpdate)
VORLIN_TWEEN_CALLBACK_SETTER(OnStepComplete, onStepComplete)
VORLIN_TWEEN_CALLBACK_SETTER(OnComplete, onComplete)
VORLIN_TWEEN_CALLBACK_SETTER(OnKill, onKill)
#undef VORLIN_TWEEN_CALLBACK_SETTER

template <typename Self>
void TweenControls<Self>::Kill(bool complete) {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    Core* c = Controllable(m, h_);
    if (!c) return;
    if (complete) {
        m.Complete(*c);
        // Completing runs user callbacks and may itself kill the tween, so the old pointer cannot
        // be used again. If the handle no longer resolves, the work is done and a second kill is
        // avoided.
        c = m.Resolve(h_);
        if (!c) return;
    }
    m.Kill(*c, true);
}

template <typename Self>
void TweenControls<Self>::Complete() {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    if (Core* c = Controllable(m, h_)) m.Complete(*c);
}

template <typename Self>
void TweenControls<Self>::Pause() {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    if (Core* c = Controllable(m, h_)) c->playing = false;
}

template <typename Self>
void TweenControls<Self>::Play() {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    // A completed tween stays stopped, since it has nothing left to play; Restart is the way to
    // run it again.
    if (Core* c = Controllable(m, h_)) c->playing = !c->completed;
}

template <typename Self>
void TweenControls<Self>::TogglePause() {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    // Flips the flag, except that a completed tween ends up not playing, as in Play.
    if (Core* c = Controllable(m, h_)) c->playing = !c->playing && !c->completed;
}

template <typename Self>
void TweenControls<Self>::Restart() {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    // The flag is the only difference between Restart and Rewind: true goes on playing from the
    // start, false stays paused there.
    if (Core* c = Controllable(m, h_)) m.Rewind(*c, true);
}

template <typename Self>
void TweenControls<Self>::Rewind() {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    if (Core* c = Controllable(m, h_)) m.Rewind(*c, false);
}

template <typename Self>
void TweenControls<Self>::Goto(float seconds, bool andPlay) {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    if (Core* c = Controllable(m, h_)) m.Goto(*c, double(seconds), andPlay);
}

// The member templates are defined in this source file and declared extern in the header, so these
// two lines provide their code for other files. A further handle type would need its own line here
// to link.
template class TweenControls<Tween>;
template class TweenControls<Sequence>;

// ---- Tween

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (Core* c = Manager::Get().Resolve(h_)) {
        c->ease = ease;
        c->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::SetEase(std::string_view name) {
    // Goes through the other overload with its default, so a custom overshoot set earlier is
    // replaced by kDefaultOvershoot.
    if (auto ease = EaseFromName(name))
        SetEase(*ease);
    else
        Log::Warning("Tweens: unknown ease \"{}\"", name);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (Core* c = Manager::Get().Resolve(h_)) {
        if (c->started)
            Log::Warning("Tweens: SetRelative has no effect once a tween has started");
        else
            c->relative = relative;
    }
    return *this;
}

namespace {

// Shared by the From overloads. A null given means the tween's end value becomes its start, and
// only then does relative matter; otherwise given is the start value and components says how many
// of its numbers count.
Tween& StartFrom(Tween& t, const glm::vec4* given, int components, bool relative) {
    Manager& m = Manager::Get();
    Manager::Scope scope(m);
    Core* c = m.Resolve(t.handle());
    if (!c) return t;
    // Refused once started, because the start value is already in use by then.
    if (c->started) {
        Log::Warning("Tweens: From has no effect once a tween has started");
        return t;
    }
    const bool done = given ? m.SetStartNow(*c, *given, components) : m.SwapToFrom(*c, relative);
    if (!done) Log::Warning("Tweens: From needs a value, move, rotation or scale tween");
    return t;
}

}  // namespace

Tween& Tween::From(bool relative) {
    return StartFrom(*this, nullptr, 0, relative);
}
Tween& Tween::From(float start) {
    // Widened to four numbers with zeros as filler: a start of 5 becomes (5, 0, 0, 0) with a
    // component count of 1.
    const glm::vec4 v(start, 0, 0, 0);
    return StartFrom(*this, &v, 1, false);
}
Tween& Tween::From(const glm::vec2& start) {
    const glm::vec4 v(start, 0, 0);
    return StartFrom(*this, &v, 2, false);
}
Tween& Tween::From(const glm::vec3& start) {
    const glm::vec4 v(start, 0);
    return StartFrom(*this, &v, 3, false);
}
Tween& Tween::From(const glm::vec4& start) {
    return StartFrom(*this, &start, 4, false);
}

// ---- Sequence

namespace {

// The sequence and the tween, when the tween may join it.
bool Prepare(Manager& m, tween_detail::Handle sh, tween_detail::Handle th, Core*& s, Core*& t) {
    // Both outputs are written even when the answer is false and may then be null, so callers use
    // them only after true. A dead sequence handle fails silently, while a dead tween logs a
    // warning.
    s = m.Resolve(sh);
    t = m.Resolve(th);
    if (!s || !s->IsSequence()) return false;
    if (!t) {
        Log::Warning("Tweens: cannot add a tween that is no longer active to a sequence");
        return false;
    }
    return m.CanBuild(*s) && m.CanAdopt(*s, *t);
}

// The counterpart of Prepare for calls that add no tween; null means the sequence is gone, is not
// a sequence or can no longer be built.
Core* Buildable(Manager& m, tween_detail::Handle sh) {
    Core* s = m.Resolve(sh);
    return (s && s->IsSequence() && m.CanBuild(*s)) ? s : nullptr;
}

}  // namespace

Sequence& Sequence::Append(Tween tween) {
    Manager& m = Manager::Get();
    Core *s, *t;
    // Placed at the current end: in a sequence of 3 seconds the tween goes in at 3.
    if (Prepare(m, h_, tween.handle(), s, t)) m.Adopt(*s, *t, s->duration);
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    Manager& m = Manager::Get();
    Core *s, *t;
    // Uses the start of the item placed last, not its end, so the two run side by side.
    if (Prepare(m, h_, tween.handle(), s, t)) m.Adopt(*s, *t, s->lastInsert);
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    Manager& m = Manager::Get();
    Core *s, *t;
    if (Prepare(m, h_, tween.handle(), s, t)) m.Adopt(*s, *t, double(atSeconds));
    return *this;
}

Sequence& Sequence::Prepend(Tween tween) {
    Manager& m = Manager::Get();
    Core *s, *t;
    if (Prepare(m, h_, tween.handle(), s, t)) {
        // Moves the existing content later first, then places the tween in the gap at 0; the other
        // order would shift the new tween too. An endless tween makes room for its delay and one
        // loop only: 0.5 + 2 gives 2.5 seconds.
        m.Shift(*s, t->loops < 0 ? t->delay + t->duration : t->FullDuration());
        m.Adopt(*s, *t, 0.0);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    Manager& m = Manager::Get();
    if (Core* s = Buildable(m, h_)) {
        // Noted before the duration grows, so that a following Join starts together with the gap:
        // at duration 3, an interval of 2 sets lastInsert to 3 and duration to 5. A negative
        // interval adds nothing.
        s->lastInsert = s->duration;
        s->duration += std::max(0.0, double(seconds));
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    Manager& m = Manager::Get();
    // A leading gap needs no entry of its own; shifting what is already placed is enough.
    if (Core* s = Buildable(m, h_)) m.Shift(*s, double(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    Manager& m = Manager::Get();
    // If the sequence can no longer be built, the callback is dropped without being run.
    if (Core* s = Buildable(m, h_)) m.AddCallback(*s, s->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, TweenCallback callback) {
    Manager& m = Manager::Get();
    if (Core* s = Buildable(m, h_)) m.AddCallback(*s, double(atSeconds), std::move(callback));
    return *this;
}

Sequence& Sequence::PrependCallback(TweenCallback callback) {
    Manager& m = Manager::Get();
    // Needs no Shift, unlike Prepend, because a callback takes up no time on the timeline.
    if (Core* s = Buildable(m, h_)) m.AddCallback(*s, 0.0, std::move(callback));
    return *this;
}

}  // namespace vorlin
