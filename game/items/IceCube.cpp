/*
 * Keeps the number of platform units the rider has left and makes a stack of ice show it. The
 * methods that change _plateformCapacity pass through UpdateStackSize, which scales IceRoot at
 * once or by tween; the flash and sparkle then sit at the top of the stack. FixedUpdate looks for
 * floors cutting into the ice and has Shatter turn the lost part into loose pieces. EmptyBarAnim
 * sets _completed, after which units are neither added nor consumed until Init clears it.
 */
#include "game/items/IceCube.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/GameController.h"
#include "game/items/IcePhysics.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampSkin.h"
#include "game/services/SimpleSoundManager.h"

namespace vorlin {

namespace {
constexpr float kChangeDuration = 0.2f;
constexpr float kFlashAlpha = 0.8f;
constexpr float kPieceLifetime = 5.0f;
// A started group of five counts: 12 broken units make 3 pieces.
constexpr int kUnitsPerPiece = 5;

// The pieces alive, oldest at `next` once the ring has gone round.
struct LivePieces {
    Ref<GameObject> slots[IceCube::kMaxLivePieces];
    int next = 0;
    // Once the ring is full, each new piece destroys the oldest, which caps their number at
    // kMaxLivePieces. A slot whose piece is already gone is just filled again.
    void Add(GameObject& piece) {
        Ref<GameObject>& slot = slots[next];
        if (GameObject* old = slot.Get()) old->scene().Destroy(old);
        slot = Ref<GameObject>(&piece);
        next = (next + 1) % IceCube::kMaxLivePieces;
    }
};
// Shared by all buckets, so the cap holds for them together.
LivePieces g_livePieces;
constexpr float kPieceImpulse = 5.0f;
constexpr float kCeilingMargin = 0.2f;
}  // namespace

IceCube::IceCube() = default;
IceCube::~IceCube() = default;

void IceCube::Awake() {
    Instance = this;
}

void IceCube::Start() {
    if (IceComsuptionFX)
        if (auto* r = IceComsuptionFX->gameObject().GetComponentInChildren<vorlin::MeshRenderer>(true))
            _fxMat = r->material();
    // Invisible until the first flash. Before this method has run there is no _fxMat, and
    // ConsumePlatformEffect only counts.
    if (_fxMat) _fxMat->SetColor(Color::White().WithAlpha(0.0f));
    // The sparkles are made with the bucket, so that collecting ice allocates nothing.
    if (AddIceFX && IceComsuptionFXRoot)
        for (Ref<GameObject>& slot : addIceSparkles_)
            if (!slot) slot = MakeAddIceSparkle();
}

void IceCube::OnDestroy() {
    // A bucket that woke later may have taken over Instance, and must keep it.
    if (Instance == this) Instance = nullptr;
}

void IceCube::Update() {
    // The bool overload: this adds as much as a bonus pick-up.
    if (Input::GetKeyDown(Key::J)) IncreaseCapacity(true);
}

void IceCube::LateUpdate() {
    if (IceComsuptionFXRoot && MaxIceCubePos) IceComsuptionFXRoot->SetPosition(MaxIceCubePos->Position());
}

void IceCube::FixedUpdate() {
    BreakOnFloors();
}

// Never zero or negative, because UpdateStackSize divides by it.
float IceCube::PlayerScale() const {
    const float s = GameController::Instance ? GameController::Instance->PlayerScale : 1.0f;
    return s > 0.0f ? s : 1.0f;
}

Color IceCube::SkinColor() const {
    const RampDrawer* drawer = RampDrawer::Instance;
    const auto skin = drawer && drawer->Skin ? drawer->Skin : RampSkins::Default();
    return skin ? skin->CollectibleColor.Evaluate(0.0f) : Color::White();
}

// Writes to the shared material, so whatever else uses that material changes too.
void IceCube::SetStackColor(const Color& c) {
    if (!IceRenderer) return;
    if (const auto& m = IceRenderer->sharedMaterial()) m->SetColor(c);
}

bool IceCube::StackVisible() const {
    return IceRoot && IceRoot->gameObject().activeSelf();
}
// The local y scale of IceRoot, not a world height; during a tween it is a value in between.
float IceCube::StackHeight() const {
    return IceRoot ? IceRoot->LocalScale().y : 0.0f;
}

// ---------------------------------------------------------------- capacity

void IceCube::Init(float plateformStartCapacity, float duration) {
    _plateformCapacity = int(std::floor(plateformStartCapacity));
    _completed = false;
    UpdateStackSize(duration, false);
    stackColorTween_.Kill();
    SetStackColor(SkinColor());
}

void IceCube::IncreaseCapacity(bool bonus) {
    if (_completed) return;
    // Rounded down after multiplying: a value of 3 with a multiplier of 2.5 would add 7.
    _plateformCapacity +=
        int(std::floor(float(CollectibleValue) * (bonus ? MegaCollectibleMultiplier : 1.0f)));
    IncreasePlatformEffect();
    UpdateStackSize(kChangeDuration, false);
}

// Unlike the other two ways to add units, this one plays no sparkle or flash.
void IceCube::IncreaseCapacity(float amount) {
    if (_completed) return;
    _plateformCapacity += int(std::floor(amount));
    UpdateStackSize(kChangeDuration, false);
}

void IceCube::IncreaseCapacityByItem() {
    if (_completed) return;
    _plateformCapacity += ItemValue;
    IncreasePlatformEffect();
    UpdateStackSize(kChangeDuration, false);
}

void IceCube::ConsumePlatform() {
    if (_plateformCapacity <= 0 || _completed) return;
    _plateformCapacity--;
    UpdateStackSize(kChangeDuration, true);
    // On a bonus level UpdateStackSize returns before its own flash, so this is the only one
    // there, at counts such as 9 or 6. Elsewhere it restarts the flash just begun.
    if (_plateformCapacity % 3 == 0) ConsumePlatformEffect(0.0f);
}

void IceCube::EmptyBarAnim(float finishAnimDuration) {
    _plateformCapacity = 0;
    _completed = true;
    UpdateStackSize(finishAnimDuration, true);
    // Must follow UpdateStackSize, whose own flash would otherwise replace this one. With a
    // duration of 2 the flash stays lit until 2.1 s and is gone at 2.4 s.
    ConsumePlatformEffect(finishAnimDuration);
}

// ---------------------------------------------------------------- height and effects

void IceCube::UpdateStackSize(float duration, bool consume) {
    // The old sequence has to go first, or it would keep scaling the stack towards an outdated
    // height.
    barSequence.Kill();
    if (!IceRoot) return;
    const bool bonus = GameController::Instance && GameController::Instance->IsBonusLevel;
    // For example, a PlatformHeight of 0.1 with 20 units and a player scale of 2 gives a height of
    // 1.
    const float h = bonus ? 0.0f : PlatformHeight * float(_plateformCapacity) / PlayerScale();
    GameObject& stack = IceRoot->gameObject();
    // A bonus level never shows the stack, not even the overshoot of a refill.
    if (duration <= 0.0f || bonus) {
        IceRoot->SetLocalScale(glm::vec3(1.0f, h, 1.0f));
        stack.SetActive(h > 0.0f);
        return;
    }
    barSequence = Tweens::NewSequence();
    if (consume) {
        ConsumePlatformEffect(0.0f);
        barSequence.Append(Tweens::ScaleY(*IceRoot, h, duration).SetEase(Ease::OutQuad));
        // Hidden only after the shrinking has been seen to its end.
        if (h <= 0.0f) barSequence.AppendCallback([&stack] { stack.SetActive(false); });
    } else {
        stack.SetActive(true);
        // Overshoots a little and settles back: of 0.2 s, 0.12 s go up and 0.08 s down.
        barSequence.Append(
            Tweens::ScaleY(*IceRoot, h + 0.05f / PlayerScale(), 0.6f * duration).SetEase(Ease::OutQuad));
        barSequence.Append(Tweens::ScaleY(*IceRoot, h, 0.4f * duration).SetEase(Ease::InQuad));
    }
    // Ties the sequence to the bucket, so that its callback does not reach for a stack destroyed
    // along with it.
    barSequence.SetLink(gameObject());
}

void IceCube::ConsumePlatformEffect(float delay) {
    ++consumptionFlashes_;
    if (!_fxMat) return;
    // A fade still running would pull the new flash down early.
    fxFade_.Kill();
    _fxMat->SetColor(Color::White().WithAlpha(kFlashAlpha));
    Material* mat = _fxMat;
    fxFade_ = Tweens::Fade([mat] { return mat->color().ToVec4(); },
                           [mat](const glm::vec4& c) { mat->SetColor(Color(c)); }, 0.0f, 0.3f)
                  .SetEase(Ease::InQuad)
                  .SetDelay(delay + 0.1f)
                  .SetLink(gameObject());
}

// Needs AddIceFX and IceComsuptionFXRoot; both callers check them.
GameObject* IceCube::MakeAddIceSparkle() {
    GameObject* fx = scene().Instantiate(*AddIceFX, IceComsuptionFXRoot->Position(),
                                         IceComsuptionFXRoot->Rotation(), IceComsuptionFXRoot);
    if (ParticleSystem* sparkles = fx->GetComponentInChildren<ParticleSystem>()) {
        sparkles->main.playOnAwake = false;  // it plays when ice is added
        sparkles->Stop(true, StopBehavior::StopEmittingAndClear);
        sparkles->Reserve(64);
    }
    return fx;
}

void IceCube::IncreasePlatformEffect() {
    if (AddIceFX && IceComsuptionFXRoot) {
        // The slots are used in turn, so pick-ups in quick succession get a sparkle each, and one
        // is cut short only when its slot comes round again.
        Ref<GameObject>& slot = addIceSparkles_[size_t(nextAddIceSparkle_)];
        nextAddIceSparkle_ = (nextAddIceSparkle_ + 1) % int(addIceSparkles_.size());
        GameObject* fx = slot.Get();
        if (!fx) slot = fx = MakeAddIceSparkle();
        if (ParticleSystem* sparkles = fx->GetComponentInChildren<ParticleSystem>()) {
            // Cleared first so that the burst starts from the beginning even if the last one is
            // still playing.
            sparkles->Stop(true, StopBehavior::StopEmittingAndClear);
            sparkles->Play();
        }
        fx->transform().SetLocalPosition(glm::vec3(0.0f));
        fx->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    }
    ConsumePlatformEffect(0.0f);
    if (!IceComsuptionFX) return;
    if (fxScale_.IsActive()) fxScale_.Complete();
    // Starts small, swells for 0.3 s and settles within 0.2 s at the size BuildIceBucket gave it.
    IceComsuptionFX->SetLocalScale(glm::vec3(0.3f, 0.1f, 0.3f));
    fxScale_ = Tweens::NewSequence();
    fxScale_.Append(Tweens::Scale(*IceComsuptionFX, glm::vec3(0.8f, 0.3f, 0.8f), 0.3f));
    fxScale_.Append(Tweens::Scale(*IceComsuptionFX, glm::vec3(0.5f, 0.1f, 0.5f), 0.2f));
    fxScale_.SetLink(gameObject());
}

// Does nothing while the state is unchanged, unless forced; ShatterAll forces it to restore the
// skin colour in any case.
void IceCube::RefreshVisual(bool isBoost, bool force) {
    if (!force && isBoost == isInBoost) return;
    isInBoost = isBoost;
    stackColorTween_.Kill();
    if (!isBoost) {
        SetStackColor(SkinColor());
        return;
    }
    // Set before the tween is made, since the tween reads its starting colour from the material.
    // It then swings between this colour and white until killed.
    SetStackColor(BoostIceColor);
    if (!IceRenderer || !IceRenderer->sharedMaterial()) return;
    Material* mat = IceRenderer->sharedMaterial().get();
    stackColorTween_ =
        Tweens::Color([mat] { return mat->color().ToVec4(); },
                      [mat](const glm::vec4& c) { mat->SetColor(Color(c)); }, Color::White().ToVec4(), 0.2f)
            .SetLoops(-1, LoopType::Yoyo)
            .SetLink(gameObject());
}

// ---------------------------------------------------------------- breaking

void IceCube::Shatter(int nbToShatter, bool selfDestruct) {
    lastShatterPieces_ = 0;
    // Asking for more units than there are breaks nothing, rather than everything.
    if (nbToShatter < 1 || nbToShatter > _plateformCapacity) return;
    SimpleSoundManager::PlayOnce("BreakStack", false, 0.1f, Random::Range(0.8f, 1.0f), 0.1f);
    const glm::vec3 top0 = MaxIceCubePos ? MaxIceCubePos->Position() : transform().Position();
    _plateformCapacity -= nbToShatter;
    // A duration of 0 moves the top at once. With a tween, top1 would still equal top0 and the
    // pieces would appear in one spot instead of along the lost part.
    UpdateStackSize(0.0f, false);
    const glm::vec3 top1 = MaxIceCubePos ? MaxIceCubePos->Position() : transform().Position();
    if (!IcePieceTemplate) return;
    GameController* gc = GameController::Instance;
    Transform* parent = gc && gc->CleanRoot ? &gc->CleanRoot->transform() : nullptr;
    for (int k = 0; k < nbToShatter; k += kUnitsPerPiece) {
        // For 12 units k is 0, 5 and 10, which puts pieces at 0, 0.42 and 0.83 of the way from the
        // old top to the new one.
        const glm::vec3 at = glm::mix(top0, top1, float(k) / float(nbToShatter));
        GameObject* piece = scene().Instantiate(*IcePieceTemplate, at, transform().Rotation(), parent);
        IcePhysics::PushEachRandomly(*piece, kPieceImpulse);
        g_livePieces.Add(*piece);
        ++lastShatterPieces_;
        if (selfDestruct) {
            // The ring may destroy the piece before the delay is over; the handle then comes back
            // empty, where a plain pointer would dangle.
            Ref<GameObject> handle(piece);
            Tweens::DelayedCall(kPieceLifetime, [handle] {
                if (GameObject* o = handle.Get()) o->scene().Destroy(o);
            });
        }
    }
}

void IceCube::ShatterAll(bool selfDestruct) {
    RefreshVisual(false, true);
    Shatter(_plateformCapacity, selfDestruct);
}

void IceCube::BreakOnFloors() {
    if (!Ice || !IceRenderer || _plateformCapacity <= 0 || !StackVisible()) return;
    Bounds floor;
    if (!IcePhysics::FirstOverlap(Ice->Position(), Ice->LossyScale() * 0.5f, Ice->Rotation(), FloorLayer,
                                  floor))
        return;
    const Bounds stack = IceRenderer->worldBounds();
    const float bottom = stack.min().y;
    const float height = stack.max().y - bottom;
    // A floor whose underside is not above the foot of the stack, such as one under the rider,
    // cuts nothing.
    if (!(floor.min().y > bottom) || !(height > 0.0f)) return;
    // With the foot at 0, a height of 2 and a floor top at 1.4, the ratio is 0.6: of 20 units 12
    // are kept and 8 break. A ratio of 1 or more leaves Shatter less than one unit, which it
    // ignores.
    const float ratio = (floor.max().y - kCeilingMargin - bottom) / height;
    const int kept = int(std::lround(ratio * float(_plateformCapacity)));
    Shatter(_plateformCapacity - kept, true);
}

void IceCube::ResetPos() {
    // Earlier tweens on this transform are dropped so that they do not compete with the return to
    // the parent's origin.
    Tweens::Kill(&transform());
    resetRotate_ = Tweens::LocalRotate(transform(), glm::vec3(0.0f), kChangeDuration);
    resetMove_ = Tweens::LocalMove(transform(), glm::vec3(0.0f), kChangeDuration);
}

}  // namespace vorlin
