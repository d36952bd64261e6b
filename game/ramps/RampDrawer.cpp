#include "game/ramps/RampDrawer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/EventSystem.h"
#include "game/camera/CameraRig.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/StateDump.h"
#include "game/items/IceCube.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampEffects.h"
#include "game/ramps/RampHooks.h"
#include "game/ramps/RampPool.h"
#include "game/ramps/RampSkin.h"
#include "game/ramps/RampSprinkle.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

namespace {

constexpr float kTrailPlaneZ = -8.0f;
constexpr float kCullDistance = 100.0f;
constexpr int kHapticEvery = 10;
constexpr int kMaxForcedSteps = 10;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float EndLineX() {
    return WorldBuilder::Instance ? WorldBuilder::Instance->EndLinePosX()
                                  : std::numeric_limits<float>::infinity();
}

bool EndReached() {
    return FrameLoop::Instance && FrameLoop::Instance->EndReached;
}

}  // namespace

RampDrawer::RampDrawer() = default;
RampDrawer::~RampDrawer() = default;

RampDrawer* InstallRampDrawer(GameObject& controllerObject, FrameLoop& frameLoop) {
    auto* drawer = controllerObject.GetComponent<RampDrawer>();
    if (!drawer) drawer = controllerObject.AddComponent<RampDrawer>();
    // A new level starts with no stroke: the previous level's ramps are gone or going.
    if (GameController* gc = controllerObject.GetComponent<GameController>())
        gc->OnLevelStarted.Subscribe(*drawer, [drawer](std::optional<float>) { drawer->DropStroke(); });
    EnsureSprinklePool(controllerObject.scene());
    RampPool& pool = EnsureRampPool(controllerObject);
    frameLoop.dumpSections.Subscribe(pool, [&pool](DumpSectionList& out) {
        out.emplace_back("rampPool", fmt::format(R"({{"made":{},"free":{}}})", pool.Made(), pool.Free()));
    });
    frameLoop.dumpSections.Subscribe(*drawer, [drawer](DumpSectionList& out) {
        out.emplace_back("rampBursts", fmt::format(R"({{"made":{},"playing":{}}})", drawer->BurstsMade(),
                                                   drawer->BurstsPlaying()));
    });
    FrameLoopHooks& loop = frameLoop.hooks;
    loop.HasCurrentRamp = [drawer] { return bool(drawer->CurrentRamp); };
    loop.UpdateRamps = [drawer] { drawer->UpdateRamps(); };
    loop.ForceCompleteRamp = [drawer](bool useCapacity) { drawer->ForceCompleteRamp(useCapacity); };
    loop.RampsFixedStep = [drawer] { drawer->FixedStep(); };
    WireRampServices(drawer->hooks);
    if (auto* gc = controllerObject.GetComponent<GameController>()) RampDrawer::WireController(gc->hooks);
    return drawer;
}

void RampDrawer::Start() {
    // Made ahead, so that a stroke allocates nothing.
    if (TrailTemplate)
        for (Ref<TrailRenderer>& slot : trails_)
            if (!slot) slot = MakeTrail(transform().Position());
    if (FX_Plateform && bursts_.empty()) {
        bursts_.reserve(kBurstsMadeAhead * 2);
        for (int i = 0; i < kBurstsMadeAhead; ++i) MakeBurst();
    }
}

void RampDrawer::Awake() {
    Instance = this;
    if (!Skin) Skin = RampSkins::Default();
    if (!TrailTemplate) TrailTemplate = &RampEffects::FingerTrail();
    if (!FX_Plateform) FX_Plateform = &RampEffects::RampBurst();
    if (!BlurryDonutTemplate) BlurryDonutTemplate = &RampEffects::EndLineMarker();
    CommandRegistry::Instance().Add(this, "DumpRamps", [this](std::string file) { DumpRamps(file); });
}

void RampDrawer::DropStroke() {
    StopTrailEmission();
    CurrentRamp = nullptr;
    finalFirstRamp = nullptr;
    _rampHapticsCpt = 0;
}

void RampDrawer::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

