/*
 * Plays layered keyframe clips on a hierarchy of bones. SetController finds the bones and sizes
 * the arrays that share their indices with the controller; until then, playing a state or setting
 * a parameter does nothing. Play and CrossFade only change which states a layer holds. Evaluate
 * then advances the times and fires events, blends the layers into offsets, writes rest pose plus
 * offsets to the bones and aims the left arm last.
 */
#include "game/character/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace vorlin {

namespace {

// The first match wins, so a later entry with the same name can't be reached by name.
template <typename List>
int IndexByName(const List& list, std::string_view name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return int(i);
    return -1;
}

// Keys must be sorted by time. Before the first key and after the last one the end values hold,
// and no keys at all means no offset.
glm::vec3 SampleKeys(const std::vector<AnimKey>& keys, float t) {
    if (keys.empty()) return glm::vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const AnimKey& a = keys[i - 1];
            const AnimKey& b = keys[i];
            const float span = b.time - a.time;
            float u = span > 0.0f ? (t - a.time) / span : 1.0f;
            // Smooth step, with zero speed at both keys: u = 0.25 becomes 0.0625 * 2.5, about
            // 0.16.
            u = u * u * (3.0f - 2.0f * u);
            return a.value + (b.value - a.value) * u;
        }
    }
    return keys.back().value;
}

// Searches depth first, starting with the root itself, so the first of several bones with the same
// name is taken.
Transform* FindBone(Transform& root, std::string_view name) {
    if (root.gameObject().name == name) return &root;
    for (Transform* c : root.Children())
        if (Transform* t = FindBone(*c, name)) return t;
    return nullptr;
}

}  // namespace

int AnimatorController::BoneIndex(std::string_view bone) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i] == bone) return int(i);
    return -1;
}
int AnimatorController::ClipIndex(std::string_view clip) const {
    return IndexByName(clips, clip);
}
int AnimatorController::ParameterIndex(std::string_view p) const {
    return IndexByName(parameters, p);
}
// Checking the layer here is what lets Play and CrossFade index layers_ with it once they have a
// result that isn't negative.
int AnimatorController::StateIndex(int layer, std::string_view state) const {
    if (layer < 0 || layer >= int(layers.size())) return -1;
    return IndexByName(layers[size_t(layer)].states, state);
}
const AnimClip* AnimatorController::FindClip(std::string_view clip) const {
    const int i = ClipIndex(clip);
    return i < 0 ? nullptr : &clips[size_t(i)];
}

// The rest pose is whatever the bones hold during this call, so they should not be posed by a clip
// at that moment. A null controller leaves the animator empty.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    bones_.clear();
    restPosition_.clear();
    restRotation_.clear();
    layers_.clear();
    params_.clear();
    if (!controller_) return;
    for (const std::string& name : controller_->bones) {
        Transform* bone = FindBone(transform(), name);
        // A bone that isn't found keeps its slot as null, so the indices used by tracks and masks
        // still line up.
        bones_.push_back(bone);
        restPosition_.push_back(bone ? bone->LocalPosition() : glm::vec3(0.0f));
        restRotation_.push_back(bone ? bone->LocalRotation() : glm::quat(1, 0, 0, 0));
    }
    posePosition_.assign(bones_.size(), glm::vec3(0.0f));
    poseRotation_.assign(bones_.size(), glm::quat(1, 0, 0, 0));
    layers_.resize(controller_->layers.size());
    for (size_t i = 0; i < layers_.size(); ++i)
        layers_[i].current.state = controller_->layers[i].defaultState;
    for (const AnimParamDef& p : controller_->parameters) params_.push_back(p.defaultValue);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_) return;
    const int s = controller_->StateIndex(layer, state);
    if (s < 0) return;
    Layer& l = layers_[size_t(layer)];
    const AnimStateDef& def = controller_->layers[size_t(layer)].states[size_t(s)];
    // A state without a clip counts as one second long.
    const float length = def.clip >= 0 ? controller_->clips[size_t(def.clip)].length : 1.0f;
    if (normalizedTime == kKeepTime) {
        // The state is left running only when no fade is under way; during a fade into it, the
        // call ends the fade and restarts the clip at zero.
        if (l.current.state == s && l.fadeDuration <= 0.0f) return;
        normalizedTime = 0.0f;
    }
    l.current = {s, normalizedTime * length};
    l.previous = {};
    l.fade = l.fadeDuration = 0.0f;
}

