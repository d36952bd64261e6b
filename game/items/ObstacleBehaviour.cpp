/*
 * Gives placed obstacles their moving parts and restarts them. The kind of a placed obstacle
 * decides between the spike ball and the pendulum, and the attach step then looks up named child
 * objects and the obstacle's spec to fill the new component. An obstacle that already has the
 * component is left alone, so attaching may be repeated. The built-in particle effect for spike
 * hits is also made here.
 */
#include "game/items/ObstacleBehaviour.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/content/WorldContentData.h"
#include "game/items/BalancingBoulder.h"
#include "game/items/MovingSpikeBall.h"
#include "game/world/ObstacleTemplate.h"

namespace vorlin {
namespace {

// Finds the spec by the name of the template the obstacle was made from; the first match wins.
// Null means no content, no template or no match, and callers then keep the component's default
// for CanVorlin.
const ObstacleSpec* SpecOf(const GameObject& obstacle) {
    const WorldContent* content = CurrentWorldContent();
    const Template* tpl = obstacle.SourceTemplate();
    if (!content || !tpl) return nullptr;
    for (const ObstacleSpec& s : content->obstacleSpecs)
        if (s.name == tpl->Name()) return &s;
    return nullptr;
}

// The ball's own copies of its body and spike materials, so that icing one leaves the others.
void TakeOwnMaterials(GameObject& obstacle, MovingSpikeBall& ball) {
    Transform* head = obstacle.transform().Find("Head");
    MeshRenderer* r = head ? head->gameObject().GetComponent<MeshRenderer>() : nullptr;
    if (!r) return;
    // Taking each entry by reference puts the copy back in the renderer's own list, so the ball
    // and the renderer share the same new material and colour changes show.
    for (auto& m : r->sharedMaterials)
        if (m) m = Material::Copy(*m);
    if (!r->sharedMaterials.empty()) {
        ball.Cylinder = r->sharedMaterials[0];
        // The base colour comes from the material in use, so a thaw returns to the look the
        // obstacle had and not to the header's default.
        ball.CylinderBaseColor = ball.Cylinder->color();
    }
    // Slot 0 is the body and every later slot is a spike material, so the order of the renderer's
    // list matters.
    for (size_t i = 1; i < r->sharedMaterials.size(); ++i) ball.Spikes.push_back(r->sharedMaterials[i]);
    if (!ball.Spikes.empty()) ball.SpikeBaseColor = ball.Spikes.front()->color();
}

void AttachSpikeBall(GameObject& obstacle) {
    // Without this test a repeated call would add a second component, and two sets of tweens would
    // move one object.
    if (obstacle.GetComponent<MovingSpikeBall>()) return;
    auto* ball = obstacle.AddComponent<MovingSpikeBall>();
    if (const ObstacleSpec* spec = SpecOf(obstacle)) ball->CanVorlin = spec->canVorlin;
    if (Transform* dir = obstacle.transform().Find("Direction")) {
        ball->Direction = &dir->gameObject();
        // The sign's arrow is drawn pointing up; the ball's arrow points left at angle 0.
        if (Transform* sign = dir->Find("Sign")) {
            // A quarter turn anticlockwise takes an arrow drawn upwards to the left, which matches
            // the angle of 0 that PointArrow uses for left.
            sign->SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
            ball->Arrow = sign->gameObject().GetComponent<SpriteRenderer>();
            if (ball->Arrow) ball->ArrowBaseColor = ball->Arrow->color;
        }
    }
    TakeOwnMaterials(obstacle, *ball);
}

void AttachPendulum(GameObject& obstacle) {
    if (obstacle.GetComponent<BalancingBoulder>()) return;
    auto* pendulum = obstacle.AddComponent<BalancingBoulder>();
    pendulum->AxeRoot = obstacle.transform().Find("AxeRoot");
    pendulum->SphereOrigin = obstacle.transform().Find("AxeRoot/SphereOrigin");
    if (const ObstacleSpec* spec = SpecOf(obstacle)) pendulum->CanVorlin = spec->canVorlin;
}

}  // namespace

void AttachObstacleBehaviour(GameObject& obstacle) {
    const PlacedObstacle* placed = obstacle.GetComponent<PlacedObstacle>();
    if (!placed) return;
    // Both ball kinds share one component; with neither axis flag set the ball stands still but
    // can still be iced. Both pendulum kinds share the other.
    switch (placed->Kind) {
        case ObstacleKind::MovingSpikeBall:
        case ObstacleKind::SpikeBall:
            AttachSpikeBall(obstacle);
            break;
        case ObstacleKind::BalancingBoulder:
        case ObstacleKind::BalancingSpikes:
            AttachPendulum(obstacle);
            break;
    }
}

// Each behaviour is looked up separately, so an obstacle with neither is left unchanged.
void RestartObstacle(GameObject& obstacle) {
    if (auto* pendulum = obstacle.GetComponent<BalancingBoulder>()) pendulum->RestartMovement();
    if (auto* ball = obstacle.GetComponent<MovingSpikeBall>()) ball->UnVorlin();
}

// The template is built once on first use and lives until the program ends, so its address may be
// kept.
const Template& SpikeHitEffectTemplate() {
    static const Template tpl("FX_Spike", [](GameObject& root) {
        auto* fx = root.AddComponent<ParticleSystem>();
        fx->main.duration = 0.5f;
        fx->main.loop = false;
        fx->main.startLifetime = {0.35f, 0.7f};
        fx->main.startSpeed = {4.0f, 9.0f};
        fx->main.startSize = {0.15f, 0.35f};
        fx->main.gravityModifier = 0.8f;
        fx->main.simulationSpace = SimulationSpace::World;
        fx->main.startColor.mode = MinMaxGradient::Mode::TwoColors;
        fx->main.startColor.colorMin = Color(0.95f, 0.2f, 0.25f);
        fx->main.startColor.colorMax = Color(1.0f, 0.95f, 0.9f);
        // With no steady rate, the particles come from the single burst at time 0.
        fx->emission.rateOverTime = 0.0f;
        fx->emission.bursts = {ParticleSystem::Burst{0.0f, 28, 1, 0.01f, 1.0f}};
        fx->shape.shapeType = ParticleShape::Sphere;
        fx->shape.radius = 0.3f;
        fx->sizeOverLifetime.enabled = true;
        fx->sizeOverLifetime.start = 1.0f;
        fx->sizeOverLifetime.end = 0.0f;
        fx->drag = 1.5f;
    });
    return tpl;
}

}  // namespace vorlin
