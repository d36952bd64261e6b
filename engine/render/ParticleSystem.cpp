/*
 * Simulates particles on the CPU and turns them into quads that face the camera. Update passes a
 * time step to Simulate, which advances the clock, emits by rate and bursts through EmitOne, then
 * ages, moves and compacts the live particles. EmitOne takes a start position and direction from
 * SampleShape and converts them to simulation space. PrepareForView must run before DrawMesh,
 * since it rebuilds the mesh for that view and sets the flag DrawMesh reads. Random values come
 * from one generator per system, so the order of draws decides what a seed produces.
 */
#include "engine/render/ParticleSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"

namespace vorlin {

namespace {

// Each system gets its own seed in creation order, so runs repeat exactly.
uint32_t NextSeed() {
    static uint32_t counter = 0x9E3779B9u;
    counter = counter * 1664525u + 1013904223u;
    // Zero is replaced because a xorshift generator that holds zero would return zero forever.
    return counter ? counter : 1u;
}

// A soft round dot: the look of the default particle.
std::shared_ptr<Texture> SoftDot() {
    constexpr int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (float(x) + 0.5f) / n * 2.0f - 1.0f, dy = (float(y) + 0.5f) / n * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            a = a * a * (3.0f - 2.0f * a);
            uint8_t* p = &px[size_t(y * n + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * 255.0f + 0.5f);
        }
    auto t = Texture::FromPixels(n, n, px, "particle");
    t->mipmaps = true;
    t->filterMode = FilterMode::Trilinear;
    return t;
}

}  // namespace

ParticleSystem::ParticleSystem() : mesh_("particles"), rng_(NextSeed()) {}
ParticleSystem::~ParticleSystem() = default;

float ParticleSystem::Random01() {
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1).
    return float(rng_ >> 8) * (1.0f / 16777216.0f);
}

float ParticleSystem::Range(const MinMaxFloat& v) {
    return v.min + (v.max - v.min) * Random01();
}

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    static thread_local std::vector<ParticleSystem*> systems;
    const size_t base = systems.size();  // re-entrant: callbacks may play other systems
    gameObject().GetComponentsInChildren<ParticleSystem>(systems, true);
    // Indexed rather than iterated, because a nested call can grow and reallocate the shared list;
    // it cuts the list back to its own base before returning, so this loop sees just its own
    // entries.
    for (size_t i = base; i < systems.size(); ++i) f(*systems[i]);
    systems.resize(base);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // A paused system is only resumed: clock, burst counts and emission remainder stay as they
        // were.
        if (s.paused_) {
            s.paused_ = false;
            return;
        }
        if (s.playing_) return;
        s.playing_ = true;
        s.time_ = 0.0;
        s.emitAccumulator_ = 0.0f;
        s.burstCyclesDone_.assign(s.emission.bursts.size(), 0);
    });
}

// By default living particles are kept and go on ageing in Simulate; the pause is lifted too, or
// they would stay frozen.
void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
        s.playing_ = false;
        s.paused_ = false;
        s.time_ = 0.0;
        if (behavior == StopBehavior::StopEmittingAndClear) s.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // An idle system without particles ignores the pause; otherwise the next Play would merely
        // lift the flag.
        if (s.playing_ || !s.particles_.empty()) s.paused_ = true;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::Draws() {
    return !Application::Instance().headless;
}

void ParticleSystem::Emit(int count) {
    if (!Draws()) return;
    // World-space particles take the object's transform once, at birth, and do not follow it
    // afterwards; local ones stay in object space and are transformed when drawn.
    const glm::mat4 toSim =
        main.simulationSpace == SimulationSpace::World ? transform().LocalToWorld() : glm::mat4(1.0f);
    for (int i = 0; i < count; ++i) EmitOne(toSim);
}

void ParticleSystem::Reserve(int count) {
    particles_.reserve(size_t(std::clamp(count, 0, std::max(main.maxParticles, 0))));
    burstCyclesDone_.reserve(emission.bursts.size());
}

void ParticleSystem::OnEnable() {
    // Its bursts are known by now: playing later counts their cycles without allocating.
    burstCyclesDone_.reserve(emission.bursts.size());
    if (main.playOnAwake) {
        // Both flags are cleared so that Play takes its full start path, with the clock at zero,
        // instead of resuming or returning early.
        playing_ = false;
        paused_ = false;
        Play(false);
    }
}

