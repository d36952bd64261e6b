/*
 * Makes the ice segments of a chunk, either through the chunk's hooks or as the built-in ramp.
 * Each segment is given its predecessor, so that a row of them forms one chain.
 */
#include "game/world/IceSegment.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampSkin.h"
#include "game/world/Chunk.h"
#include "game/world/WorldHooks.h"

namespace vorlin {

GameObject* CreateIceSegmentFor(Chunk& chunk, const glm::vec3& start, const glm::vec3& end,
                                GameObject* previous) {
    return chunk.Hooks().CreateIceSegment(chunk, start, end, previous);
}

GameObject* CreateBuiltInIceSegment(Chunk& chunk, const glm::vec3& start, const glm::vec3& end,
                                    GameObject* previous) {
    // Built at the world origin: a segment's mesh and collider are in world units.
    GameObject* go = chunk.scene().CreateGameObject("IceRamp");
    auto* ramp = go->AddComponent<Ramp>();
    Ramp* prev = previous ? previous->GetComponent<Ramp>() : nullptr;
    // Starting where the previous segment's texture ended avoids a seam; the first segment, or one
    // whose predecessor has no Ramp, starts at 0.
    ramp->UVStart = prev ? prev->UVEnd() : 0.0f;
    ramp->StartPos = start;
    ramp->EndPos = end;
    ramp->PreviousRamp = prev;
    ramp->OverridedWidth = 5.0f;
    std::shared_ptr<RampSkin> skin = RampDrawer::Instance ? RampDrawer::Instance->Skin : nullptr;
    // Covers both a missing drawer and a drawer without a skin.
    if (!skin) skin = RampSkins::Default();
    ramp->Init(skin, 0, false, true, false, true, true);
    // Parenting waits until Init has built the segment at the origin.
    go->transform().SetParent(&chunk.transform(), true);
    if (ramp->MeshRenderer)
        if (Material* m = ramp->MeshRenderer->material()) {
            m->SetColor("_Color", Color::White());
            m->SetColor("_AddColor", Color::Black());
        }
    return go;
}

}  // namespace vorlin
