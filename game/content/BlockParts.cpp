/*
 * Attaches meshes, materials, sprites and colliders to game objects that the template builders
 * have already created and placed. Materials come from one cache keyed by colour and shader, and
 * the two sign pictures are painted pixel by pixel on first use, so repeated pieces share both.
 * Collider work goes to the BlockPhysics helpers. The pass-through parts need the opaque block's
 * children to exist already, because they search them for a collider.
 */
#include "game/content/BlockParts.h"

#include <array>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/content/BlockMeshes.h"
#include "game/content/BlockPhysics.h"
#include "game/content/WorldContentData.h"
#include "game/world/SpecialChunks.h"

namespace vorlin {
namespace {

// The static map holds its own reference, so a material lives until the program ends, and changing
// it changes each piece that shares it. Keys compare floats exactly: alpha 0.35 and 1.0 give two
// materials.
std::shared_ptr<Material> SharedMaterial(const glm::vec4& colour, const char* shader = "Lit") {
    static std::map<std::tuple<float, float, float, float, std::string>, std::shared_ptr<Material>> cache;
    auto& slot = cache[{colour.r, colour.g, colour.b, colour.a, shader}];
    if (!slot) {
        slot = Material::Create(shader, "World");
        slot->SetColor(Color(colour));
    }
    return slot;
}

// Materials go by sub-mesh index, so their order in the list matters.
MeshRenderer* AddMesh(GameObject& go, std::shared_ptr<Mesh> mesh,
                      std::vector<std::shared_ptr<Material>> materials) {
    auto* r = go.AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterials = std::move(materials);
    return r;
}

// Procedural sign textures: a warning triangle with an exclamation mark, and an arrow pointing up.
std::shared_ptr<Sprite> SignSprite(bool warning) {
    static std::shared_ptr<Sprite> sprites[2];
    auto& slot = sprites[warning ? 1 : 0];
    if (slot) return slot;
    const int n = 64;
    // Zeroed pixels stay fully transparent; put writes alpha 255 on those the shape covers.
    std::vector<uint8_t> px(size_t(n * n * 4), 0);
    auto put = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
        uint8_t* p = &px[size_t((y * n + x) * 4)];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float u = (float(x) + 0.5f) / float(n) * 2.0f - 1.0f;  // -1 .. 1, left to right
            const float v =
                1.0f - (float(y) + 0.5f) / float(n) * 2.0f;  // -1 .. 1, bottom to top (rows top first)
            if (warning) {
                // Triangle with its apex at the top.
                const float edge = (v + 0.9f) * 0.55f;  // half width at height v
                // The half width is 0.95 - edge and shrinks upwards: at v = 0 edge is 0.495,
                // leaving 0.455.
                const bool inside = v > -0.85f && v < 0.9f && std::fabs(u) < 0.95f - edge;
                const bool border = inside && (v < -0.7f || std::fabs(u) > 0.8f - edge);
                const bool mark =
                    std::fabs(u) < 0.09f && ((v > -0.25f && v < 0.45f) || (v > -0.58f && v < -0.4f));
                // The border is tested before the mark, so above about v = 0.39 it trims the
                // mark's sides.
                if (border)
                    put(x, y, 255, 255, 255);
                else if (mark)
                    put(x, y, 40, 30, 30);
                else if (inside)
                    put(x, y, 255, 170, 40);
            } else {
                const bool head = v > 0.05f && v < 0.9f && std::fabs(u) < (0.9f - v) * 0.9f;
                // The shaft reaches 0.05 into the head so that no gap shows between them.
                const bool shaft = v > -0.9f && v <= 0.1f && std::fabs(u) < 0.22f;
                if (head || shaft) put(x, y, 255, 255, 255);
            }
        }
    slot = Sprite::Create(Texture::FromPixels(n, n, px, warning ? "WarningSign" : "ArrowSign"), {},
                          {0.5f, 0.5f}, float(n) / 1.2f);
    return slot;
}

}  // namespace

std::shared_ptr<Material> SharedBlockMaterial(const glm::vec4& colour) {
    return SharedMaterial(colour);
}

void AddBlockParts(GameObject& block, const glm::vec2& size, const BlockLook& look, bool solid) {
    AddMesh(block, BlockMesh(size), {SharedMaterial(look.top), SharedMaterial(look.side)});
    if (solid) AddFloorBox(block, size);
}

// The caller adds the LethalObstacle; this adds only the mesh and the trigger. A 2 x 1 strip gets
// a 1.8 x 0.9 box.
void AddSpikeParts(GameObject& strip, const SpikeStrip& spikes) {
    AddMesh(strip, SpikeMesh(spikes), {SharedMaterial(glm::vec4(1.0f))});
    // The deadly box stops short of the block below so that standing next to spikes is safe.
    AddLethalBox(strip, spikes.box.Size() * 0.9f);
}

