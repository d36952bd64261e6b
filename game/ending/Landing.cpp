// What happens when the rider lands on the staircase: the level's completion, the ground wave in
// the environment, the burst of snow, and the walk to the chest of a panel that carries one.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Bounds.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/tween/Tweens.h"
#include "game/camera/CameraRig.h"
#include "game/character/Animator.h"
#include "game/character/CharacterController.h"
#include "game/core/GameController.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/Ending.h"
#include "game/ending/EndingHooks.h"
#include "game/ending/EndingPanel.h"
#include "game/ending/EndingPanelsManager.h"
#include "game/ending/FinishSequence.h"
#include "game/services/TrackingManager.h"

namespace vorlin {

// The index is recorded even when no panel can be found, for instance with no current Ending or no
// PanelsManager. The wave then still plays, but there is no framing, and the null panel makes
// OnPlayerEnteredScorePanel return before the level is completed.
void FinishSequence::OnRiderEnteredPanel(int index, const glm::vec3& position) {
    landedPanelIndex_ = index;
    EndingPanel* panel = nullptr;
    if (Ending* ending = Ending::Current; ending && ending->PanelsManager) {
        EndingPanelsManager& m = *ending->PanelsManager;
        panel = m.GetPanel(index);
        Log::Info("Landing: stage {} at ({:.1f}, {:.1f}), stages {} to {} shown, value {}", index, position.x,
                  position.y, m._offset, m._offset + EndingPanelsManager::NB_PANELS - 1,
                  panel ? panel->Value() : 0);
    }
    StartWave(position);
    if (panel) FrameLandedPanel(*panel);
    OnPlayerEnteredScorePanel(panel);
}

// The jump's framing looks ahead of the rider; once it stands on a panel, that panel (with the
// rider on it) is kept whole in view below the counters, so its number is the one the player sees.
void FinishSequence::FrameLandedPanel(const EndingPanel& panel) {
    CameraRig* rig = CameraRig::Instance();
    if (!rig || !panel.GlassRenderer) return;
    const Bounds b = panel.GlassRenderer->worldBounds();
    // Insets are tuned in 1080-wide interface units and converted to screen pixels here, so on a
    // screen 540 wide an inset of 40 becomes 20. The margins and riderHeight stay in world units,
    // and riderHeight is added at the top only, to leave room for the rider standing on the panel.
    const float unit = float(Screen::width()) / 1080.0f;  // the interface is laid out 1080 wide
    CameraRig::Area area;
    area.min = glm::vec2(b.min()) - glm::vec2(LandingView.margin);
    area.max =
        glm::vec2(b.max()) + glm::vec2(LandingView.margin, LandingView.margin + LandingView.riderHeight);
    area.insetLeft = area.insetRight = LandingView.insetSides * unit;
    area.insetTop = LandingView.insetTop * unit;
    area.insetBottom = LandingView.insetBottom * unit;
    rig->FrameArea(area, LandingView.blendSeconds);
}

// A null panel or a missing controller ends the landing here, with no completion, tracking or
// chest. Otherwise the level is completed with the panel's value before the ramps are cleared. A
// timer result of exactly 0 sends no tracking event, and the level is reported as 0 when there is
// no save.
void FinishSequence::OnPlayerEnteredScorePanel(EndingPanel* panel) {
    GameController* gc = GameController::Instance;
    if (!panel || !gc) return;
    gc->LevelComplete(float(panel->Value()));
    gc->ClearRamps();
    hooks.ShowEndOfRunFace();
    const double seconds = gc->StopLevelTimer();
    if (seconds != 0.0) {
        Log::Info("Tracking Event : Level duration : {}", seconds);
        const int level = gc->GameSave() ? gc->GameSave()->LevelIdx : 0;
        TrackingManager::LogAppEvent("Level duration", float(seconds), {{"Level", level}});
    }
    if (panel->ChestHolder && panel->ChestHolder->gameObject().activeInHierarchy()) RunChestSequence(*panel);
}

// The sequence belongs to this level's rider: every step is tied to its life, so a new level
// that replaces the rider ends it.
void FinishSequence::RunChestSequence(EndingPanel& panel) {
    // The holder's three spots are checked up front because the delayed steps dereference them
    // unchecked. The rider is held as a plain pointer, with both delayed calls linked to it, while
    // the holder is a Ref tested again at each step, since it may go away in between.
    CharacterController* rider = Rider();
    ChestHolder* holder = panel.ChestHolder;
    if (!rider || !holder || !holder->PlayerTpSpot || !holder->PlayerHopSpot || !holder->ChestOpenerPos)
        return;
    if (rider->VisualRoot) rider->VisualRoot->SetActive(true);
    Ref<ChestHolder> holderRef(holder);
    CharacterController* r = rider;
    chestCall_ =
        Tweens::DelayedCall(0.5f, [r, holderRef, self = Ref<FinishSequence>(this)] {
            ChestHolder* h = holderRef.Get();
            if (!h) return;
            Transform& t = r->transform();
            // Tweens still running on the rider's transform must end before it is placed at
            // PlayerTpSpot, or they would go on writing over the new position and compete with the
            // hop that follows.
            Tweens::Kill(&t);
            t.SetRotation(glm::quat(1, 0, 0, 0));
            if (r->VisualRoot) r->VisualRoot->transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
            t.SetPosition(h->PlayerTpSpot->Position());
            if (r->FX_Fire) r->FX_Fire->SetActive(false);
            Tweens::Jump(t, h->PlayerHopSpot->Position(), 5.0f, 1, 1.0f)
                .SetEase(Ease::InQuad)
                .OnComplete([r, holderRef, self] {
                    ChestHolder* hh = holderRef.Get();
                    if (!hh) return;
                    r->SetState(CharacterState::Recovering);
                    if (r->FX_Landing) r->FX_Landing->Play();
                    Tweens::Move(r->transform(), hh->ChestOpenerPos->Position(), 0.5f)
                        .OnComplete([r, holderRef, self] {
                            ChestHolder* chest = holderRef.Get();
                            if (!chest) return;
                            // Music and reward need the FinishSequence, so they are skipped if it
                            // has gone; the rider's turn, idle state and dance go ahead
                            // regardless.
                            if (FinishSequence* finish = self.Get())
                                finish->hooks.PlayEndMusic("FinishMusic", 0.5f);
                            if (r->VisualRoot)
                                Tweens::LocalRotate(r->VisualRoot->transform(), {0.0f, 200.0f, 0.0f}, 0.2f);
                            r->SetState(CharacterState::Idle);
                            if (FinishSequence* finish = self.Get()) finish->GiveChestReward(*chest);
                            if (r->Anim) r->Anim->SetInteger("Dance", Random::Range(1, 7));
                        });
                });
        }).SetLink(*r);
    // Runs on its own clock, 0.5 s after the rider is moved to the chest, so the camera changes
    // over without waiting for the hop to finish. If a level is being played by then, the camera
    // is left alone, as it would otherwise be pulled back to the old chest.
    cameraCall_ = Tweens::DelayedCall(1.0f, [holderRef] {
                      ChestHolder* h = holderRef.Get();
                      CameraRig* rig = CameraRig::Instance();
                      const GameController* gc = GameController::Instance;
                      if (!h || !rig || (gc && gc->IsLevelPlaying)) return;
                      rig->ReleaseArea(0.5f);  // the chest's own framing takes over
                      rig->Target = &h->PlayerHopSpot->gameObject();
                      rig->GoToCollectChestMode();
                  }).SetLink(*r);
}

void FinishSequence::GiveChestReward(ChestHolder& chest) {
    // Seeding happens once, so later chests continue the same sequence instead of repeating the
    // first draw. The unsigned product simply wraps on overflow, and it is computed before the
    // xor: session 0, or no save, gives the seed 0xc4e5. Equal session numbers therefore give
    // equal draws.
    if (!chestRngSeeded_) {
        const VorlinSave* save = GameController::GameSave();
        chestRng_.Seed(uint32_t(save ? save->SessionNumber : 0) * 2654435761u ^ 0xc4e5u);
        chestRngSeeded_ = true;
    }
    chest.GetReward(chestHooks, chestRng_);
}

// ---------------------------------------------------------------- the wave

void FinishSequence::KillWave() {
    for (Tween* t : {&waveIntensity_, &wavePhase_, &waveRadius_, &waveContrast_, &waveFrequency_}) t->Kill();
}

// The tweens have to be killed first, since a running one would write its value over these zeros.
// _WaveFrequency keeps its last value, which has no visible effect while intensity and contrast
// are 0; StartWave sets it again.
void FinishSequence::ResetWave() {
    KillWave();
    for (const char* name : {"_WaveIntensity", "_WavePhase", "_WaveRadius", "_WaveContrast"})
        Shader::SetGlobalFloat(name, 0.0f);
}

void FinishSequence::StartWave(const glm::vec3& pos) {
    if (CameraRig* rig = CameraRig::Instance()) {
        if (rig->EndSpeedFX) rig->EndSpeedFX->Stop();
        if (rig->VerticalSpeedFX) rig->VerticalSpeedFX->Stop();
    }
    verticalCheck_.Kill();
    verticalFx_.Kill();
    hooks.PlaySound("Wave", 0.15f, 1.0f);
    // Landing height sets the strength of everything below. At y = 50, a is 0.5: the effect has
    // half size, intensity peaks at 4, the radius reaches 0.4 and contrast starts at 0.2. The
    // clamps keep a low landing visible and stop growth at y = 75 for intensity and y = 100 for
    // radius and contrast.
    const float a = pos.y / 100.0f;
    SpawnEndingFX(pos, std::min(a, 1.0f));
    Shader::SetGlobalVector("_ImpactPoint", glm::vec4(pos, 1.0f));
    Shader::SetGlobalFloat("_WaveFrequency", 100.0f);
    // A second landing during a wave restarts it; without this, two sets of tweens would write the
    // same globals.
    KillWave();
    const float d = WaveDuration;
    const float h = std::clamp(8.0f * a, 2.0f, 6.0f);
    // The callback keeps only the pointer, which outlives this call because the names passed are
    // string literals. A name built in a local buffer would dangle once StartWave returns.
    auto set = [](const char* name) { return [name](float v) { Shader::SetGlobalFloat(name, v); }; };
    // Intensity takes two tweens: a quick rise over 3% of the duration, then a fall over the other
    // 97%, so 0.15 s and 4.85 s for a WaveDuration of 5. The second is stored in the same member,
    // so KillWave reaches whichever stage is running.
    waveIntensity_ = Tweens::Value(0.0f, h, d * 0.03f, set("_WaveIntensity"))
                         .SetEase(Ease::OutExpo)
                         .SetLink(*this)
                         .OnComplete([this, h, d, set] {
                             waveIntensity_ = Tweens::Value(h, 0.0f, d * 0.97f, set("_WaveIntensity"))
                                                  .SetEase(Ease::OutCubic)
                                                  .SetLink(*this);
                         });
    // The falling phase is what moves the rings outwards: as it drops, a given crest of sin(d * k
    // + phase) sits at a larger distance d.
    wavePhase_ = Tweens::Value(2.0f, -30.0f, d, set("_WavePhase")).SetLink(*this);
    waveRadius_ = Tweens::Value(0.0f, std::clamp(0.8f * a, 0.2f, 0.8f), d, set("_WaveRadius"))
                      .SetEase(Ease::OutQuad)
                      .SetLink(*this);
    waveContrast_ = Tweens::Value(std::clamp(0.4f * a, 0.2f, 0.4f), 0.0f, d, set("_WaveContrast"))
                        .SetEase(Ease::InOutQuint)
                        .SetLink(*this);
    waveFrequency_ =
        Tweens::Value(100.0f, 150.0f, d, set("_WaveFrequency")).SetEase(Ease::InQuad).SetLink(*this);
}

void FinishSequence::SpawnEndingFX(const glm::vec3& pos, float size) {
    if (!EndingFXTemplate) return;
    GameController* gc = GameController::Instance;
    Transform* parent = gc && gc->CleanRoot ? &gc->CleanRoot->transform() : nullptr;
    GameObject* fx = scene().Instantiate(*EndingFXTemplate, pos,
                                         glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)), parent);
    // StartWave caps the size at 1 but not from below, so a landing under y = 0 would pass a
    // negative scale and mirror the effect; here it becomes 0.
    fx->transform().SetLocalScale(glm::vec3(std::max(0.0f, size)));
    std::vector<ParticleSystem*> systems;
    fx->GetComponentsInChildren(systems, true);
    for (ParticleSystem* ps : systems) ps->Play(false);
}

}  // namespace vorlin