void ParticleSystem::Update() {
    Simulate(main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::SampleShape(glm::vec3& position, glm::vec3& direction) {
    auto randomUnit = [this] {
        const float z = Random01() * 2.0f - 1.0f;
        const float a = Random01() * 6.2831853f;
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return glm::vec3(r * std::cos(a), r * std::sin(a), z);
    };
    position = glm::vec3(0.0f);
    direction = randomUnit();
    const ShapeModule& s = shape;
    if (!s.enabled) return;
    switch (s.shapeType) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            if (s.shapeType == ParticleShape::Hemisphere && direction.z < 0.0f) direction.z = -direction.z;
            const float inner = std::clamp(1.0f - s.radiusThickness, 0.0f, 1.0f);
            const float u = Random01();
            // The cube root makes the density even through the volume, since volume grows with r
            // cubed. With radius 1, thickness 0.5 and u 0.5, inner is 0.5 and r is cbrt(0.125 +
            // 0.875 * 0.5), about 0.83.
            const float r = s.radius * std::cbrt(inner * inner * inner + (1.0f - inner * inner * inner) * u);
            position = direction * r;
            break;
        }
        case ParticleShape::Circle: {
            const float a = Random01() * 6.2831853f;
            direction = glm::vec3(std::cos(a), std::sin(a), 0.0f);
            const float inner = std::clamp(1.0f - s.radiusThickness, 0.0f, 1.0f);
            const float r = s.radius * std::sqrt(inner * inner + (1.0f - inner * inner) * Random01());
            position = direction * r;
            break;
        }
        case ParticleShape::Box:
            position = (glm::vec3(Random01(), Random01(), Random01()) - 0.5f) * s.boxSize;
            direction = glm::vec3(0, 0, 1);
            break;
        case ParticleShape::Mesh: {
            const Mesh* m = s.mesh.get();
            if (!m || m->vertexCount() == 0) break;
            // The area table is rebuilt when the mesh or its version changes, so vertices edited
            // in place need MarkChanged.
            if (m != areasMesh_ || m->version() != areasMeshVersion_) {
                triangleAreas_.clear();
                float sum = 0.0f;
                const auto& v = m->vertices();
                for (int sm = 0; sm < m->subMeshCount(); ++sm) {
                    const auto& t = m->triangles(sm);
                    for (size_t i = 0; i + 2 < t.size(); i += 3) {
                        float area = 0.0f;
                        if (t[i] < v.size() && t[i + 1] < v.size() && t[i + 2] < v.size())
                            area =
                                glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]])) * 0.5f;
                        sum += area;
                        // Running total over all sub-meshes. A triangle with an out-of-range index
                        // adds no area but still takes an entry, so entry and triangle numbers
                        // stay equal.
                        triangleAreas_.push_back(sum);
                    }
                }
                areasMesh_ = m;
                areasMeshVersion_ = m->version();
            }
            if (triangleAreas_.empty() || triangleAreas_.back() <= 0.0f) {
                position = m->vertices()[size_t(Random01() * float(m->vertexCount() - 1) + 0.5f)];
                break;
            }
            // A triangle chosen by area, then a uniform point inside it.
            const float pick = Random01() * triangleAreas_.back();
            // Finds the first total that reaches pick. Areas 1 and 3 give totals 1 and 4, so a
            // pick of 2.5 selects the second triangle.
            size_t tri = size_t(std::lower_bound(triangleAreas_.begin(), triangleAreas_.end(), pick) -
                                triangleAreas_.begin());
            tri = std::min(tri, triangleAreas_.size() - 1);
            size_t index = tri * 3;
            int sm = 0;
            // Turns the overall triangle number into a sub-mesh and an index in it, skipping
            // incomplete trailing triples as the table does. With sub-meshes of 12 and 6 indices,
            // triangle 5 gives 15, then 3 in sub-mesh 1.
            while (sm < m->subMeshCount() && index >= m->triangles(sm).size() / 3 * 3) {
                index -= m->triangles(sm).size() / 3 * 3;
                ++sm;
            }
            const auto& t = m->triangles(sm);
            const auto& v = m->vertices();
            const glm::vec3 a = v[t[index]], b = v[t[index + 1]], c = v[t[index + 2]];
            float r1 = Random01(), r2 = Random01();
            // Points in the far half of the parallelogram are folded back into the triangle: 0.8
            // and 0.6 become 0.2 and 0.4, still evenly spread.
            if (r1 + r2 > 1.0f) {
                r1 = 1.0f - r1;
                r2 = 1.0f - r2;
            }
            position = a + (b - a) * r1 + (c - a) * r2;
            const glm::vec3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            if (len > 1e-9f) direction = n / len;
            break;
        }
    }
    if (s.randomDirectionAmount > 0.0f) {
        const glm::vec3 mixed =
            glm::mix(direction, randomUnit(), std::clamp(s.randomDirectionAmount, 0.0f, 1.0f));
        const float len = glm::length(mixed);
        if (len > 1e-6f) direction = mixed / len;
    }
    // Scale first, then rotation, then offset; w = 0 keeps the offset out of the direction.
    const glm::mat4 shapeMatrix = glm::translate(glm::mat4(1.0f), s.position) *
                                  glm::mat4_cast(EulerDegrees(s.rotation)) *
                                  glm::scale(glm::mat4(1.0f), s.scale);
    position = glm::vec3(shapeMatrix * glm::vec4(position, 1.0f));
    const glm::vec3 d = glm::vec3(shapeMatrix * glm::vec4(direction, 0.0f));
    if (glm::dot(d, d) > 1e-12f) direction = glm::normalize(d);
}

