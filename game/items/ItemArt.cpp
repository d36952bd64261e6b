/*
 * Builds the models and templates of the pick-up items in code. The mesh functions here assemble
 * facets with a FacetBuilder the first time they are asked and hand out the same shared mesh
 * afterwards, with colours stored in the vertices so that the four item models can share one
 * material. BuildItem puts a trigger, a model, a halo and a trail on an object and points the item
 * component at those parts. The template functions at the end choose the mesh, halo colour, sizes
 * and trail for it.
 */
#include "game/items/ItemArt.h"

#include <array>
#include <cmath>
#include <memory>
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
#include "game/items/Coin.h"
#include "game/items/CollectibleArt.h"
#include "game/items/FacetBuilder.h"
#include "game/items/PickupItems.h"

namespace vorlin {
namespace {

constexpr float kPi = 3.14159265358979f;

const Color kGold(1.0f, 0.8f, 0.25f), kGoldDark(0.8f, 0.58f, 0.15f);
const Color kRed(0.92f, 0.2f, 0.22f), kRedDark(0.7f, 0.12f, 0.15f);
const Color kSilver(0.9f, 0.92f, 0.96f);
const Color kSnow(0.95f, 0.98f, 1.0f), kSnowSide(0.7f, 0.85f, 1.0f);
const Color kIce(0.55f, 0.88f, 1.0f), kIceSide(0.35f, 0.7f, 0.95f);

// Colours come from the vertices; one material for every item model.
const std::shared_ptr<Material>& ItemMaterial() {
    static std::shared_ptr<Material> mat = [] {
        auto m = Material::Create("Lit", "PickupItem");
        m->SetColor(Color::White());
        m->SetColor("_AddColor", Color(0.12f, 0.12f, 0.12f, 0.0f));
        return m;
    }();
    return mat;
}

// Makes a new material per call, so the templates below keep theirs in a static and their items
// share it.
std::shared_ptr<Material> HaloMaterial(const Color& c) {
    auto m = Material::Create("Unlit/Transparent", "ItemHalo");
    m->SetColor(c);
    return m;
}

std::shared_ptr<Mesh> HaloMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        FacetBuilder b;
        // Rings fading outwards: the inner disc is opaque-ish, the outer ring lighter.
        for (int ring = 0; ring < 3; ++ring) {
            // The rings touch: radii run 0.55 to 0.75, 0.75 to 0.95 and 0.95 to 1.15, with alpha
            // 0.55, 0.38 and 0.21.
            const float r0 = 0.55f + 0.2f * float(ring), r1 = r0 + 0.2f;
            const Color c(1.0f, 1.0f, 1.0f, 0.55f - 0.17f * float(ring));
            for (int i = 0; i < 24; ++i) {
                const float a0 = 2.0f * kPi * float(i) / 24.0f, a1 = 2.0f * kPi * float(i + 1) / 24.0f;
                const glm::vec3 d0(std::cos(a0), std::sin(a0), 0.0f), d1(std::cos(a1), std::sin(a1), 0.0f);
                b.AddQuad(d0 * r0, d0 * r1, d1 * r1, d1 * r0, glm::vec3(0, 0, -1), c);
            }
        }
        // Fills the hole inside the first ring: same 0.55 radius and the same 24 steps, so the
        // edges meet without a gap.
        std::vector<glm::vec3> disc;
        for (int i = 0; i < 24; ++i) {
            const float a = 2.0f * kPi * float(i) / 24.0f;
            disc.emplace_back(std::cos(a) * 0.55f, std::sin(a) * 0.55f, 0.0f);
        }
        b.AddPolygon(disc, glm::vec3(0, 0, -1), Color(1.0f, 1.0f, 1.0f, 0.6f));
        return b.Build("ItemHalo");
    }();
    return mesh;
}

