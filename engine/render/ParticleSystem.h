#pragma once
// CPU particles drawn as camera-facing quads.
//
// A system plays for main.duration seconds (then starts over when looping), emitting
// emission.rateOverTime particles a second plus its bursts, from its shape (a point, a sphere,
// or the triangles of a mesh). Each particle gets a start lifetime, speed, size and colour
// (picked from main.startColor), falls with main.gravityModifier x 9.81 and may change colour
// and size over its life. Simulation runs in the object's Update on game time, or on real time
// with main.useUnscaledTime. Random values come from the system's own generator, never from the
// game's global one, so effects cannot change how a level plays. Headless runs draw nothing: there
// a system keeps its clock (isPlaying ends when it would in a window) but makes no particles.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Gradient.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace vorlin {

// A constant or a random value between two constants.
struct MinMaxFloat {
    float min = 0.0f;
    float max = 0.0f;
    MinMaxFloat() = default;
    MinMaxFloat(float v) : min(v), max(v) {}  // NOLINT: implicit on purpose
    MinMaxFloat(float a, float b) : min(a), max(b) {}
};

enum class SimulationSpace { Local, World };
enum class ParticleShape { Point, Sphere, Hemisphere, Circle, Box, Mesh };
enum class StopBehavior { StopEmitting, StopEmittingAndClear };

class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        float startDelay = 0.0f;
        MinMaxFloat startLifetime{5.0f};
        MinMaxFloat startSpeed{5.0f};
        MinMaxFloat startSize{1.0f};
        MinMaxFloat startRotation{0.0f};  // degrees, around the view axis
        MinMaxGradient startColor{Color::White()};
        float gravityModifier = 0.0f;
        SimulationSpace simulationSpace = SimulationSpace::Local;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;
    } main;

    struct Burst {
        float time = 0.0f;
        int count = 30;
        int cycles = 1;
        float interval = 0.01f;
        float probability = 1.0f;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        std::vector<Burst> bursts;
    } emission;

    struct ShapeModule {
        bool enabled = true;
        ParticleShape shapeType = ParticleShape::Sphere;
        float radius = 1.0f;
        float radiusThickness = 1.0f;  // 1 fills the volume, 0 emits from the surface only
        glm::vec3 boxSize{1.0f};
        std::shared_ptr<Mesh> mesh;  // for Mesh: particles start on its triangles
        glm::vec3 position{0.0f};
        glm::vec3 rotation{0.0f};  // degrees
        glm::vec3 scale{1.0f};
        float randomDirectionAmount = 0.0f;
    } shape;

    struct ColorOverLifetimeModule {
        bool enabled = false;
        Gradient color;
    } colorOverLifetime;

    struct SizeOverLifetimeModule {
        bool enabled = false;
        float start = 1.0f;  // size multiplier at birth and at death, linear in between
        float end = 0.0f;
    } sizeOverLifetime;

    float drag = 0.0f;  // speed lost per second, as a fraction

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits count particles now (also while stopped).
    void Emit(int count);
    // Makes room for count particles (at most maxParticles) and for the bursts, so that a system
    // made ahead of time plays without allocating.
    void Reserve(int count);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && !paused_ && emission.enabled; }
    // Not playing and no particle left.
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return float(time_); }
    void SetRandomSeed(uint32_t seed) { rng_ = seed ? seed : 1u; }

    struct Particle {
        glm::vec3 position;  // in the simulation space
        glm::vec3 velocity;
        Color startColor;
        float startSize;
        float rotation;
        float lifetime;
        float age;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the simulation by dt seconds (Update calls it with the frame's delta).
    void Simulate(float dt);

    void OnEnable() override;
    void Update() override;
    Bounds worldBounds() override;
    void PrepareForView(const RenderView& view) override;
    Mesh* DrawMesh() override;
    glm::mat4 DrawMatrix() const override;
    const std::shared_ptr<Material>& DefaultMaterial() const override;

private:
    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    static bool Draws();
    void EmitOne(const glm::mat4& toSimulation);
    void SampleShape(glm::vec3& position, glm::vec3& direction);
    float Random01();
    float Range(const MinMaxFloat& v);

    std::vector<Particle> particles_;
    std::vector<float> triangleAreas_;  // cumulative, for mesh shapes
    uint64_t areasMeshVersion_ = 0;
    const Mesh* areasMesh_ = nullptr;
    Mesh mesh_;
    double time_ = 0.0;
    float emitAccumulator_ = 0.0f;
    std::vector<int> burstCyclesDone_;
    bool playing_ = false;
    bool paused_ = false;
    bool empty_ = true;
    uint32_t rng_;
};

}  // namespace vorlin