void AddPassThroughParts(GameObject& root, GameObject& opaque, GameObject& transparent,
                         const std::vector<Box2>& blocks, const BlockLook& look, PassThroughChunk& chunk) {
    // Starting from the first box keeps the 10 x 1 fallback out of the union.
    Box2 all = blocks.empty() ? Box2{{-5, -1}, {5, 0}} : blocks.front();
    for (const Box2& b : blocks) {
        all.min = glm::min(all.min, b.min);
        all.max = glm::max(all.max, b.max);
    }
    // BlockMesh is centred on its origin, so the object moves to the union's centre.
    transparent.transform().SetLocalPosition(glm::vec3(all.Center(), 0.0f));
    glm::vec4 glass = look.top;
    glass.a = 0.35f;
    const glm::vec2 size = all.Size();
    // The run's shapes: the front block closes its left side, the end block its right one.
    auto shape = [&](float leftInset, float rightInset) {
        // For a run 10 wide the full mesh is 9.4, front and end are 9.7 and the middle is 10.
        return BlockMesh(glm::vec2(size.x - leftInset - rightInset, size.y));
    };
    chunk.FullMesh = shape(0.3f, 0.3f);
    chunk.FrontMesh = shape(0.3f, 0.0f);
    chunk.MiddleMesh = shape(0.0f, 0.0f);
    chunk.EndMesh = shape(0.0f, 0.3f);
    chunk.TransparentMesh =
        AddMesh(transparent, chunk.FullMesh,
                {SharedMaterial(glass, "Transparent"), SharedMaterial(glass, "Transparent")});
    // The search stops at the first child with a collider, which the chunk keeps.
    for (Transform* t : opaque.transform().Children())
        if (Component* c = FirstCollider(t->gameObject())) {
            chunk.Collider = c;
            c->SetEnabled(false);
            break;
        }
    // The trigger sits on the root because the builder switches the opaque object off.
    AddPassTrigger(root, all.Center(), size);
}

void AddWarningSign(GameObject& sign) {
    auto* r = sign.AddComponent<SpriteRenderer>();
    r->sprite = SignSprite(true);
    r->color = Color(1.0f, 0.55f, 0.2f, 1.0f);
    // Adds to the position the caller set: from z = 0 it goes to -2.55, just in front of the face
    // at -2.5.
    sign.transform().SetLocalPosition(sign.transform().LocalPosition() +
                                      glm::vec3(0, 0, -kBlockDepth * 0.5f - 0.05f));
}

void AddArrowSign(GameObject& arrow) {
    // The picture goes on a child, so the arrow object itself keeps the position its caller gave
    // it.
    GameObject* face = arrow.scene().CreateGameObject("Sign", &arrow.transform());
    face->transform().SetLocalPosition(glm::vec3(0, 0, -kBlockDepth * 0.5f - 0.05f));
    auto* r = face->AddComponent<SpriteRenderer>();
    r->sprite = SignSprite(false);
    r->color = Color(1.0f, 0.9f, 0.3f, 1.0f);
}

void AddArmParts(GameObject& arm, float length) {
    AddMesh(
        arm, BlockMesh(glm::vec2(0.25f, length), 0.25f),
        {SharedMaterial(glm::vec4(0.45f, 0.4f, 0.38f, 1)), SharedMaterial(glm::vec4(0.35f, 0.3f, 0.28f, 1))});
}

void AddObstacleHeadParts(GameObject& head, const ObstacleSpec& spec) {
    std::vector<std::shared_ptr<Material>> mats{SharedMaterial(spec.color)};
    if (spec.spikeLength > 0.0f) mats.push_back(SharedMaterial(glm::vec4(0.92f, 0.93f, 0.96f, 1)));
    AddMesh(head, SpikeBallMesh(spec.radius, spec.spikeLength), mats);
    // Half the spike length counts as deadly: radius 1 with spikes of 0.5 gives 1.25.
    AddLethalCircle(head, spec.radius + spec.spikeLength * 0.5f);
}

void AddEndLineParts(GameObject& line) {
    AddMesh(
        line, BlockMesh(glm::vec2(0.6f, 60.0f), 0.6f),
        {SharedMaterial(glm::vec4(1.0f, 0.85f, 0.2f, 1)), SharedMaterial(glm::vec4(1.0f, 0.78f, 0.1f, 1))});
}

}  // namespace vorlin
