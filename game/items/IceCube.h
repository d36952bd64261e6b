#pragma once
// The ice bucket the rider carries: a stack whose height shows how many units of ice are left for
// drawing. Collected cubes and the ice item add units, every drawn segment takes one, a ceiling
// breaks off what rises into it, and at death or the finish the stack shatters or empties.
#include <array>
#include <cstdint>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"

namespace vorlin {

class GameObject;
struct RiderHooks;
class Material;
class MeshRenderer;
class Template;
class Transform;

class IceCube : public Component {
public:
    // The bucket of the current rider (one at a time).
    static inline IceCube* Instance = nullptr;

    IceCube();
    ~IceCube() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void Init(float plateformStartCapacity, float duration);
    // A collected cube: CollectibleValue units, more for a bonus cube.
    void IncreaseCapacity(bool bonus);
    // A revive's refill: whole units, no effect.
    void IncreaseCapacity(float amount);
    void IncreaseCapacityByItem();
    void ConsumePlatform();
    void EmptyBarAnim(float finishAnimDuration);
    void RefreshVisual(bool isBoost, bool force);
    void Shatter(int nbToShatter, bool selfDestruct);
    void ShatterAll(bool selfDestruct);
    void ResetPos();
    int PlateformCapacity() const { return _plateformCapacity; }

    void UpdateStackSize(float duration, bool consume);
    void ConsumePlatformEffect(float delay);
    void IncreasePlatformEffect();

    // ---- parts and settings (the rider template sets them)
    uint32_t FloorLayer = 1u << 1;  // physics layers whose colliders break the stack ("Floor")
    Transform* MaxIceCubePos = nullptr;
    Transform* Ice = nullptr;
    MeshRenderer* IceRenderer = nullptr;
    const Template* IcePieceTemplate = nullptr;
    // Pieces of broken ice alive at once, over every bucket; a new piece past it takes the place
    // of the oldest, so many breaks in a row never pile up rigid bodies.
    static constexpr int kMaxLivePieces = 32;
    const Template* AddIceFX = nullptr;
    Color BoostIceColor{1.0f, 0.65f, 0.25f, 1.0f};
    float PlatformHeight = 0.007f;
    Transform* IceRoot = nullptr;
    Transform* IceComsuptionFXRoot = nullptr;
    Transform* IceComsuptionFX = nullptr;
    int CollectibleValue = 5;
    float MegaCollectibleMultiplier = 1.5f;
    int ItemValue = 80;

    // ---- state
    int _plateformCapacity = 0;
    Material* _fxMat = nullptr;
    bool isInBoost = false;
    Sequence barSequence;
    bool _completed = false;

    // Pieces spawned by the last Shatter (tests and the dump read them).
    int LastShatterPieces() const { return lastShatterPieces_; }
    // Consumption flashes started so far.
    int ConsumptionFlashes() const { return consumptionFlashes_; }
    bool StackVisible() const;
    float StackHeight() const;

private:
    float PlayerScale() const;
    Color SkinColor() const;
    void SetStackColor(const Color& c);
    void BreakOnFloors();

    GameObject* MakeAddIceSparkle();
    // The sparkles of added ice take turns, made with the bucket.
    std::array<Ref<GameObject>, 4> addIceSparkles_;
    int nextAddIceSparkle_ = 0;
    Tween fxFade_;
    Tween stackColorTween_;
    Sequence fxScale_;
    Tween resetMove_, resetRotate_;
    int lastShatterPieces_ = 0;
    int consumptionFlashes_ = 0;
};

// Builds a bucket with its stack, flash and effects under `parent` (the rider's carrying point).
IceCube* BuildIceBucket(GameObject& parent);
// Wires the rider's bucket calls (init, refill, shatter, capacity) to the bucket's operations.
void WireIceBucket(RiderHooks& rider);

}  // namespace vorlin
