#include "game/ending/ChestHolder.h"

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/ending/EndingHooks.h"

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
    EndingHooks::ResetChest(*this);
}

void ChestHolder::GetReward() {
    ++RewardsGiven;
    EndingHooks::GiveChestReward(*this);
}

}  // namespace vorlin
