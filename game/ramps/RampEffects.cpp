/*
 * Builds the looks of the drawing's effects in code, with the ring's texture computed pixel by
 * pixel. Each public function keeps its template in a static local, made on the first call and
 * returned by reference from then on, so callers share one instance. A template gets a setup
 * lambda that adds one component to the root object and sets its values. The end line marker also
 * draws on the ring sprite, which is cached in the same way.
 */
#include "game/ramps/RampEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"

namespace vorlin {
namespace RampEffects {

namespace {

// A soft glowing ring: bright at its middle radius, fading inwards and outwards.
std::shared_ptr<Sprite> RingSprite() {
    // The lambda is called on the spot, so the pixel loops run once and later calls return the
    // same sprite.
    static std::shared_ptr<Sprite> sprite = [] {
        constexpr int kSize = 128;
        std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Samples at pixel centres and maps them to -1..1: column 0 gives about -0.992 and
                // column 127 about 0.992, which keeps the ring symmetric.
                const float dx = (float(x) + 0.5f) / kSize * 2.0f - 1.0f;
                const float dy = (float(y) + 0.5f) / kSize * 2.0f - 1.0f;
                const float r = std::sqrt(dx * dx + dy * dy);
                // Peaks at radius 0.7 and drops to about 0.37 at 0.58 and 0.82. By radius 1 it is
                // near 0.002, so the ring shows no cut at the edge of the square.
                const float ring = std::exp(-std::pow((r - 0.7f) / 0.12f, 2.0f));
                const float glow = std::max(0.0f, 1.0f - r) * 0.25f;
                // At radius 0.7 the sum is 1 + 0.075; unclamped, that would round to 274 and wrap
                // around in the byte below.
                const float a = std::clamp(ring + glow, 0.0f, 1.0f);
                uint8_t* p = &rgba[(size_t(y) * kSize + size_t(x)) * 4];
                // Colour stays white and the shape is in alpha alone, which leaves the tint to the
                // renderer.
                p[0] = 255;
                p[1] = 255;
                p[2] = 255;
                p[3] = uint8_t(std::lround(a * 255.0f));
            }
        }
        auto texture = Texture::FromPixels(kSize, kSize, rgba, "end line ring");
        // One world unit wide; the marker scales it up.
        auto s = Sprite::Create(texture, {}, {0.5f, 0.5f}, float(kSize));
        s->name = "EndLineRing";
        return s;
    }();
    return sprite;
}

}  // namespace

const Template& FingerTrail() {
    static const Template tpl("FingerTrail", [](GameObject& root) {
        auto* trail = root.AddComponent<TrailRenderer>();
        trail->time = 0.35f;
        trail->startWidth = 0.45f;
        trail->endWidth = 0.0f;
        trail->startColor = Color(0.92f, 0.99f, 1.0f, 0.95f);
        trail->endColor = Color(0.55f, 0.85f, 1.0f, 0.0f);
        trail->minVertexDistance = 0.04f;
        // Keeps the trail's 0.35 s independent of the game's time scale.
        trail->unscaledTime = true;
        trail->emitting = true;
    });
    return tpl;
}

const Template& RampBurst() {
    static const Template tpl("FX_Plateform", [](GameObject& root) {
        auto* ps = root.AddComponent<ParticleSystem>();
        // Emission ends after 0.2 s and a particle lives 1.1 s at most, so a burst is over within
        // about 1.3 s.
        ps->main.duration = 0.2f;
        ps->main.loop = false;
        ps->main.startLifetime = MinMaxFloat(0.5f, 1.1f);
        ps->main.startSpeed = MinMaxFloat(1.0f, 4.0f);
        ps->main.startSize = MinMaxFloat(0.08f, 0.24f);
        ps->main.startRotation = MinMaxFloat(0.0f, 360.0f);
        ps->main.gravityModifier = 0.6f;
        ps->main.simulationSpace = SimulationSpace::World;
        // Waits for an explicit play, so the mesh it emits from can be set first.
        ps->main.playOnAwake = false;
        ps->main.maxParticles = 200;
        // With no steady rate, the burst list below is the only source of particles.
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {ParticleSystem::Burst{0.0f, 45, 1, 0.01f, 1.0f}};
        ps->shape.shapeType = ParticleShape::Mesh;
        ps->shape.randomDirectionAmount = 0.6f;
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.start = 1.0f;
        ps->sizeOverLifetime.end = 0.0f;
        ps->drag = 0.8f;
    });
    return tpl;
}

const Template& EndLineMarker() {
    static const Template tpl("BlurryDonut", [](GameObject& root) {
        auto* sprite = root.AddComponent<SpriteRenderer>();
        sprite->sprite = RingSprite();
        sprite->color = Color(0.8f, 0.96f, 1.0f, 0.65f);
    });
    return tpl;
}

}  // namespace RampEffects
}  // namespace vorlin
