// The object trees of chunk, obstacle and finish templates.
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/content/BlockParts.h"
#include "game/content/WorldContentData.h"
#include "game/items/LethalObstacle.h"
#include "game/world/SpecialChunks.h"

namespace vorlin {
namespace {

GameObject* Child(GameObject& parent, const char* name, const glm::vec2& localPos) {
    GameObject* go = parent.scene().CreateGameObject(name, &parent.transform());
    go->transform().SetLocalPosition(glm::vec3(localPos, 0.0f));
    return go;
}

// Boxes are given in chunk coordinates and origin is the parent's place in the chunk. Under a
// pivot at (2, 1), a box centred at (5, 1) gets the local position (3, 0) and so stays where the
// layout put it.
void BuildBlocks(GameObject& parent, const std::vector<Box2>& blocks, const std::vector<SpikeStrip>& spikes,
                 const glm::vec2& origin, const BlockLook& look, const std::string& gpeName, bool solid) {
    for (const Box2& b : blocks) {
        GameObject* block = Child(parent, "Block", b.Center() - origin);
        AddBlockParts(*block, b.Size(), look, solid);
    }
    for (const SpikeStrip& s : spikes) {
        GameObject* strip = Child(parent, "Spikes", s.box.Center() - origin);
        // AddSpikeParts adds only mesh and trigger, so the lethal component is attached here,
        // carrying the chunk's name.
        auto* lethal = strip->AddComponent<LethalObstacle>();
        lethal->GPEName = gpeName;
        AddSpikeParts(*strip, s);
    }
}

}  // namespace

// The builder keeps only the address of the layout, which must stay put for as long as objects are
// built from the template; the loader passes the copy stored in its content.
Template::Builder MakeChunkBuilder(const ChunkLayout& layout) {
    const ChunkLayout* l = &layout;
    return [l](GameObject& root) {
        // The cast relies on this builder being given to a ChunkTemplate and to no other template
        // type.
        const auto& tpl = static_cast<const ChunkTemplate&>(*root.SourceTemplate());
        Chunk* chunk = AddChunkComponent(root, tpl);
        const BlockLook& look = *l->look;
        switch (tpl.Kind) {
            case ChunkKind::InversionSpike: {
                // The kind decides the cast, so AddChunkComponent must create the component class
                // that matches it.
                auto* inv = static_cast<InversionSpikeChunk*>(chunk);
                BuildBlocks(root, l->blocks, l->spikes, glm::vec2(0.0f), look, l->name, true);
                // The flipping part hangs under its pivot, so turning this one object turns its
                // blocks and spikes together.
                GameObject* flip = Child(root, "InversionRoot", l->flipPivot);
                BuildBlocks(*flip, l->flipBlocks, l->flipSpikes, l->flipPivot, look, l->name, true);
                inv->InversionRoot = flip;
                for (const glm::vec2& w : l->warnings) {
                    GameObject* sign = Child(root, "Warning", w);
                    AddWarningSign(*sign);
                    inv->InversionSprites.emplace_back(sign);
                }
                break;
            }
            case ChunkKind::UpDownFloor: {
                auto* updown = static_cast<UpDownFloorChunk*>(chunk);
                BuildBlocks(root, l->blocks, l->spikes, glm::vec2(0.0f), look, l->name, true);
                for (const glm::vec2& a : l->arrows) {
                    GameObject* arrow = Child(root, "Arrow", a);
                    AddArrowSign(*arrow);
                    updown->Arrows.emplace_back(arrow);
                }
                break;
            }
            case ChunkKind::PassThrough: {
                auto* pass = static_cast<PassThroughChunk*>(chunk);
                GameObject* opaque = Child(root, "OpaqueBloc", glm::vec2(0.0f));
                // No spikes are passed on, so spikes in a pass-through layout are not built.
                BuildBlocks(*opaque, l->blocks, {}, glm::vec2(0.0f), look, l->name, true);
                GameObject* see = Child(root, "TransparentBloc", glm::vec2(0.0f));
                pass->OpaqueBloc = opaque;
                pass->TransparentBloc = see;
                AddPassThroughParts(root, *opaque, *see, l->blocks, look, *pass);
                // Switched off last, so the chunk starts with its transparent look showing.
                opaque->SetActive(false);
                break;
            }
            default:
                BuildBlocks(root, l->blocks, l->spikes, glm::vec2(0.0f), look, l->name, true);
                break;
        }
    };
}

// Pendulum kinds hang the head at the arm's end, under AxeRoot; the others put it straight on the
// root. As with chunks, only the spec's address is kept.
Template::Builder MakeObstacleBuilder(const ObstacleSpec& spec) {
    const ObstacleSpec* s = &spec;
    return [s](GameObject& root) {
        auto* placed = root.AddComponent<PlacedObstacle>();
        placed->Kind = s->kind;
        const bool pendulum =
            s->kind == ObstacleKind::BalancingBoulder || s->kind == ObstacleKind::BalancingSpikes;
        GameObject* holder = &root;
        if (pendulum) {
            holder = Child(root, "AxeRoot", glm::vec2(0.0f));
            // The arm mesh is centred, so it drops by half its length: an arm of 4 sits at -2,
            // spanning 0 to -4, and the head's holder sits at -4.
            GameObject* arm = Child(*holder, "Arm", glm::vec2(0.0f, -s->armLength * 0.5f));
            AddArmParts(*arm, s->armLength);
            holder = Child(*holder, "SphereOrigin", glm::vec2(0.0f, -s->armLength));
        } else if (s->kind == ObstacleKind::MovingSpikeBall) {
            GameObject* direction = Child(root, "Direction", glm::vec2(0.0f));
            AddArrowSign(*direction);
        }
        GameObject* head = Child(*holder, "Head", glm::vec2(0.0f));
        auto* lethal = head->AddComponent<LethalObstacle>();
        lethal->GPEName = s->name;
        AddObstacleHeadParts(*head, *s);
    };
}

Template::Builder MakeEndingBuilder() {
    return [](GameObject& root) {
        // The line is 60 high and centred, so raising it by 30 puts its foot at y = 0.
        GameObject* line = Child(root, "EndLine", glm::vec2(0.0f, 30.0f));
        AddEndLineParts(*line);
    };
}

}  // namespace vorlin