void ParticleSystem::EmitOne(const glm::mat4& toSimulation) {
    if (int(particles_.size()) >= main.maxParticles) return;
    // Grows in large steps, never past the limit: a burst or a steady stream settles after one
    // or two allocations instead of one per doubling.
    if (particles_.size() == particles_.capacity())
        particles_.reserve(size_t(std::min(main.maxParticles, std::max(64, int(particles_.capacity()) * 2))));
    glm::vec3 pos, dir;
    SampleShape(pos, dir);
    Particle p;
    p.position = glm::vec3(toSimulation * glm::vec4(pos, 1.0f));
    glm::vec3 d = glm::vec3(toSimulation * glm::vec4(dir, 0.0f));
    // Normalised again so that the object's scale does not change the start speed.
    if (glm::dot(d, d) > 1e-12f) d = glm::normalize(d);
    p.velocity = d * Range(main.startSpeed);
    const float duration = std::max(main.duration, 1e-3f);
    // Position within the current cycle, from 0 to 1: time 4, delay 1 and duration 5 give 0.6. The
    // max covers Emit calls made during the delay.
    const float systemT =
        float(std::fmod(std::max(time_ - double(main.startDelay), 0.0), double(duration))) / duration;
    switch (main.startColor.mode) {
        case MinMaxGradient::Mode::Gradient:
            p.startColor = main.startColor.Evaluate(systemT);
            break;
        case MinMaxGradient::Mode::TwoGradients:
            p.startColor = main.startColor.Evaluate(systemT, Random01());
            break;
        default:
            p.startColor = main.startColor.Evaluate(Random01());
            break;
    }
    p.startSize = Range(main.startSize);
    p.rotation = glm::radians(Range(main.startRotation));
    // The floor keeps the age / lifetime division in PrepareForView away from zero.
    p.lifetime = std::max(Range(main.startLifetime), 1e-3f);
    p.age = 0.0f;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0.0f || (!playing_ && particles_.empty())) return;
    if (playing_) {
        // A run that draws nothing keeps the system's clock (play time, loops, bursts due, the
        // stop) and makes no particles.
        const bool draws = Draws();
        const glm::mat4 toSim = draws && main.simulationSpace == SimulationSpace::World
                                    ? transform().LocalToWorld()
                                    : glm::mat4(1.0f);
        const double before = time_ - main.startDelay;
        time_ += dt;
        const double now = time_ - main.startDelay;
        const double duration = std::max(double(main.duration), 1e-3);
        if (now > 0.0 && emission.enabled) {
            const double from = std::max(before, 0.0);
            emitAccumulator_ += float((now - from) * std::max(emission.rateOverTime, 0.0f));
            // The fraction carries over to later steps: at 10 per second and steps of 0.016, each
            // adds 0.16, so the seventh reaches 1.12, emits one particle and leaves 0.12.
            int n = int(emitAccumulator_);
            emitAccumulator_ -= float(n);
            if (draws)
                while (n-- > 0) EmitOne(toSim);
            if (burstCyclesDone_.size() != emission.bursts.size())
                burstCyclesDone_.assign(emission.bursts.size(), 0);
            // Capped so that a step running past the end does not fire bursts placed after the
            // duration.
            const double local = std::min(now, duration);
            for (size_t b = 0; b < emission.bursts.size(); ++b) {
                const Burst& burst = emission.bursts[b];
                // Catches up on cycles that came due in a long step. Time 1, interval 0.5 and 3
                // cycles fire at 1, 1.5 and 2.
                while (burstCyclesDone_[b] < std::max(burst.cycles, 1) &&
                       burst.time + burstCyclesDone_[b] * std::max(burst.interval, 0.0f) <= local) {
                    // Counted before the probability test, so a cycle that fails its chance is not
                    // tried again.
                    ++burstCyclesDone_[b];
                    if (draws && Random01() <= burst.probability)
                        for (int i = 0; i < burst.count; ++i) EmitOne(toSim);
                }
            }
        }
        if (now >= duration) {
            if (main.loop) {
                // Keeps the overshoot, so the rhythm does not drift, and does not repeat the
                // delay: with delay 1 and duration 5, 6.02 becomes 1.02, which is 0.02 into the
                // next cycle.
                time_ -= duration;
                burstCyclesDone_.assign(emission.bursts.size(), 0);
            } else {
                playing_ = false;
            }
        }
    }
    // Runs in the same step as emission, so new particles are already aged and moved by the full
    // dt.
    if (particles_.empty()) return;
    glm::vec3 gravity(0.0f, -9.81f * main.gravityModifier, 0.0f);
    // Undoes the object's rotation, so that local particles still fall along the world's down
    // axis.
    if (main.simulationSpace == SimulationSpace::Local)
        gravity = glm::inverse(transform().Rotation()) * gravity;
    // Fraction of speed kept: drag 0.5 over 0.02 seconds keeps 0.99. Without the clamp a large
    // drag would reverse the motion.
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    size_t alive = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        // Survivors move forward over the expired ones in their original order; alive never passes
        // i, so nothing unread is overwritten.
        particles_[alive++] = p;
    }
    particles_.resize(alive);
}