void RampDrawer::WireController(GameHooks& game) {
    game.DestroyRamp = [](Ref<Ramp>& ramp) {
        if (Ramp* r = ramp.Get()) r->Destroy();
    };
    game.SetDrawingPlane = [](const glm::vec3& normal) {
        if (Instance && glm::dot(normal, normal) > 0.0f)
            Instance->_drawingPlane = {glm::vec3(0.0f), glm::normalize(normal)};
    };
    game.ApplyRampSkin = [](const std::string& name) {
        if (!Instance) return;
        if (auto skin = RampSkins::Find(name)) Instance->Skin = std::move(skin);
    };
}

IceCube* RampDrawer::Bucket() const {
    return IceCube::Instance;
}

bool RampDrawer::BoostActive() const {
    return hooks.IsBoostActive();
}

bool RampDrawer::UseBoostNow() const {
    return hooks.UseBoost() && BoostActive();
}

bool RampDrawer::FinalStrokeInProgress() const {
    return GameController::Instance && GameController::Instance->_isDrawing;
}

bool RampDrawer::FingerOnPlane(const glm::vec3& planePoint, glm::vec3& hit) const {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const Ray ray = cam->ScreenPointToRay(Input::PointerPosition());
    const auto distance = ray.IntersectPlane(planePoint, _drawingPlane.normal);
    if (!distance || !std::isfinite(*distance)) return false;
    const glm::vec3 p = ray.GetPoint(*distance);
    if (!Finite(p)) return false;
    hit = p;
    return true;
}

void RampDrawer::ConsumeIce() {
    if (IceCube* bucket = Bucket()) bucket->ConsumePlatform();
}

void RampDrawer::RefreshWithPrevious(Ramp& ramp) {
    ramp.Refresh();
    if (Ramp* prev = ramp.PreviousRamp.Get()) prev->Refresh();
}

void RampDrawer::StopTrailEmission() {
    if (TrailRenderer* trail = _currentTrail.Get()) trail->emitting = false;
}

// ---------------------------------------------------------------- the per-frame step

void RampDrawer::UpdateRamps() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    IceCube* bucket = Bucket();
    const int capacity = bucket ? bucket->PlateformCapacity() : 0;
    const float endX = EndLineX();

    if (Input::GetPointerDown() && !CurrentRamp) {
        // A touch on the interface (counters, gauges, prompts, buttons) is the interface's.
        if (const EventSystem* events = EventSystem::current();
            events && events->RaycastTop(Input::PointerPosition()))
            return;
        const bool allowed = !gc->IsTutoLevel() || hooks.IsTutoZoneActive() || hooks.IsTutorialFinished();
        if (!allowed) return;
        if (!(capacity > 0 || BoostActive() || gc->_isDrawingReady)) {
            hooks.ShowNoMoreIceText();
            return;
        }
        // A finger that misses the plane starts nothing this frame.
        glm::vec3 hit;
        if (!FingerOnPlane(_drawingPlane.point, hit)) return;
        if (gc->_isDrawingReady) {
            gc->_isDrawing = true;
            lastRamp = _drawEndPos;
            // The finger is on the final stroke: the prompt and the hint hand have done their work.
            hooks.HideFinalPrompts();
            hooks.HideFinalTutorial();
        }
        _drawStartPos = _drawEndPos = hit;
        if (hit.x > endX && !gc->_isDrawing) return;
        if (gc->IsTutoLevel() && hooks.IsTutoZoneActive()) {
            hooks.SnapStrokeStart(_drawStartPos);
            _drawEndPos = _drawStartPos;
        }
        Ramp::ZOffset = std::fmod(Ramp::ZOffset + 0.001f, 0.01f);
        _rampHapticsCpt = 0;
        CurrentRamp = CreateRamp(UseBoostNow(), 0);
        if (!finalFirstRamp && gc->_isDrawing) finalFirstRamp = CurrentRamp;
        hooks.SetRiderCursor(_drawEndPos);
        hooks.SetRiderDrawing(true);
        StartTrail(_drawStartPos);
        return;
    }

    if (Input::GetPointer() && CurrentRamp) {
        glm::vec3 hit;
        if (FingerOnPlane(_drawingPlane.point, hit)) {
            if (gc->IsTutoLevel() && hooks.IsTutoZoneActive() && hooks.IsLeftOfTutorialLine(hit)) return;
            _drawEndPos = hit;
            if (_drawEndPos.x > endX && !gc->_isDrawing) {
                // A finger beyond the end line draws towards the line, at the height the stroke had
                // there, one segment a frame as usual, until the last segment ends on the line.
                if (!gc->_spawnedRampDonut) {
                    gc->_spawnedRampDonut = true;
                    SpawnBlurryDonut(_drawStartPos.y);
                }
                const glm::vec3 onLine(endX, _drawStartPos.y, _drawStartPos.z);
                if (glm::length(onLine - _drawStartPos) <= 1e-4f) return;
                _drawEndPos = onLine;
            }
            bool full = false;
            const glm::vec3 delta = _drawEndPos - _drawStartPos;
            const float len = glm::length(delta);
            if (len > PlateformLength) {
                _drawEndPos = _drawStartPos + delta / len * PlateformLength;
                full = true;
            }
            Ramp& current = *CurrentRamp;
            current.StartPos = _drawStartPos;
            current.EndPos = _drawEndPos;
            RefreshWithPrevious(current);
            if (full) {
                if (capacity > 0 || BoostActive() || gc->_isDrawing) {
                    CompleteRamp(true);
                } else {
                    CompleteRamp(false);
                    hooks.SetRiderDrawing(false);
                    _drawStartPos = _drawEndPos;
                    hooks.ShowNoMoreIceText();
                    StopTrailEmission();
                }
            }
            hooks.SetRiderTarget(_drawEndPos);
        }
        glm::vec3 trailPoint;
        if (TrailRenderer* trail = _currentTrail.Get())
            if (FingerOnPlane(glm::vec3(0.0f, 0.0f, kTrailPlaneZ), trailPoint))
                trail->transform().SetPosition(trailPoint);
        hooks.SetRiderCursor(_drawEndPos);
        return;
    }

    if (!Input::GetPointer() && CurrentRamp) {
        CompleteRamp(false);
        hooks.SetRiderDrawing(false);
        StopTrailEmission();
        if (gc->_isDrawing) {
            gc->_isDrawingReady = false;
            gc->_isDrawing = false;
            gc->_isDrawFinish = true;
            hooks.CameraToFinishMode();
            hooks.RiderToWalking();
            ResetFinalRamp();
            hooks.HideFinalPrompts();
            hooks.HideFinalTutorial();
            gc->CurrentTimeScale = 1.0f;
        }
        return;
    }

    if (Input::GetPointerUp()) hooks.HideNoMoreIceText();
}

