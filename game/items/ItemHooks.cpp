/*
 * Supplies the functions behind the item seams, so pick-ups can reach sound, vibration, respawning
 * and the HUD without knowing them. FillItemHooks installs the answers that need no screen;
 * WireItemsToScreens adds the HUD ones and replaces FlyKey, so it has to run second or keys would
 * skip their flight. Items read the result through SceneItemHooks.
 */
#include "game/items/ItemHooks.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/character/CharacterController.h"
#include "game/character/PlayerController.h"
#include "game/core/GameController.h"
#include "game/core/ItemSpawning.h"
#include "game/ramps/RampSkin.h"
#include "game/services/Haptics.h"
#include "game/services/SimpleSoundManager.h"
#include "game/ui/UIController.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {
namespace {

// Without the revive component, the same steps as its respawn: a new rider at the position, the
// old one parked under the clean-up root.
void RespawnWithoutRevive(const glm::vec3& position, bool revive, bool inMenu) {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    // Held before GeneratePlayer, after which the same reference is read again for the new rider.
    GameObject* old = gc->playerReference.Get();
    gc->GeneratePlayer(position);
    GameObject* fresh = gc->playerReference.Get();
    auto* rider = fresh ? fresh->GetComponent<CharacterController>() : nullptr;
    if (rider) {
        // Chunks are 10 units wide; floor keeps negative positions right, as -3 gives -1 where a
        // plain cast would give 0.
        rider->ChunkIndex = int(std::floor(position.x / 10.0f));
        rider->Init(false);
    }
    if (gc->GenerationByColumn && !gc->IsTutoLevel() && !inMenu && WorldBuilder::Instance && rider) {
        auto& columns = WorldBuilder::Instance->Columns;
        // Shows the rider's column and its two neighbours; at index 0 the range starts at -1,
        // which the bounds check skips.
        for (int c = rider->ChunkIndex - 1; c <= rider->ChunkIndex + 1; ++c)
            if (c >= 0 && c < int(columns.size()))
                if (GameObject* col = columns[size_t(c)].Get()) col->SetActive(true);
    }
    if (old && old != fresh) {
        if (gc->CleanRoot) old->transform().SetParent(&gc->CleanRoot->transform(), true);
        old->SetActive(false);
    }
    if (!rider) return;
    if (revive)
        rider->OnRevive();
    else
        rider->SetState(inMenu ? CharacterState::Idle : CharacterState::Walking, true);
}

Color CollectibleColorOfSkin(float t) {
    // Kept between calls and looked up again when the selected name differs from the cached one;
    // an unknown name falls back to the default skin.
    static std::shared_ptr<RampSkin> cached;
    const VorlinSave* s = GameController::GameSave();
    const std::string_view name = s ? std::string_view(s->SelectedRampSkin) : std::string_view();
    if (!cached || cached->Name != name) {
        cached = RampSkins::Find(name);
        if (!cached) cached = RampSkins::Default();
    }
    return cached ? cached->CollectibleColor.Evaluate(t) : Color(0.75f, 0.92f, 1.0f, 1.0f);
}

void ShowBonusCoins(UIController& ui, int count) {
    Text* text = ui.refs().BonusCoinText;
    if (!text) return;
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", count);
    text->SetText(std::string_view(digits, size_t(n > 0 ? n : 0)));
    // Ends a punch still running first, so that coins collected in quick succession do not punch
    // an already enlarged text.
    Tweens::Complete(&text->transform());
    Tweens::PunchScale(text->transform(), glm::vec3(0.3f), 0.2f);
}

}  // namespace

const ItemHooks& SceneItemHooks() {
    static const ItemHooks none;
    return ItemSpawning::Instance ? ItemSpawning::Instance->hooks : none;
}

void FillItemHooks(ItemHooks& items, ItemSpawning& spawning) {
    items.PlaySound = [](std::string_view name, float volume, float pitch) {
        SimpleSoundManager::Play(name, false, volume, pitch);
    };
    items.PlaySoundOnce = [](std::string_view name, float volume, float pitch, float minDelay) {
        SimpleSoundManager::PlayOnce(name, false, volume, pitch, minDelay);
    };
    items.Haptic = [](std::string_view kind) { Haptics::TriggerHaptics(kind); };
    items.CollectibleColor = CollectibleColorOfSkin;
    items.RespawnPlayer = RespawnWithoutRevive;
    // Ignores the delay and duration and adds one key at once. The captured reference requires
    // that spawning outlive these hooks.
    items.FlyKey = [&spawning](float, float) { spawning.GainKey(1); };
}

void WireItemsToScreens(ItemHooks& items, UIController& screens) {
    // Captured as a Ref and tested per call, so a hook called after the screens are gone does
    // nothing.
    const Ref<UIController> ui(&screens);
    // The screen controller flies the key to its slot and adds it on arrival.
    items.FlyKey = [ui](float delay, float duration) {
        if (ui) ui->FlyKey(delay, duration);
    };
    items.RefreshKeyDisplay = [ui] {
        if (ui) ui->RefreshKeyDisplay();
    };
    items.ToggleBoostVisual = [ui](bool boost, bool instant) {
        if (ui) ui->ToggleBoostVisual(boost, instant);
    };
    items.ToggleMagnetVisual = [ui](bool magnet) {
        if (ui) ui->ToggleMagnetVisual(magnet);
    };
    items.BonusCoinCollected = [ui](int count) {
        if (ui) ShowBonusCoins(*ui, count);
    };
}

}  // namespace vorlin