void Animator::CrossFade(std::string_view state, float normalizedDuration, int layer, float normalizedTime) {
    if (!controller_) return;
    const int s = controller_->StateIndex(layer, state);
    if (s < 0) return;
    Layer& l = layers_[size_t(layer)];
    if (l.current.state == s && l.fadeDuration > 0.0f) return;  // already blending there
    const AnimStateDef& def = controller_->layers[size_t(layer)].states[size_t(s)];
    const float length = def.clip >= 0 ? controller_->clips[size_t(def.clip)].length : 1.0f;
    // The fade is measured on the destination clip: 0.25 of a 0.8 second clip is 0.2 seconds.
    const float seconds = std::max(0.0f, normalizedDuration) * length;
    if (seconds <= 0.0f || l.current.state < 0) {
        Play(state, layer, normalizedTime);
        return;
    }
    // A layer holds only two states, so a fade started during another one drops the older source
    // and blends from the state that was being entered.
    l.previous = l.current;
    l.current = {s, normalizedTime * length};
    l.fade = 0.0f;
    l.fadeDuration = seconds;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!controller_) return;
    const int i = controller_->ParameterIndex(name);
    if (i >= 0) params_[size_t(i)] = value;
}
float Animator::GetFloat(std::string_view name) const {
    if (!controller_) return 0.0f;
    const int i = controller_->ParameterIndex(name);
    return i >= 0 ? params_[size_t(i)] : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    SetFloat(name, float(value));
}
int Animator::GetInteger(std::string_view name) const {
    // Integers are stored as floats, so this rounds to the nearest one instead of cutting off the
    // fraction.
    return int(std::lround(GetFloat(name)));
}
void Animator::SetBool(std::string_view name, bool value) {
    SetFloat(name, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
    return GetFloat(name) != 0.0f;
}

std::string_view Animator::CurrentStateName(int layer) const {
    if (!controller_ || layer < 0 || layer >= int(layers_.size())) return {};
    const int s = layers_[size_t(layer)].current.state;
    return s < 0 ? std::string_view()
                 : std::string_view(controller_->layers[size_t(layer)].states[size_t(s)].name);
}

// A fadeDuration above zero is the one mark of a running fade; Play and the end of a fade in
// Evaluate reset it.
bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < int(layers_.size()) && layers_[size_t(layer)].fadeDuration > 0.0f;
}

// Not wrapped for loops: 3 seconds into a 2 second looping clip gives 1.5.
float Animator::NormalizedTime(int layer) const {
    if (!controller_ || layer < 0 || layer >= int(layers_.size())) return 0.0f;
    const Playing& p = layers_[size_t(layer)].current;
    if (p.state < 0) return 0.0f;
    const AnimStateDef& def = controller_->layers[size_t(layer)].states[size_t(p.state)];
    if (def.clip < 0) return 0.0f;
    const float length = controller_->clips[size_t(def.clip)].length;
    return length > 0.0f ? p.time / length : 0.0f;
}

std::optional<float> Animator::ClipLength(std::string_view clip) const {
    if (!controller_) return std::nullopt;
    if (const AnimClip* c = controller_->FindClip(clip)) return c->length;
    return std::nullopt;
}

// The parameter is read at each advance, so changing it takes effect at once; zero freezes the
// state and a negative value runs it backwards.
float Animator::StateSpeed(const AnimStateDef& s) const {
    float speed = s.speed;
    if (s.speedParameter >= 0 && s.speedParameter < int(params_.size()))
        speed *= params_[size_t(s.speedParameter)];
    return speed;
}