// ---------------------------------------------------------------- segments

Ramp* RampDrawer::CreateRamp(bool isBoost, int rampLineIndex) {
    GameController* gc = GameController::Instance;
    const int line = std::clamp(rampLineIndex, 0, int(GameController::s_RampCounters.size()) - 1);
    const bool crossed = gc && gc->PlayerCrossTheLine;
    const bool bonus = gc && gc->IsBonusLevel;
    if (line == 0 && !hooks.IsTutoZoneActive() && (!BoostActive() || crossed) && !bonus) ConsumeIce();

    Ramp* ramp = EnsureRampPool(gameObject()).Take();
    ramp->transform().SetPosition(glm::vec3(0.0f, 0.0f, GetRampLineZPosition(line)));
    GameController::s_RampCounters[size_t(line)]++;
    ramp->StartPos = ramp->EndPos = _drawStartPos;
    ramp->Init(Skin, line, isBoost, false, true, false, false);

    ramp->PlayDrawnFade(Skin ? Skin->StartColor : Color::White(),
                        Skin ? Skin->CompleteColor : Color::White());
    ramp->SetRendererFloat(Ramp::IsBoostProperty(), isBoost ? 1.0f : 0.0f);

    if (gc) gc->_ramps.emplace_back(ramp);
    return ramp;
}

Ramp* RampDrawer::AppendSegment(Ramp& previous, bool isBoost) {
    Ramp* next = CreateRamp(isBoost, 0);
    next->UVStart = previous.UVEnd();
    previous.NextRamp = next;
    next->PreviousRamp = &previous;
    CurrentRamp = next;
    return next;
}

