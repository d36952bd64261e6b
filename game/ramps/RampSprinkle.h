#pragma once
// Decorations of ramp skins: crystals, grass, flowers and musical notes that pop up along each
// finished segment and fall away (or, for notes, rise and fade) as the rider passes. They come
// from a pool made once, so riding with them allocates nothing; a full pool skips decorations.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/tween/Tween.h"
#include "game/ramps/RampSkin.h"

namespace vorlin {

class MeshRenderer;
class Ramp;
class Scene;

class RampSprinkle : public Component {
public:
    void OnDestroy() override;

    // Grows in (notes stay hidden until dropped).
    void Show();
    // Falls away and returns to the pool by itself (notes rise and fade first): true. Grass and
    // flowers stay where they grew: false.
    bool Drop();
    // Back to the pool at once.
    void Release();
    bool InUse() const { return inUse_; }

    SprinkleKind Kind = SprinkleKind::Crystal;
    glm::vec3 SpawnOffset{0.0f};
    float ZRange = 0.2f;
    bool UseRampRotation = false;
    int amount = 5;
    float YDistance = 0.6f;
    std::vector<MeshRenderer*> Tinted;  // renderers that take the decoration's colour

private:
    friend class SprinklePool;
    friend class Ramp;
    void SetColor(const Color& c);
    void SetAlpha(float a);
    bool inUse_ = false;
    bool shown_ = false;
    Color color_ = Color::White();
    MaterialPropertyBlock block_;
    Tween show_, drop_, fade_, delay_;
};

// The decorations of every kind, made once and reused.
class SprinklePool : public Component {
public:
    static inline SprinklePool* Instance = nullptr;
    static constexpr int kPerKind = 96;

    void Awake() override;
    void OnDestroy() override;

    // A free decoration of that kind, or null when all are in use.
    RampSprinkle* Take(SprinkleKind kind);
    void Give(RampSprinkle& s);
    int InUse() const;
    Rng& rng() { return rng_; }

private:
    std::array<std::vector<RampSprinkle*>, 4> free_;
    std::vector<RampSprinkle*> all_;
    Rng rng_{0x5a1c};
};

SprinklePool& EnsureSprinklePool(Scene& scene);

}  // namespace vorlin
