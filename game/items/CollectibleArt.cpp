/*
 * Builds the meshes, materials and trail of pick-ups, and the template that joins them into one
 * object. Meshes and materials are made on first use and then shared, so a change to one shows on
 * everything that uses it. The template carries both a cube and a coin under one spinning node,
 * and Collectible::Convert later chooses which is active. Its numbers come from
 * PooledCollectibleSettings, which must be filled before the template's builder runs.
 */
#include "game/items/CollectibleArt.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/items/Attractor.h"
#include "game/items/Collectible.h"
#include "game/items/FacetBuilder.h"

namespace vorlin {
namespace {

constexpr float kPi = 3.14159265358979f;

// Points run anticlockwise from +x. The first is not repeated at the end: with 22 segments the
// last one lies at about 343.6 degrees.
std::vector<glm::vec2> Circle(float radius, int segments) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < segments; ++i) {
        const float t = 2.0f * kPi * float(i) / float(segments);
        out.emplace_back(std::cos(t) * radius, std::sin(t) * radius);
    }
    return out;
}

// A five-pointed star as five convex kites around the centre.
void AddStar(FacetBuilder& b, float outer, float inner, float z0, float z1, const Color& caps,
             const Color& sides) {
    // A star's outline is concave, while each kite is convex. The first tip points up at 90
    // degrees with notches at 54 and 126; the next tip, at 162, shares the notch at 126, so the
    // kites meet without gaps.
    for (int i = 0; i < 5; ++i) {
        const float tip = kPi * 0.5f + 2.0f * kPi * float(i) / 5.0f;
        const float left = tip - kPi / 5.0f, right = tip + kPi / 5.0f;
        const std::array<glm::vec2, 4> kite{glm::vec2(0.0f),
                                            glm::vec2(std::cos(left), std::sin(left)) * inner,
                                            glm::vec2(std::cos(tip), std::sin(tip)) * outer,
                                            glm::vec2(std::cos(right), std::sin(right)) * inner};
        b.AddPrism(kite, z0, z1, caps, sides);
    }
}

}  // namespace

// Returns the one mutable instance; writes to it do not reach objects already built, since the
// builder copies the values.
CollectibleSettings& PooledCollectibleSettings() {
    static CollectibleSettings settings;
    return settings;
}

std::shared_ptr<Mesh> IceCubeMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        FacetBuilder b;
        b.AddChamferedCube(glm::vec3(0.0f), 0.7f, 0.14f, Color(0.86f, 0.9f, 0.95f), Color(1.0f, 1.0f, 1.0f));
        return b.Build("IceCube");
    }();
    return mesh;
}

std::shared_ptr<Mesh> CoinMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        // Three heights give the relief: the rim reaches 0.06, the star 0.05 and the face 0.035.
        // Keeping them apart avoids surfaces in the same plane, which would flicker.
        constexpr float R = 0.45f, rim = 0.36f, half = 0.06f;
        FacetBuilder b;
        b.AddArc(rim, R, -half, half, 0.0f, 360.0f, 22, Color(1.0f, 0.95f, 0.7f), Color(0.82f, 0.66f, 0.3f));
        // The disc takes the ring's inner radius and the same 22 divisions, so the two edges line
        // up.
        const std::vector<glm::vec2> face = Circle(rim, 22);
        b.AddPrism(face, -half + 0.025f, half - 0.025f, Color(0.78f, 0.62f, 0.3f), Color(0.7f, 0.55f, 0.25f));
        AddStar(b, 0.26f, 0.11f, -half + 0.01f, half - 0.01f, Color(1.0f, 0.96f, 0.75f),
                Color(0.9f, 0.75f, 0.4f));
        return b.Build("Coin");
    }();
    return mesh;
}

const std::shared_ptr<Material>& IceCubeMaterial() {
    static std::shared_ptr<Material> mat = [] {
        auto m = Material::Create("Lit", "IceCube");
        m->SetColor(Color(0.7f, 0.9f, 1.0f));
        m->SetColor("_AddColor", Color(0.12f, 0.15f, 0.2f, 0.0f));
        return m;
    }();
    return mat;
}