void RampDrawer::CompleteRamp(bool chain) {
    const int c = _rampHapticsCpt++;
    if (c % kHapticEvery == 0) hooks.TriggerHaptics("SelectionChange");
    const bool finalStroke = FinalStrokeInProgress();
    if (!finalStroke) lastRamp = _drawEndPos;

    const glm::vec3 delta = _drawEndPos - _drawStartPos;
    const float len = glm::length(delta);
    if (len > PlateformLength) {
        _drawEndPos = _drawStartPos + delta / len * PlateformLength;
        if (Ramp* current = CurrentRamp.Get()) {
            current->StartPos = _drawStartPos;
            current->EndPos = _drawEndPos;
            RefreshWithPrevious(*current);
        }
    }

    Ramp* current = CurrentRamp.Get();
    if (chain && current) {
        _drawStartPos = _drawEndPos;
        AppendSegment(*current, UseBoostNow() || current->IsBoostRamp);
    } else if (!hooks.IsTutoZoneActive()) {
        CurrentRamp = nullptr;
    }
    // Decorations along finished segments come with the skins that have them.
    if (current && !finalStroke) current->SpawnSprinkles();
}

void RampDrawer::ForceCompleteRamp(bool useCapacity) {
    GameController* gc = GameController::Instance;
    glm::vec3 p = _drawStartPos;
    const glm::vec3 e = _drawEndPos;
    auto remaining2 = [&] { return glm::dot(e - p, e - p); };
    if (remaining2() <= 0.0001f) return;
    auto hasIce = [&] {
        IceCube* bucket = Bucket();
        return bucket && bucket->PlateformCapacity() > 0;
    };
    for (int i = 0; i < kMaxForcedSteps && remaining2() > 0.0001f && (!useCapacity || hasIce()); ++i) {
        const float remaining = std::sqrt(remaining2());
        Ramp* current = CurrentRamp.Get();
        if (remaining < PlateformLength && current && EndReached()) {
            Ramp* next = AppendSegment(*current, UseBoostNow());
            next->EndPos = e;
            RefreshWithPrevious(*next);
        } else {
            CompleteRamp(false);
        }
        p += (e - p) / remaining * std::min(PlateformLength, remaining);
        if (useCapacity && !BoostActive() && !(gc && gc->IsBonusLevel)) ConsumeIce();
    }
    hooks.SetRiderDrawing(false);
}

TrailRenderer* RampDrawer::MakeTrail(const glm::vec3& pos) {
    GameObject* trail = scene().Instantiate(*TrailTemplate, pos, glm::quat(1, 0, 0, 0), &transform());
    trail->SetActive(true);
    TrailRenderer* renderer = trail->GetComponentInChildren<TrailRenderer>();
    if (renderer) {
        renderer->emitting = false;
        renderer->Reserve(64);
    }
    return renderer;
}

void RampDrawer::StartTrail(const glm::vec3& pos) {
    // The previous stroke's trail fades by itself; a few trails take turns, made with the drawer.
    _currentTrail = nullptr;
    if (!TrailTemplate) return;
    Ref<TrailRenderer>& slot = trails_[size_t(nextTrail_)];
    nextTrail_ = (nextTrail_ + 1) % int(trails_.size());
    TrailRenderer* renderer = slot.Get();
    if (!renderer) slot = renderer = MakeTrail(pos);
    if (!renderer) return;
    renderer->transform().SetPosition(pos);
    renderer->Clear();
    renderer->emitting = true;
    _currentTrail = renderer;
}

void RampDrawer::ResetFinalRamp() {
    Ramp* r = finalFirstRamp.Get();
    if (!r) return;
    const glm::vec3 offset = lastRamp - r->StartPos;
    // A chain is never longer than the level's list; the bound guards against a broken link.
    size_t guard = (GameController::Instance ? GameController::Instance->_ramps.size() : 0) + 1;
    for (; r && guard > 0; r = r->NextRamp.Get(), --guard) {
        r->StartPos += offset;
        r->EndPos += offset;
        RefreshWithPrevious(*r);
        if (Ramp* next = r->NextRamp.Get()) next->UVStart = r->UVEnd();
    }
    finalFirstRamp = nullptr;
}

