#pragma once
// Handles to running tweens and sequences. A handle is a small value (slot and generation): once
// its tween is killed or recycled it reads as inactive and every call on it does nothing.
#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>

#include "engine/tween/Ease.h"
#include "engine/tween/InplaceFunction.h"

namespace vorlin {

class GameObject;
class Object;
class Tween;

enum class LoopType : uint8_t {
    Restart,      // every loop starts again from the start value
    Yoyo,         // every other loop plays backwards
    Incremental,  // every loop continues from where the previous one ended (sequences: as Restart)
};

// What a link to a scene object does besides ending the tween with the object.
enum class LinkBehaviour : uint8_t {
    KillOnDestroy,
    PauseWhileInactive,  // also waits, its clock stopped, while the object is inactive in the hierarchy
};

using TweenCallback = InplaceFunction<void()>;

namespace tween_detail {
struct Handle {
    uint32_t slot = 0xffffffffu;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};
}  // namespace tween_detail

// What tweens and sequences share. Set-up calls chain and return the handle itself.
template <typename Self>
class TweenControls {
public:
    bool IsActive() const;    // alive: not killed, not completed-and-killed, its linked object alive
    bool IsPlaying() const;   // active, not paused and not complete
    bool IsComplete() const;  // reached its end (only observable with SetAutoKill(false))
    bool IsNested() const;    // owned by a sequence, which controls it
    // Seconds played, delay excluded; within the current loop unless includeLoops.
    float Elapsed(bool includeLoops = true) const;
    // One loop, or all loops (infinity for endless loops).
    float Duration(bool includeLoops = true) const;
    float Delay() const;
    int CompletedLoops() const;

    // loops: -1 loops forever; a tween inside a sequence plays its loops once each time.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    Self& SetDelay(float seconds);
    // true: advances by real (unscaled) time; false: by game time. Nested tweens follow their sequence.
    Self& SetUpdate(bool realTime);
    // With false a completed tween stays alive (paused at its end) until killed, so it can be rewound.
    Self& SetAutoKill(bool autoKill);
    Self& SetId(int id);
    Self& SetId(std::string_view id);
    // The object Tweens::Kill(target) and friends match against.
    Self& SetTarget(const void* target);
    // Killed (without any callback) once the object is destroyed; becomes the target when none is set.
    Self& SetLink(const Object& object);
    // PauseWhileInactive suits decorations of screens that are hidden most of the time: they
    // resume where they were when shown again. Top-level tweens only (a sequence's own link counts).
    Self& SetLink(const GameObject& object, LinkBehaviour behaviour);

    Self& OnStart(TweenCallback callback);         // first time it starts playing, after the delay
    Self& OnUpdate(TweenCallback callback);        // every step that moves it
    Self& OnStepComplete(TweenCallback callback);  // end of each loop
    Self& OnComplete(TweenCallback callback);      // end of the last loop
    Self& OnKill(TweenCallback callback);          // when it dies (also after completing)

    // Completing first runs it to its end with its callbacks. Top-level tweens only.
    void Kill(bool complete = false);
    // Jumps to the end (an endless loop ends its current loop) and runs OnComplete.
    void Complete();
    void Pause();
    void Play();
    void TogglePause();
    // Back to the start (start values applied) and playing / paused.
    void Restart();
    void Rewind();
    // Moves to `seconds` of play (loops included, delay excluded) without callbacks.
    void Goto(float seconds, bool andPlay = false);

    tween_detail::Handle handle() const { return h_; }
    bool operator==(const TweenControls& o) const { return h_ == o.h_; }

protected:
    TweenControls() = default;
    explicit TweenControls(tween_detail::Handle h) : h_(h) {}
    tween_detail::Handle h_;
};

class Tween : public TweenControls<Tween> {
public:
    Tween() = default;
    explicit Tween(tween_detail::Handle h) : TweenControls(h) {}

    // Overshoot only changes the Back curves.
    Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot);
    // By name ("InOutQuad"); an unknown name logs a warning and keeps the current ease.
    Tween& SetEase(std::string_view name);
    // The end value is an offset from the value the tween starts at.
    Tween& SetRelative(bool relative = true);
    // Plays from the given end value (or current + end when relative) to the current value;
    // the start is applied at once.
    Tween& From(bool relative = false);
    // Plays from this value to the end value; applied at once.
    Tween& From(float start);
    Tween& From(const glm::vec2& start);
    Tween& From(const glm::vec3& start);
    Tween& From(const glm::vec4& start);
};

class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(tween_detail::Handle h) : TweenControls(h) {}
    operator Tween() const { return Tween(h_); }

    // Building: only before the sequence starts playing, with tweens that are not yet playing
    // and not in another sequence. The sequence then owns them.
    Sequence& Append(Tween tween);
    // At the start of the last tween, interval or callback placed.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& Prepend(Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float atSeconds, TweenCallback callback);
    Sequence& PrependCallback(TweenCallback callback);
};

extern template class TweenControls<Tween>;
extern template class TweenControls<Sequence>;

}  // namespace vorlin