const std::shared_ptr<Material>& CoinMaterial() {
    static std::shared_ptr<Material> mat = [] {
        auto m = Material::Create("Lit", "Coin");
        m->SetColor(Color(1.0f, 0.78f, 0.2f));
        m->SetColor("_AddColor", Color(0.16f, 0.1f, 0.0f, 0.0f));
        return m;
    }();
    return mat;
}

// Used both when a trail is made and when Convert turns a pick-up into the other kind, which keeps
// the two in agreement.
Color PickupTrailColor(bool gold) {
    return gold ? Color(1.0f, 0.88f, 0.4f, 0.85f) : Color(0.8f, 0.95f, 1.0f, 0.85f);
}

TrailRenderer* AddPickupTrail(GameObject& parent, float width, float seconds, bool gold) {
    GameObject* go = parent.scene().CreateGameObject("Trail", &parent.transform());
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = seconds;
    trail->startWidth = width;
    // The tail narrows to nothing and also fades to zero alpha, so it has no hard end.
    trail->endWidth = 0.0f;
    trail->minVertexDistance = 0.05f;
    trail->startColor = PickupTrailColor(gold);
    trail->endColor = trail->startColor.WithAlpha(0.0f);
    // Room for a whole flight's points now, so that the first flight allocates nothing.
    trail->Reserve(48);
    // Stays hidden until a touch switches the object on; the returned component belongs to this
    // child.
    go->SetActive(false);
    return trail;
}

const Template& PooledCollectibleTemplate() {
    static const Template tpl("Collectible", [](GameObject& root) {
        Scene& scene = root.scene();
        const CollectibleSettings& settings = PooledCollectibleSettings();
        auto* trigger = root.AddComponent<CircleCollider2D>(settings.BaseMagnetRadius);
        trigger->SetPhysicsLayer(PhysicsLayers::kCollectible);
        trigger->SetTrigger(true);
        auto* attractor = root.AddComponent<Attractor>();
        // Off until a touch gives it a start and a target; Collectible::Finish turns it off again
        // through Reset.
        attractor->SetEnabled(false);

        GameObject* visual = scene.CreateGameObject("Root", &root.transform());
        GameObject* cube = scene.CreateGameObject("CubeRoot", &visual->transform());
        // The tilt sits on the child and the spin on its parent, so the cube turns about the
        // upright axis while leaning, and Collectible can overwrite the parent's rotation without
        // losing the tilt.
        cube->transform().SetLocalEulerAngles({25.0f, 0.0f, 20.0f});
        auto* cubeRenderer = cube->AddComponent<MeshRenderer>();
        cubeRenderer->mesh = IceCubeMesh();
        cubeRenderer->sharedMaterials = {IceCubeMaterial()};
        GameObject* coin = scene.CreateGameObject("CoinRoot", &visual->transform());
        auto* coinRenderer = coin->AddComponent<MeshRenderer>();
        coinRenderer->mesh = CoinMesh();
        coinRenderer->sharedMaterials = {CoinMaterial()};
        // The object starts out as a cube, which matches IsCoin being false by default.
        coin->SetActive(false);

        auto* c = root.AddComponent<Collectible>();
        c->Root = &visual->transform();
        c->CubeRoot = cube;
        c->CoinRoot = coin;
        c->CubeRenderer = cubeRenderer;
        c->Attractor = attractor;
        c->Trigger = trigger;
        c->RotSpeed = settings.RotSpeed;
        c->CoinMagnetRadius = settings.CoinMagnetRadius;
        c->BaseMagnetRadius = settings.BaseMagnetRadius;
        // The trail hangs on the root beside the visual node, so neither the spin nor the bonus
        // scale affects it. It starts in the cube's colour, and Convert recolours it.
        c->Trail = &AddPickupTrail(root, 0.35f, 0.25f, false)->gameObject();
    });
    return tpl;
}

}  // namespace vorlin