void RampDrawer::SpawnBlurryDonut(float y) {
    if (!BlurryDonutTemplate || !WorldBuilder::Instance) return;
    const glm::vec3 at(EndLineX() - 2.0f, y, 0.0f);
    // One marker, kept at the scene's root so that it outlives the level it was shown in; a
    // showing starts over from the beginning.
    GameObject* marker = donut_.Get();
    SpriteRenderer* sprite = nullptr;
    if (marker && !marker->IsDestroying()) {
        Tweens::Kill(&marker->transform());
        marker->Renew();
        marker->transform().SetPosition(at);
        sprite = marker->GetComponentInChildren<SpriteRenderer>(true);
    } else {
        marker = scene().Instantiate(*BlurryDonutTemplate, at, glm::quat(1, 0, 0, 0), nullptr);
        donut_ = marker;
        sprite = marker->GetComponentInChildren<SpriteRenderer>(true);
        donutAlpha_ = sprite ? sprite->color.a : 1.0f;
    }
    marker->SetActive(true);
    donut_ = marker;
    ++donutShowings_;
    Transform& t = marker->transform();
    t.SetLocalScale(glm::vec3(0.0f));
    if (sprite) {
        sprite->color.a = 0.0f;
        Tweens::Value(0.0f, donutAlpha_, 0.5f, [sprite](float a) { sprite->color.a = a; })
            .SetEase(Ease::InQuad)
            .SetLink(*marker);
    }
    Tweens::Scale(t, 10.0f, 0.5f).SetEase(Ease::InQuad).OnComplete([marker] { marker->SetActive(false); });
}

ParticleSystem* RampDrawer::MakeBurst() {
    GameObject* fx = scene().Instantiate(*FX_Plateform, glm::vec3(0.0f));
    ParticleSystem* particles = fx->GetComponentInChildren<ParticleSystem>();
    if (!particles) {
        scene().Destroy(fx);
        return nullptr;
    }
    particles->Stop(true, StopBehavior::StopEmittingAndClear);
    particles->Reserve(64);
    bursts_.push_back({particles, nullptr});
    return particles;
}

int RampDrawer::BurstsPlaying() const {
    int playing = 0;
    for (const Burst& b : bursts_)
        if (const ParticleSystem* p = b.particles.Get(); p && !p->isStopped()) ++playing;
    return playing;
}

// The bursts of broken segments take turns: a burst that has played out is used again, and a new
// one is made only when more are playing at once than ever before.
void RampDrawer::SpawnFX_Plateform(Ramp& ramp) {
    if (!FX_Plateform || !ramp.mesh()) return;
    Burst* burst = nullptr;
    for (Burst& b : bursts_)
        if (ParticleSystem* p = b.particles.Get(); p && p->isStopped()) {
            burst = &b;
            break;
        }
    if (!burst) {
        if (!MakeBurst()) return;
        burst = &bursts_.back();
    }
    ParticleSystem* particles = burst->particles.Get();
    particles->transform().SetPosition(ramp.transform().Position());
    if (ramp.Skin && ramp.Skin.get() != burst->skin) {
        particles->main.startColor = MinMaxGradient::FromGradient(ramp.Skin->ParticlesColor, true);
        burst->skin = ramp.Skin.get();
    }
    particles->shape.enabled = true;
    particles->shape.shapeType = ParticleShape::Mesh;
    particles->shape.mesh = ramp.mesh();
    particles->Play();
}

// ---------------------------------------------------------------- physics step

void RampDrawer::FixedStep() {
    CullRamps();
    UpdateDrawVolume();
}

void RampDrawer::CullRamps() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    float cameraX = 0.0f;
    if (CameraRig* rig = CameraRig::Instance()) {
        cameraX = rig->transform().Position().x;
    } else if (Camera* cam = Camera::main()) {
        cameraX = cam->transform().Position().x;
    } else {
        return;
    }
    Ramp* current = CurrentRamp.Get();
    auto& ramps = gc->_ramps;
    size_t kept = 0;
    for (size_t i = 0; i < ramps.size(); ++i) {
        Ramp* r = ramps[i].Get();
        if (!r) continue;
        const bool behind = r != current && cameraX > r->EndPos.x + kCullDistance && cameraX > r->StartPos.x;
        if (behind) {
            r->Destroy();
            continue;
        }
        if (kept != i) ramps[kept] = std::move(ramps[i]);
        ++kept;
    }
    ramps.resize(kept);
}

void RampDrawer::UpdateDrawVolume() {
    const glm::vec2 now = Input::PointerPosition();
    const float moved = glm::length(now - _prevPos);
    _prevPos = now;
    const float width = std::max(1.0f, ControllerHooks().ScreenWidth());
    const float dt = Time::fixedDeltaTime();
    float v = dt * (moved / width) * 5000.0f - 17.0f - _drawVolume;
    v = std::clamp(v, -30.0f * dt, 150.0f * dt);
    _drawVolume = std::min(_drawVolume + v, 0.0f);
    hooks.SetMixerFloat("DrawFXVolume", _drawVolume);
}

}  // namespace vorlin