float Animator::ClipTime(const AnimClip& clip, float time) const {
    if (clip.length <= 0.0f) return 0.0f;
    if (clip.loop) {
        float t = std::fmod(time, clip.length);
        // fmod keeps the sign of the time: -0.5 in a 2 second loop stays -0.5 and is moved up to
        // 1.5.
        return t < 0.0f ? t + clip.length : t;
    }
    return std::clamp(time, 0.0f, clip.length);
}

void Animator::AdvanceState(int layerIndex, Playing& p, float dt, bool fireEvents) {
    if (p.state < 0) return;
    const AnimStateDef& def = controller_->layers[size_t(layerIndex)].states[size_t(p.state)];
    if (def.clip < 0) return;
    const AnimClip& clip = controller_->clips[size_t(def.clip)];
    const float before = p.time;
    p.time += dt * StateSpeed(def);
    // Time that stands still or runs backwards passes no events.
    if (!fireEvents || clip.events.empty() || clip.length <= 0.0f || p.time <= before) return;
    // Events between the old and the new normalised time, loops unrolled.
    const float n0 = before / clip.length, n1 = p.time / clip.length;
    const std::string_view stateAtStart = CurrentStateName(layerIndex);
    // In a 2 second loop, going from 1.9 to 2.1 seconds spans 0.95 to 1.05. Base 0 fires an event
    // at 0.98, and base 1 fires one at 0, which lies at 1.0. The start is excluded and the end
    // included, so adjoining frames don't fire an event twice.
    for (float base = std::floor(n0); base <= n1; base += 1.0f) {
        // The time of a clip that doesn't loop still grows past its end, and its events must not
        // fire again there.
        if (!clip.loop && base > 0.0f) break;
        for (const AnimEventKey& e : clip.events) {
            const float at = base + e.normalizedTime;
            if (at > n0 && at <= n1 && OnAnimationEvent) {
                OnAnimationEvent(e.function);
                // A handler that changed this layer's state ends this state's events.
                if (CurrentStateName(layerIndex) != stateAtStart) return;
            }
        }
    }
}

// Moves the pose built so far towards this clip by the weight, so the order of calls matters: a
// later call at full weight replaces earlier ones. Bones the clip has no keys for keep what they
// had.
void Animator::Sample(const AnimStateDef& state, float time, int layerIndex, float weight) {
    if (state.clip < 0 || weight <= 0.0f) return;
    const AnimClip& clip = controller_->clips[size_t(state.clip)];
    const float t = ClipTime(clip, time);
    const std::vector<float>& mask = controller_->layers[size_t(layerIndex)].mask;
    for (const BoneTrack& track : clip.tracks) {
        if (track.bone < 0 || track.bone >= int(bones_.size())) continue;
        // A mask that isn't empty needs an entry for each bone index that the layer's clips use.
        const float w = weight * (mask.empty() ? 1.0f : mask[size_t(track.bone)]);
        if (w <= 0.0f) continue;
        const size_t b = size_t(track.bone);
        if (!track.rotation.empty()) {
            const glm::quat q = glm::quat(glm::radians(SampleKeys(track.rotation, t)));
            poseRotation_[b] = glm::slerp(poseRotation_[b], q, w);
        }
        if (!track.position.empty())
            posePosition_[b] += (SampleKeys(track.position, t) - posePosition_[b]) * w;
    }
}

