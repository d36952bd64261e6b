#pragma once
// One straight segment of ice: a drawn stroke's piece, an ice platform of a chunk, or a preview
// in the shop. Its object sits at the world origin, so mesh and collider are in world units.
// Segments of one stroke are chained so that joints, normals and the texture run on smoothly.
#include <array>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"

namespace vorlin {

class Mesh;
class MeshRenderer;
class PolygonCollider2D;
class RampPool;
class RampSprinkle;
struct RampSkin;

class Ramp : public Component {
public:
    Ramp();
    ~Ramp() override;

    // The depth offset of the z- side for the stroke being drawn (changes with every stroke so
    // that overlapping strokes do not fight in the depth buffer).
    static inline float ZOffset = 0.0f;

    std::shared_ptr<RampSkin> Skin;
    vorlin::MeshRenderer* MeshRenderer = nullptr;  // on the child "VisualRoot"
    PolygonCollider2D* Collider = nullptr;         // on the ramp object, layer "Ramp"
    bool OverrideWidth = false;
    float OverridedWidth = 5.0f;
    float ThicknessScale = 1.0f;
    glm::vec3 StartPos{0.0f};
    glm::vec3 EndPos{0.0f};
    float UVStart = 0.0f;
    Ref<Ramp> PreviousRamp;
    Ref<Ramp> NextRamp;
    bool IsBoostRamp = false;
    float _growth = 0.0f;
    bool Destroyed = false;
    bool Unbreakable = false;

    // Makes the segment's parts (a segment from the pool keeps the ones it has) and its first shape.
    void Init(std::shared_ptr<RampSkin> skin, int rampLineIndex, bool isBoost, bool overrideWidth, bool grow,
              bool unbreakable, bool overrideThickness);
    // Rebuilds mesh and collider from the end points (nothing for a segment too short to see).
    void Refresh();
    // Widens the segment from nothing over 0.2 s of real time.
    void Grow();
    // A drawn segment's colour on real time: from `start` to `complete` over 1 s, under a white
    // flash that fades over 0.7 s.
    void PlayDrawnFade(const Color& start, const Color& complete);
    void SetSkin(std::shared_ptr<RampSkin> skin);
    // Goes at the end of the frame, or, for a drawn segment, back to its pool at once.
    void Destroy();
    // Breaks this segment (bursts into particles); unbreakable platforms ignore it.
    void Explode();
    // Breaks this segment and, one every 0.1 s of real time, its neighbours outwards.
    void ChainExplode();

    float UVEnd() const;
    bool IsGoingBackward() const { return StartPos.x > EndPos.x; }
    // Signed degrees, counter-clockwise positive, from the travel direction (-x going backward,
    // +x otherwise) to the segment's direction.
    float Angle() const;
    // The full width along z (the override, or the drawing's width).
    float Width() const;
    float Thickness() const;
    // Whether a rebuild has given the collider its shape yet.
    bool HasCollisionShape() const { return hasShape_; }
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

    // The renderer's own values ("_Color", "_AddColor", "_isBoost"), over the skin's material.
    static int ColorProperty();
    static int AddColorProperty();
    static int IsBoostProperty();
    void SetRendererColor(int propertyId, const Color& color);
    void SetRendererFloat(int propertyId, float value);
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }

    void OnDestroy() override;

    // ---- decorations of the skin (RampSprinkles.cpp)
    // Scatters the skin's decorations along this finished segment.
    void SpawnSprinkles();
    // Drops the decorations whose x lies in (riderX - radius, riderX).
    void RefreshSprinkles(float riderX, float radius);
    // Drops every decoration (the segment breaks), or gives them back at once (it goes away).
    void DropSprinkles();
    void ReleaseSprinkles();
    static constexpr int kMaxSprinkles = 40;
    std::array<RampSprinkle*, kMaxSprinkles> _sprinkles{};
    int _sprinkleCount = 0;

private:
    friend class RampPool;
    void AddSprinkle(const glm::vec3& position, float zAngle, bool backSide);
    // The child "VisualRoot" with its renderer, the collider and the mesh, where missing.
    void MakeParts();
    // For a hidden segment of the pool: gives every array and property a drawn segment uses its
    // size, so that drawing with it later allocates nothing.
    void PrimeForPool();
    // Back to a fresh segment's values, keeping the parts (renderer, collider, mesh, properties).
    void ResetForPool();
    Ref<RampPool> pool_;
    bool inPool_ = false;
    Color fadeFrom_ = Color::White();
    Color fadeTo_ = Color::White();
    std::shared_ptr<Mesh> mesh_;
    MaterialPropertyBlock block_;
    glm::vec4 links_{-1.0f};
    Tween growTween_;
    bool hasShape_ = false;
};

}  // namespace vorlin
