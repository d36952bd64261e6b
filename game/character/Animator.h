#pragma once
// A small skeletal animator: a controller (bones, layers of states, parameters) shared by every
// rider built from the same recipe, and a per-object Animator that plays it on the bones found
// under its object.
//
// Clips key Euler offsets (degrees, applied after the bone's rest rotation) and position offsets
// per bone; keys are interpolated with a smooth step. Each layer holds one state at a time and
// cross-fades to another over a duration given as a fraction of the destination clip's length.
// Layer 0 is the base; higher layers override the bones of their mask. A state's speed may be
// multiplied by a float parameter ("FinalRunSpeed", "BackflipMult"). Clip events call the
// animator's event handler by name when the state's time passes them.
//
// Evaluation runs early in the late update, so other late updates read posed bones. Nothing is
// allocated per frame.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace vorlin {

class Transform;

struct AnimKey {
    float time = 0.0f;  // seconds
    glm::vec3 value{0.0f};
};

struct BoneTrack {
    int bone = -1;
    std::vector<AnimKey> rotation;  // Euler offsets, degrees
    std::vector<AnimKey> position;  // local position offsets
};

struct AnimEventKey {
    float normalizedTime = 0.0f;
    std::string function;
};

struct AnimClip {
    std::string name;
    float length = 1.0f;
    bool loop = true;
    std::vector<BoneTrack> tracks;
    std::vector<AnimEventKey> events;
};

struct AnimStateDef {
    std::string name;
    int clip = -1;  // index in the controller's clips
    float speed = 1.0f;
    int speedParameter = -1;  // float parameter multiplying the speed, or -1
};

struct AnimLayerDef {
    std::string name;
    std::vector<float> mask;  // per bone, 0..1; empty means every bone
    std::vector<AnimStateDef> states;
    int defaultState = 0;
    float weight = 1.0f;
};

enum class AnimParamType : uint8_t { Float, Int, Bool };

struct AnimParamDef {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0.0f;
};

class AnimatorController {
public:
    std::string name;
    std::vector<std::string> bones;  // names of the bone objects under the animated root
    std::vector<AnimClip> clips;
    std::vector<AnimLayerDef> layers;
    std::vector<AnimParamDef> parameters;

    int BoneIndex(std::string_view bone) const;
    int ClipIndex(std::string_view clip) const;
    int ParameterIndex(std::string_view parameter) const;
    int StateIndex(int layer, std::string_view state) const;
    const AnimClip* FindClip(std::string_view clip) const;
};

class Animator : public Component {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    int ExecutionOrder() const override { return -500; }
    void LateUpdate() override;

    // Binds the controller to the bones found (by name) under this object, capturing their rest
    // poses; every layer enters its default state.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const AnimatorController* controller() const { return controller_.get(); }

    // Switches a layer to a state at once. normalizedTime kKeepTime restarts a different state
    // and leaves the current one running; any other value jumps there. Unknown names do nothing.
    void Play(std::string_view state, int layer = 0, float normalizedTime = kKeepTime);
    // Blends to a state over normalizedDuration of its clip's length.
    void CrossFade(std::string_view state, float normalizedDuration, int layer = 0,
                   float normalizedTime = 0.0f);

    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    // The state a layer is in (the destination during a cross-fade), or empty.
    std::string_view CurrentStateName(int layer) const;
    bool IsInTransition(int layer) const;
    float NormalizedTime(int layer) const;
    std::optional<float> ClipLength(std::string_view clip) const;

    // Advances every layer by dt seconds and poses the bones (LateUpdate does this with the
    // frame time).
    void Evaluate(float dt);

    // Called with the function name of each clip event.
    std::function<void(std::string_view)> OnAnimationEvent;

    // The left hand's goal: a world point and a weight 0..1 (the arm turns towards it).
    glm::vec3 leftHandGoal{0.0f};
    float leftHandGoalWeight = 0.0f;

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;  // seconds into the clip (unwrapped for loops)
    };
    struct Layer {
        Playing current, previous;
        float fade = 0.0f, fadeDuration = 0.0f;  // seconds
    };
    void Sample(const AnimStateDef& state, float time, int layerIndex, float weight);
    void AdvanceState(int layerIndex, Playing& p, float dt, bool fireEvents);
    float StateSpeed(const AnimStateDef& s) const;
    float ClipTime(const AnimClip& clip, float time) const;
    void ApplyLeftHandGoal();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<Transform*> bones_;
    std::vector<glm::vec3> restPosition_;
    std::vector<glm::quat> restRotation_;
    std::vector<glm::vec3> posePosition_;  // offsets being built this frame
    std::vector<glm::quat> poseRotation_;
    std::vector<Layer> layers_;
    std::vector<float> params_;
};

}  // namespace vorlin