Bounds ParticleSystem::worldBounds() {
    const glm::vec3 origin = transform().Position();
    if (particles_.empty()) return Bounds{origin, glm::vec3(0.0f)};
    glm::vec3 mn = particles_[0].position, mx = mn;
    float size = 0.0f;
    for (const Particle& p : particles_) {
        mn = glm::min(mn, p.position);
        mx = glm::max(mx, p.position);
        size = std::max(size, p.startSize);
    }
    Bounds b;
    b.SetMinMax(mn, mx);
    b.extents += glm::vec3(size * 0.5f);
    return main.simulationSpace == SimulationSpace::Local ? b.Transformed(transform().LocalToWorld()) : b;
}

// Identity, because PrepareForView already writes world positions.
glm::mat4 ParticleSystem::DrawMatrix() const {
    return glm::mat4(1.0f);
}

void ParticleSystem::PrepareForView(const RenderView& view) {
    auto& pos = mesh_.MutableVertices();
    auto& col = mesh_.MutableColors();
    auto& uv = mesh_.MutableUVs();
    auto& idx = mesh_.MutableTriangles(0);
    pos.clear();
    col.clear();
    uv.clear();
    idx.clear();
    empty_ = particles_.empty();
    if (empty_) return;
    const bool local = main.simulationSpace == SimulationSpace::Local;
    const glm::mat4 toWorld = local ? transform().LocalToWorld() : glm::mat4(1.0f);
    for (const Particle& p : particles_) {
        const float life = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        float size = p.startSize;
        if (sizeOverLifetime.enabled)
            size *= sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * life;
        Color c = p.startColor;
        if (colorOverLifetime.enabled) c = c * colorOverLifetime.color.Evaluate(life);
        const glm::vec3 center = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
        const float h = size * 0.5f;
        const float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        // View axes turned by the particle's rotation and scaled to half its size; at 90 degrees r
        // points along view.up and u against view.right.
        const glm::vec3 r = (view.right * cs + view.up * sn) * h;
        const glm::vec3 u = (view.up * cs - view.right * sn) * h;
        const uint32_t base = uint32_t(pos.size());
        pos.push_back(center - r - u);
        pos.push_back(center - r + u);
        pos.push_back(center + r + u);
        pos.push_back(center + r - u);
        uv.push_back({0, 0});
        uv.push_back({0, 1});
        uv.push_back({1, 1});
        uv.push_back({1, 0});
        for (int k = 0; k < 4; ++k) col.push_back(c);
        // Two triangles sharing the diagonal from corner 0 to corner 2; the second particle has
        // base 4 and gets 4, 5, 6 and 4, 6, 7.
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) idx.push_back(base + k);
    }
    mesh_.MutableNormals().clear();
    // The mutable accessors record nothing, so without this call the GPU copy would stay old.
    mesh_.MarkChanged(kChannelAll);
}

Mesh* ParticleSystem::DrawMesh() {
    return empty_ ? nullptr : &mesh_;
}

const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial() const {
    // Built on the first call and shared by every system that uses the default, so editing it
    // changes them all.
    static const std::shared_ptr<Material> m = [] {
        auto mat = Material::Create("Particles", "Default-Particle");
        mat->SetMainTexture(SoftDot());
        return mat;
    }();
    return m;
}

}  // namespace vorlin
