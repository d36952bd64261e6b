#include "game/ending/ChestHolder.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace vorlin {

void ChestHolder::Init(const Color& colour, int step) {
    for (Renderer* r : Renderers) {
        if (!r) continue;
        MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        block.SetColor("_Color", colour);
        r->SetPropertyBlock(block);
    }
    ResetChest();
    Step = step;
}

void ChestHolder::ResetChest() {
    RewardsGiven = 0;
}

void ChestHolder::GetReward() {
    ++RewardsGiven;
}

}  // namespace vorlin
