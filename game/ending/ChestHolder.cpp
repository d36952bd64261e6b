/*
 * Runs one chest through closed, unlocking and open. UnlockChest settles what is inside, blinks
 * the lock and schedules OpenChest, which lifts the lid, starts the effects and shows the gem or
 * reports the egg. Opened and Unlocking bar a second unlocking until ResetChest, so a chest must
 * be reset before it is used again. The stored tweens act on the chest after these calls return
 * and are stopped together by KillTweens.
 */
#include "game/ending/ChestHolder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"

namespace vorlin {

namespace {
constexpr float kBlinkHalf = 0.08f;  // to white, and back
}  // namespace

// Reads the renderer's block before changing the colour, so its other overrides are written back
// too. The step is clamped to 0..100, the range CoinDuration spans.
void ChestHolder::Init(const Color& colour, int step) {
    for (Renderer* r : Renderers) {
        if (!r) continue;
        r->GetPropertyBlock(block_);
        block_.SetColor("_Color", colour);
        r->SetPropertyBlock(block_);
    }
    ResetChest();
    Step = std::clamp(step, 0, 100);
}

// A new stored tween has to be added to this list, or it keeps running after a reset. The lid's
// rotation is not stored; ResetChest stops it through its target.
void ChestHolder::KillTweens() {
    for (Tween* t : {&blink_, &open_, &stopFx_, &playFx_, &lockBack_, &spin_}) t->Kill();
}

void ChestHolder::ResetChest() {
    // Must come first: a pending opening call would otherwise open the chest after it was reset.
    KillTweens();
    RewardsGiven = 0;
    CurrentGem = -1;
    isEgg = Opened = Unlocking = EggShown = false;
    if (DiamondRoot) {
        DiamondRoot->SetActive(false);
        DiamondRoot->transform().SetLocalScale(glm::vec3(1.0f));
        DiamondRoot->transform().SetLocalEulerAngles(glm::vec3(0.0f));
    }
    for (GameObject* g : Gems)
        if (g) g->SetActive(false);
    if (Egg) Egg->SetActive(false);
    if (Lid) {
        Tweens::Kill(Lid);
        Lid->SetLocalEulerAngles(glm::vec3(0.0f));
    }
    if (FX) FX->Stop(true, StopBehavior::StopEmittingAndClear);
    // A blink stopped halfway leaves the lock partly white, so its own colour is put back.
    SetLockColor(lockColor_);
}

void ChestHolder::OnDestroy() {
    KillTweens();
}

float ChestHolder::CoinDuration() const {
    // Step 50 gives 0.5 + 2.5 * 0.5 = 1.75 seconds.
    const float t = std::clamp(float(Step) / 100.0f, 0.0f, 1.0f);
    return 0.5f + (3.0f - 0.5f) * t;
}

void ChestHolder::SetLockColor(const Color& c) {
    if (Material* m = Locker ? Locker->material() : nullptr) m->SetColor(c);
}

Color ChestHolder::LockColor() {
    Material* m = Locker ? Locker->material() : nullptr;
    return m ? m->color() : lockColor_;
}

void ChestHolder::GetReward(ChestHooks& hooks, Rng& rng) {
    UnlockChest(0.5f, hooks, rng);
}

// The contents are fixed here, not at opening. rng is used only during the call, but hooks is kept
// by pointer and must live until the delayed opening has run.
void ChestHolder::UnlockChest(float delay, ChestHooks& hooks, Rng& rng) {
    if (Opened || Unlocking) return;
    Unlocking = true;
    // Contents set after the last reset are kept and use no draw. A chest without an Egg object
    // skips the egg draw, so the number of draws taken from rng varies.
    if (CurrentGem < 0 && !isEgg) {
        if (Egg && hooks.HoldsEgg(rng.Value())) {
            isEgg = true;
        } else if (!Gems.empty()) {
            CurrentGem = rng.Range(0, int(Gems.size()));
        }
    }
    // The lock blinks white until the chest opens.
    blink_.Kill();
    hooks.PlaySound("ChestUnlock", 0.7f, 1.0f);
    const Color own = lockColor_;
    blink_ = Tweens::Value(0.0f, 1.0f, 2.0f * kBlinkHalf,
                           [this, own](float f) {
                               // Rises to 1 at f = 0.5 and falls back: 0.25 and 0.75 both give
                               // half white. A cycle lasts 0.16 s, so a delay of 0.5 s shows about
                               // three blinks.
                               const float w = f < 0.5f ? f * 2.0f : (1.0f - f) * 2.0f;
                               SetLockColor(Color(own.r + (1.0f - own.r) * w, own.g + (1.0f - own.g) * w,
                                                  own.b + (1.0f - own.b) * w, 1.0f));
                           })
                 .SetLoops(-1)
                 .SetEase(Ease::Linear)
                 .SetUpdate(true)
                 .SetLink(gameObject());
    ChestHooks* h = &hooks;
    open_ = Tweens::DelayedCall(delay, [this, h] { OpenChest(*h); }).SetUpdate(true).SetLink(gameObject());
}

void ChestHolder::OpenChest(ChestHooks& hooks) {
    blink_.Kill();
    // Starts from whatever shade the blink stopped at, so the lock fades back without a jump.
    const Color from = LockColor(), own = lockColor_;
    lockBack_ =
        Tweens::Value(0.0f, 1.0f, kBlinkHalf,
                      [this, from, own](float f) {
                          SetLockColor(Color(from.r + (own.r - from.r) * f, from.g + (own.g - from.g) * f,
                                             from.b + (own.b - from.b) * f, 1.0f));
                      })
            .SetEase(Ease::Linear)
            .SetLink(gameObject());
    Unlocking = false;
    Opened = true;
    ++RewardsGiven;
    hooks.Haptic("Success");
    if (Lid)
        Tweens::LocalRotate(*Lid, glm::vec3(100.0f, 0.0f, 0.0f), 0.3f)
            .SetEase(Ease::OutBack)
            .SetLink(gameObject());
    if (FX) {
        ParticleSystem* fx = FX;
        playFx_ = Tweens::DelayedCall(0.2f, [fx] { fx->Play(true); }).SetLink(gameObject());
        // The 0.2 s start delay is added, so the particles run for the full CoinDuration: at step
        // 50 they stop 1.95 s after opening.
        stopFx_ = Tweens::DelayedCall(0.2f + CoinDuration(), [fx] { fx->Stop(true); }).SetLink(gameObject());
    }
    if (DiamondRoot) {
        // What the chest held rises out of it, turning.
        Transform& root = DiamondRoot->transform();
        DiamondRoot->SetActive(true);
        root.SetLocalScale(glm::vec3(0.2f));
        Tweens::Scale(root, 1.0f, 0.3f).SetEase(Ease::OutBack).SetLink(gameObject());
        // One turn takes 3 s and repeats without end, until KillTweens stops it.
        spin_ = Tweens::Value(0.0f, 360.0f, 3.0f,
                              [&root](float a) { root.SetLocalEulerAngles(glm::vec3(0.0f, a, 0.0f)); })
                    .SetLoops(-1)
                    .SetEase(Ease::Linear)
                    .SetLink(gameObject());
    }
    if (isEgg) {
        if (Egg) Egg->SetActive(true);
        EggShown = true;
        // Cleared once used; EggShown keeps the fact until the next reset. The return below means
        // an egg is shown without a gem.
        isEgg = false;
        Log::Info("Chest of step {} opens on an easter egg", Step);
        hooks.EggFound(Step);
        return;
    }
    // Covers a chest without gems, where CurrentGem is still -1, and an empty slot: it opens with
    // no gem shown.
    if (CurrentGem >= 0 && size_t(CurrentGem) < Gems.size() && Gems[size_t(CurrentGem)]) {
        Gems[size_t(CurrentGem)]->SetActive(true);
        Log::Info("Chest of step {} opens on gem {}", Step, Gems[size_t(CurrentGem)]->name);
    }
}

}  // namespace vorlin
