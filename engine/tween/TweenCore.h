#pragma once
// Internal: the pooled record behind every tween, sequence and delayed call.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Tweens.h"

namespace vorlin {
class Transform;
}

namespace vorlin::tween_detail {

inline constexpr uint32_t kNoSlot = 0xffffffffu;
inline constexpr uint32_t kSequenceBit = 0x80000000u;
// Time within this of an end counts as the end, so that sums of frame times land on it.
inline constexpr double kTimeEpsilon = 1e-5;

enum class CoreState : uint8_t { Free, Active, Dead };

// How the value is computed from the eased time.
enum class Plugin : uint8_t {
    None,      // delayed calls and intervals: no value
    Value,     // start + change * eased, per component
    Slerp,     // quaternion from start to end
    EulerAdd,  // start rotation times a rotation by change * eased (degrees, own axes)
    Punch,     // start + decaying swings towards `shape`
    Shake,     // start + decaying random jolts within `shape`
    Jump,      // straight line to end plus `power`-high hops
};

// Where the value is read from and written to.
enum class Property : uint8_t {
    Custom,  // getter / setter
    Position,
    LocalPosition,
    LocalScale,
    Euler,
    LocalEuler,
    Rotation,
    LocalRotation,
};

struct Child {
    uint32_t slot = kNoSlot;  // kNoSlot: a callback
    uint32_t generation = 0;
    double start = 0.0;
    TweenCallback callback;
};

struct Core {
    // Fields read on every pass come first, so that a running tween touches few cache lines.
    // Identity and ownership.
    uint32_t slot = kNoSlot;  // encoded, kSequenceBit set for sequences
    uint32_t generation = 1;
    CoreState state = CoreState::Free;
    uint32_t parent = kNoSlot;  // owning sequence
    uint32_t parentGeneration = 0;
    uint32_t stamp = 0;  // bumped on every move, so a move interrupted by a reentrant one stops

    // Playback.
    bool playing = true;
    bool started = false;
    bool completed = false;
    bool autoKill = true;
    bool realTime = false;
    bool relative = false;
    bool startSet = false;  // start value given (From, Value); not read at start-up
    bool wrapEuler = false;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // -1 endless
    int completedLoops = 0;
    double delay = 0.0;
    double duration = 0.0;
    double time = 0.0;     // including the delay
    double seqEff = -1.0;  // sequences: where the children stand within the loop, -1 before its start

    // Value.
    Plugin plugin = Plugin::None;
    Property property = Property::Custom;
    ValueKind kind = ValueKind::Float;
    uint8_t mask = 0xF;
    Ease ease = kDefaultEase;
    float overshoot = kDefaultOvershoot;
    glm::vec4 start{0.0f}, end{0.0f}, change{0.0f};
    Transform* transform = nullptr;
    LifeLink link;
    const GameObject* waitWhileInactive = nullptr;  // the linked object, when the tween waits on it
    Setter setter;
    TweenCallback onUpdate, onStepComplete, onComplete;

    // Rarely read.
    glm::vec3 shape{0.0f};  // punch vector, shake strength
    float elasticity = 1.0f;
    float power = 0.0f;
    int segments = 2;  // punch / shake swings, jump hops
    uint32_t seed = 0;
    Getter getter;
    TweenCallback onStart, onKill;
    const void* target = nullptr;
    uint64_t id = 0;
    double lastInsert = 0.0;
    std::vector<Child> children;

    bool IsSequence() const { return (slot & kSequenceBit) != 0; }
    bool LinkDead() const { return link && !link.Alive(); }
    // Delay + every loop; infinity for endless loops.
    double FullDuration() const {
        if (loops < 0) return duration > 0.0 ? std::numeric_limits<double>::infinity() : delay;
        return delay + duration * double(loops > 1 ? loops : 1);
    }
};

}  // namespace vorlin::tween_detail
