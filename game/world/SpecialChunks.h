#pragma once
// The chunk kinds with behaviour of their own: ice floor, ice ramp, up-down floor, inversion
// spike and pass-through block.
#include <glm/glm.hpp>

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "game/world/Chunk.h"

namespace vorlin {

class Collider2D;
class GameObject;
class Mesh;
class MeshRenderer;
class Transform;

// A flat slab of ice across the whole chunk.
class IceFloorChunk : public Chunk {
public:
    void Start() override;
    Ref<GameObject> Ramp;
};

// Ten ice segments rising along a parabola; the rider jumps off its right end.
class IceRampChunk : public Chunk {
public:
    explicit IceRampChunk(float slopeFactor = 0.02f) : SlopeFactor(slopeFactor) {}
    void Start() override;
    // One segment from startPos to endPos (relative to the chunk), chained after prevRamp.
    GameObject* CreateRamp(const glm::vec3& startPos, const glm::vec3& endPos, GameObject* prevRamp);

    float SlopeFactor;
    std::vector<Ref<GameObject>> Ramps;
};

// Moves the whole chunk up and down by MoveAmount, one leg every MoveDuration seconds.
class UpDownFloorChunk : public Chunk {
public:
    UpDownFloorChunk(float moveAmount = 5.0f, float moveDuration = 5.0f)
        : MoveAmount(moveAmount), MoveDuration(moveDuration) {}
    void Start() override;
    void GoUp();
    void GoDown();
    void ChangeVerticalDirection(bool up);

    float MoveAmount;
    float MoveDuration;
    std::vector<Ref<GameObject>> Arrows;
    bool _goingDown = false;

private:
    void OnLegEnded(bool wasGoingUp);
};

// The spiked part turns over every InversionTiming seconds after a one-second warning.
class InversionSpikeChunk : public Chunk {
public:
    explicit InversionSpikeChunk(float inversionTiming = 5.0f) : InversionTiming(inversionTiming) {}
    void Start() override;
    void InversionTween(bool up);
    void ChangeVerticalDirection(bool up);
    void BlinkSprite();

    float InversionTiming;
    std::vector<Ref<GameObject>> InversionSprites;
    Ref<GameObject> InversionRoot;
    int FlipCount = 0;
};

// A see-through block that turns solid once the rider has passed through it; neighbours in a
// run turn solid together.
class PassThroughChunk : public Chunk {
public:
    enum class MeshShape { Full, Front, Middle, End };

    void OnTriggerExit2D(Collider2D& other) override;
    void InitMesh();
    void Activate();
    void Desactivate();
    MeshShape SelectedShape() const { return shape_; }

    Ref<GameObject> OpaqueBloc;
    Ref<GameObject> TransparentBloc;
    Ref<Component> Collider;  // the block's solid collider
    MeshRenderer* TransparentMesh = nullptr;
    std::shared_ptr<Mesh> FrontMesh, MiddleMesh, EndMesh, FullMesh;
    bool Appeared = false;
    Ref<PassThroughChunk> Prev;
    Ref<PassThroughChunk> Next;

private:
    MeshShape shape_ = MeshShape::Full;
};

// Whether the collider belongs to the player's rider (its object or an ancestor is tagged "Player").
bool IsPlayerRiderCollider(Collider2D& collider);
// Plays "Toggle" for a moving chunk when it is active, can be seen and a level is playing.
void PlayChunkToggle(Chunk& chunk);
// Whether the first mesh renderer of the object (itself or below) is seen by the main camera.
bool IsFirstMeshVisible(GameObject& object);

}  // namespace vorlin