void Animator::Evaluate(float dt) {
    if (!controller_) return;
    // All layers advance before any is sampled, so a state switched by an event handler already
    // shows in this frame's pose.
    for (size_t l = 0; l < layers_.size(); ++l) {
        Layer& layer = layers_[l];
        AdvanceState(int(l), layer.current, dt, true);
        if (layer.fadeDuration > 0.0f) {
            // The state being left keeps moving so that it doesn't freeze during the blend, but it
            // fires no events.
            AdvanceState(int(l), layer.previous, dt, false);
            layer.fade += dt;
            if (layer.fade >= layer.fadeDuration) {
                layer.fadeDuration = layer.fade = 0.0f;
                layer.previous = {};
            }
        }
    }
    // The pose arrays hold offsets from the rest pose, so each frame starts from none.
    std::fill(posePosition_.begin(), posePosition_.end(), glm::vec3(0.0f));
    std::fill(poseRotation_.begin(), poseRotation_.end(), glm::quat(1, 0, 0, 0));
    // Each layer overrides the masked bones with its blend of the previous and current state.
    for (size_t l = 0; l < layers_.size(); ++l) {
        const Layer& layer = layers_[l];
        const AnimLayerDef& def = controller_->layers[l];
        if (layer.current.state < 0) continue;
        if (layer.fadeDuration > 0.0f && layer.previous.state >= 0) {
            const float u = std::clamp(layer.fade / layer.fadeDuration, 0.0f, 1.0f);
            // Sampling the old state in full and then the new one by u gives a mix: 0.05 seconds
            // into a 0.2 second fade, u is 0.25, so at layer weight 1 the old state keeps 75
            // percent.
            Sample(def.states[size_t(layer.previous.state)], layer.previous.time, int(l), def.weight);
            Sample(def.states[size_t(layer.current.state)], layer.current.time, int(l), def.weight * u);
        } else {
            Sample(def.states[size_t(layer.current.state)], layer.current.time, int(l), def.weight);
        }
    }
    for (size_t b = 0; b < bones_.size(); ++b) {
        if (!bones_[b]) continue;
        bones_[b]->SetLocalPosition(restPosition_[b] + posePosition_[b]);
        bones_[b]->SetLocalRotation(restRotation_[b] * poseRotation_[b]);
    }
    // Has to follow the loop above, which would otherwise overwrite the aimed arm.
    ApplyLeftHandGoal();
}

void Animator::ApplyLeftHandGoal() {
    if (leftHandGoalWeight <= 0.0f || !controller_) return;
    const int shoulder = controller_->BoneIndex("ArmL");
    if (shoulder < 0 || !bones_[size_t(shoulder)]) return;
    Transform& arm = *bones_[size_t(shoulder)];
    // The arm hangs along its local -y; turn it in the side plane so that it points at the goal.
    const glm::vec3 origin = arm.Position();
    glm::vec3 toGoal = leftHandGoal - origin;
    toGoal.z = 0.0f;
    if (glm::length(toGoal) < 1e-4f) return;
    const Transform* parent = arm.Parent();
    const glm::quat parentRot = parent ? parent->Rotation() : glm::quat(1, 0, 0, 0);
    // The arm's local rotation is relative to its parent, so the world direction is brought into
    // the parent's space first.
    const glm::vec3 localDir = glm::normalize(glm::inverse(parentRot) * glm::normalize(toGoal));
    const glm::vec3 hang(0.0f, -1.0f, 0.0f);
    const glm::vec3 axis = glm::cross(hang, localDir);
    const float axisLength = glm::length(axis);
    const float angle = std::atan2(axisLength, glm::dot(hang, localDir));
    // With the goal straight along or against the hanging direction there is no cross product to
    // turn about. The angle is then 0 or half a turn, and z serves as the axis.
    const glm::quat aim = axisLength > 1e-6f ? glm::angleAxis(angle, axis / axisLength)
                                             : glm::angleAxis(angle, glm::vec3(0.0f, 0.0f, 1.0f));
    // Blends from the pose just written by the clips: weight 1 replaces it, and 0.5 goes halfway.
    arm.SetLocalRotation(glm::slerp(arm.LocalRotation(), aim, std::clamp(leftHandGoalWeight, 0.0f, 1.0f)));
}

void Animator::LateUpdate() {
    Evaluate(Time::deltaTime());
}

}  // namespace vorlin
