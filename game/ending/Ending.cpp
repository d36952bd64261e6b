/*
 * Ties the finish object of a level to the rest of the game: it publishes itself as Current,
 * prepares the panels on Start and registers an OpenChest command. OpenChest finds the panel by
 * index and hands its chest to FinishSequence for the reward.
 */
#include "game/ending/Ending.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/EndingPanel.h"
#include "game/ending/EndingPanelsManager.h"
#include "game/ending/EndingPhotobooth.h"
#include "game/ending/FinishSequence.h"

namespace vorlin {

void Ending::Awake() {
    Current = this;
    EnsurePhotobooth(scene());
    CommandRegistry::Instance().Add(this, "OpenChest", [this](int stepIndex) { OpenChest(stepIndex); });
}

void Ending::Start() {
    if (PanelsManager) PanelsManager->Init();
}

void Ending::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    if (Current == this) Current = nullptr;
}

std::vector<ChestHolder*> Ending::ChestsHolders() const {
    std::vector<ChestHolder*> out;
    // A panel that is gone adds a null instead of being left out, so that an index still matches
    // its stage.
    for (const Ref<EndingPanel>& p : EndingPanelsManager::panels) out.push_back(p ? p->ChestHolder : nullptr);
    return out;
}

void Ending::OpenChest(int stepIndex) {
    const std::vector<ChestHolder*> holders = ChestsHolders();
    if (stepIndex < 0 || size_t(stepIndex) >= holders.size() || !holders[size_t(stepIndex)]) {
        Log::Warning("OpenChest: panel {} is outside 0..{}; nothing opened", stepIndex,
                     int(holders.size()) - 1);
        return;
    }
    // Chest holders are built inactive, so a panel whose holder was not switched on stops here.
    if (!holders[size_t(stepIndex)]->gameObject().activeInHierarchy()) {
        Log::Warning("OpenChest: panel {} shows no chest; nothing opened", stepIndex);
        return;
    }
    if (FinishSequence* finish = FinishSequence::Instance)
        finish->GiveChestReward(*holders[size_t(stepIndex)]);
}

}  // namespace vorlin