std::shared_ptr<Mesh> KeyMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        FacetBuilder b;
        b.AddArc(0.2f, 0.36f, -0.08f, 0.08f, 0.0f, 360.0f, 18, kGold, kGoldDark, {-0.42f, 0.0f});
        // The shaft runs from x -0.26 to 0.58, so its left end passes through the ring's wall,
        // which spans -0.22 to -0.06 on that side.
        b.AddBox({0.16f, 0.0f, 0.0f}, {0.84f, 0.14f, 0.14f}, 0.0f, kGold);
        b.AddBox({0.5f, -0.14f, 0.0f}, {0.1f, 0.18f, 0.12f}, 0.0f, kGoldDark);
        b.AddBox({0.32f, -0.12f, 0.0f}, {0.08f, 0.14f, 0.12f}, 0.0f, kGoldDark);
        b.AddChamferedCube({-0.42f, 0.0f, 0.0f}, 0.16f, 0.04f, Color(0.3f, 0.75f, 1.0f),
                           Color(0.6f, 0.9f, 1.0f));
        return b.Build("Key");
    }();
    return mesh;
}

std::shared_ptr<Mesh> MagnetMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        FacetBuilder b;
        b.AddArc(0.2f, 0.42f, -0.12f, 0.12f, 0.0f, 180.0f, 12, kRed, kRedDark, {0.0f, 0.05f});
        for (float side : {-1.0f, 1.0f}) {
            // The legs continue the arc: centre 0.31 and width 0.22 give 0.2 to 0.42, the arc's
            // own radii, and their top at 0.05 is the arc's centre height. The silver tips start
            // where the red ends, at -0.29.
            b.AddBox({side * 0.31f, -0.12f, 0.0f}, {0.22f, 0.34f, 0.24f}, 0.0f, kRed);
            b.AddBox({side * 0.31f, -0.39f, 0.0f}, {0.22f, 0.2f, 0.24f}, 0.0f, kSilver);
        }
        return b.Build("Magnet");
    }();
    return mesh;
}

std::shared_ptr<Mesh> SnowflakeMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        FacetBuilder b;
        for (int arm = 0; arm < 6; ++arm) {
            // Arms start straight up and follow every 60 degrees; a box 0.6 long centred 0.3 out
            // reaches from the middle to 0.6.
            const float a = 90.0f + 60.0f * float(arm);
            const float rad = a * kPi / 180.0f;
            const glm::vec3 dir(std::cos(rad), std::sin(rad), 0.0f);
            b.AddBox(dir * 0.3f, {0.6f, 0.09f, 0.1f}, a, kSnow);
            // Two twigs pointing outwards near the tip.
            for (float twig : {-45.0f, 45.0f}) {
                const float t = (a + twig) * kPi / 180.0f;
                const glm::vec3 tdir(std::cos(t), std::sin(t), 0.0f);
                // Half the twig's length, 0.09, is added along its own direction, so that its root
                // rather than its middle sits on the arm at 0.4.
                b.AddBox(dir * 0.4f + tdir * 0.09f, {0.18f, 0.06f, 0.08f}, a + twig, kSnowSide);
            }
        }
        // The hexagon, thicker than the arms (0.16 against 0.1), covers the middle where they
        // overlap.
        std::vector<glm::vec2> hex;
        for (int i = 0; i < 6; ++i) {
            const float t = 2.0f * kPi * float(i) / 6.0f;
            hex.emplace_back(std::cos(t) * 0.14f, std::sin(t) * 0.14f);
        }
        b.AddPrism(hex, -0.08f, 0.08f, Color(0.8f, 0.92f, 1.0f), kSnowSide);
        return b.Build("Snowflake");
    }();
    return mesh;
}

std::shared_ptr<Mesh> IceCrystalMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        FacetBuilder b;
        const float angles[3] = {-28.0f, 0.0f, 28.0f};
        const float heights[3] = {0.55f, 0.75f, 0.55f};
        for (int i = 0; i < 3; ++i) {
            const float a = angles[i] * kPi / 180.0f;
            const float h = heights[i];
            // Turns about the model's origin, not the kite's foot, so the feet spread apart: at
            // -28 degrees the foot (0, -0.35) lands near (-0.16, -0.31).
            auto rot = [a](glm::vec2 p) {
                return glm::vec2(p.x * std::cos(a) - p.y * std::sin(a),
                                 p.x * std::sin(a) + p.y * std::cos(a));
            };
            // Foot, right, tip, left: the widest point lies at 45% of the height, so the middle
            // kite goes from -0.35 to 0.4 and is widest near -0.01.
            const std::array<glm::vec2, 4> kite{rot({0.0f, -0.35f}), rot({0.13f, -0.35f + h * 0.45f}),
                                                rot({0.0f, -0.35f + h}), rot({-0.13f, -0.35f + h * 0.45f})};
            b.AddPrism(kite, -0.1f, 0.1f, i == 1 ? kSnow : kIce, kIceSide);
        }
        b.AddBox({0.0f, -0.38f, 0.0f}, {0.5f, 0.1f, 0.22f}, 0.0f, kIceSide);
        return b.Build("IceCrystal");
    }();
    return mesh;
}

// The shared shape of an item: a trigger on the root, a turning model, a halo behind, a trail.
template <typename Item>
void BuildItem(GameObject& root, std::shared_ptr<Mesh> model, const std::shared_ptr<Material>& material,
               const std::shared_ptr<Material>& halo, float modelScale, float radius, bool goldTrail) {
    Scene& scene = root.scene();
    auto* trigger = root.AddComponent<CircleCollider2D>(radius);
    trigger->SetPhysicsLayer(PhysicsLayers::kCollectible);
    trigger->SetTrigger(true);

    GameObject* visual = scene.CreateGameObject("Visual", &root.transform());
    visual->transform().SetLocalScale(glm::vec3(modelScale));
    auto* r = visual->AddComponent<MeshRenderer>();
    // Moves the by-value parameter; the mesh function's static pointer still holds the mesh for
    // the next item.
    r->mesh = std::move(model);
    r->sharedMaterials = {material};

    GameObject* haloObject = scene.CreateGameObject("Halo", &root.transform());
    haloObject->transform().SetLocalPosition({0.0f, 0.0f, 0.45f});
    haloObject->transform().SetLocalScale(glm::vec3(modelScale));
    auto* h = haloObject->AddComponent<MeshRenderer>();
    h->mesh = HaloMesh();
    h->sharedMaterials = {halo};
    // An item without a halo, such as the coin, still gets the object, but switched off.
    haloObject->SetActive(halo != nullptr);

    auto* item = root.AddComponent<Item>();
    item->Trigger = trigger;
    item->Visual = &visual->transform();
    item->RotSpeed = 90.0f;
    item->Trail = &AddPickupTrail(root, 0.45f, 0.3f, goldTrail)->gameObject();
}

}  // namespace

const Template& KeyItemTemplate() {
    // One static template per kind matters beyond saving work: ItemPool tells kinds apart by the
    // template's address.
    static const Template tpl("Key", [](GameObject& root) {
        static const auto halo = HaloMaterial(Color(1.0f, 0.85f, 0.3f, 0.5f));
        BuildItem<Key>(root, KeyMesh(), ItemMaterial(), halo, 1.3f, 5.0f, true);
    });
    return tpl;
}

const Template& MagnetItemTemplate() {
    static const Template tpl("MagnetItem", [](GameObject& root) {
        static const auto halo = HaloMaterial(Color(1.0f, 0.35f, 0.4f, 0.45f));
        BuildItem<MagnetItem>(root, MagnetMesh(), ItemMaterial(), halo, 1.4f, 5.0f, false);
    });
    return tpl;
}

const Template& SnowItemTemplate() {
    static const Template tpl("SnowItem", [](GameObject& root) {
        static const auto halo = HaloMaterial(Color(1.0f, 0.6f, 0.2f, 0.5f));
        BuildItem<SnowItem>(root, SnowflakeMesh(), ItemMaterial(), halo, 1.5f, 5.0f, true);
    });
    return tpl;
}

const Template& IceItemTemplate() {
    static const Template tpl("IceItem", [](GameObject& root) {
        static const auto halo = HaloMaterial(Color(0.4f, 0.85f, 1.0f, 0.5f));
        BuildItem<IceItem>(root, IceCrystalMesh(), ItemMaterial(), halo, 1.4f, 5.0f, false);
    });
    return tpl;
}

const Template& CoinTemplate() {
    static const Template tpl("Coin", [](GameObject& root) {
        // No halo, and a trigger radius of 1 where the other items use 5.
        BuildItem<Coin>(root, CoinMesh(), CoinMaterial(), nullptr, 1.0f, 1.0f, true);
    });
    return tpl;
}

}  // namespace vorlin
