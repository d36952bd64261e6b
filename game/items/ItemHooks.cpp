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
#include "game/core/Revive.h"
#include "game/ramps/RampSkin.h"
#include "game/services/Haptics.h"
#include "game/services/SimpleSoundManager.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIController.h"
#include "game/world/TutoZone.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHooks.h"

namespace vorlin {
namespace {

void DefaultPlaySound(std::string_view name, float volume, float pitch) {
    SimpleSoundManager::Play(name, false, volume, pitch);
}

void DefaultPlaySoundOnce(std::string_view name, float volume, float pitch, float minDelay) {
    SimpleSoundManager::PlayOnce(name, false, volume, pitch, minDelay);
}

void DefaultHaptic(std::string_view kind) {
    Haptics::TriggerHaptics(kind);
}

// The screen controller flies the key to its slot and adds it on arrival; without one the key
// is added at once.
void DefaultFlyKey(float delay, float duration) {
    if (UIController::Instance)
        UIController::Instance->FlyKey(delay, duration);
    else if (ItemSpawning::Instance)
        ItemSpawning::Instance->GainKey(1);
}

void DefaultRefreshKeyDisplay() {
    if (UIController::Instance) UIController::Instance->RefreshKeyDisplay();
}

void DefaultToggleBoostVisual(bool boost, bool instant) {
    if (UIController::Instance) UIController::Instance->ToggleBoostVisual(boost, instant);
}

void DefaultToggleMagnetVisual(bool magnet) {
    if (UIController::Instance) UIController::Instance->ToggleMagnetVisual(magnet);
}

void DefaultBonusCoinCollected(int count) {
    UIController* ui = UIController::Instance;
    Text* text = ui ? ui->refs().BonusCoinText : nullptr;
    if (!text) return;
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%d", count);
    text->SetText(std::string_view(digits, size_t(n > 0 ? n : 0)));
    Tweens::Complete(&text->transform());
    Tweens::PunchScale(text->transform(), glm::vec3(0.3f), 0.2f);
}

Color DefaultCollectibleColor(float t) {
    static std::shared_ptr<RampSkin> cached;
    const VorlinSave* s = GameController::GameSave();
    const std::string_view name = s ? std::string_view(s->SelectedRampSkin) : std::string_view();
    if (!cached || cached->Name != name) {
        cached = RampSkins::Find(name);
        if (!cached) cached = RampSkins::Default();
    }
    return cached ? cached->CollectibleColor.Evaluate(t) : Color(0.75f, 0.92f, 1.0f, 1.0f);
}

// The controller's respawn; without its revive component, the same steps here: a new rider at the
// position, the old one parked under the clean-up root.
void DefaultRespawnPlayer(const glm::vec3& position, bool revive, bool inMenu) {
    if (ReviveController* r = ReviveController::Instance) {
        r->RespawnPlayer(position, revive, inMenu);
        return;
    }
    GameController* gc = GameController::Instance;
    if (!gc) return;
    GameObject* old = gc->playerReference.Get();
    gc->GeneratePlayer(position);
    GameObject* fresh = gc->playerReference.Get();
    auto* rider = fresh ? fresh->GetComponent<CharacterController>() : nullptr;
    if (rider) {
        rider->ChunkIndex = int(std::floor(position.x / 10.0f));
        rider->Init(false);
    }
    if (gc->GenerationByColumn && !gc->IsTutoLevel() && !inMenu && WorldBuilder::Instance && rider) {
        auto& columns = WorldBuilder::Instance->Columns;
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

int DefaultCurrentTutoIndex() {
    return WorldBuilder::Instance ? WorldBuilder::Instance->hooks.LastTutoEncountered() : -1;
}

bool DefaultResetPreviousTutoZone() {
    TutoZone* zone = TutoZones::PreviousTutoZone.Get();
    if (!zone) return false;
    zone->Reset();
    return true;
}

std::optional<glm::vec3> DefaultLastTutoZonePosition() {
    const TutoZone* zone = TutorialManager::Instance ? TutorialManager::Instance->CurrentTutoZone() : nullptr;
    if (!zone) return std::nullopt;
    return zone->transform().Position();
}

}  // namespace

std::function<void(std::string_view, float, float)> ItemHooks::PlaySound = DefaultPlaySound;
std::function<void(std::string_view, float, float, float)> ItemHooks::PlaySoundOnce = DefaultPlaySoundOnce;
std::function<void(std::string_view)> ItemHooks::Haptic = DefaultHaptic;
std::function<void(float, float)> ItemHooks::FlyKey = DefaultFlyKey;
std::function<void()> ItemHooks::RefreshKeyDisplay = DefaultRefreshKeyDisplay;
std::function<void(bool, bool)> ItemHooks::ToggleBoostVisual = DefaultToggleBoostVisual;
std::function<void(bool)> ItemHooks::ToggleMagnetVisual = DefaultToggleMagnetVisual;
std::function<void(int)> ItemHooks::BonusCoinCollected = DefaultBonusCoinCollected;
std::function<Color(float)> ItemHooks::CollectibleColor = DefaultCollectibleColor;
std::function<void(const glm::vec3&, bool, bool)> ItemHooks::RespawnPlayer = DefaultRespawnPlayer;
std::function<int()> ItemHooks::CurrentTutoIndex = DefaultCurrentTutoIndex;
std::function<bool()> ItemHooks::ResetPreviousTutoZone = DefaultResetPreviousTutoZone;
std::function<std::optional<glm::vec3>()> ItemHooks::LastTutoZonePosition = DefaultLastTutoZonePosition;

void ItemHooks::RestoreDefaults() {
    PlaySound = DefaultPlaySound;
    PlaySoundOnce = DefaultPlaySoundOnce;
    Haptic = DefaultHaptic;
    FlyKey = DefaultFlyKey;
    RefreshKeyDisplay = DefaultRefreshKeyDisplay;
    ToggleBoostVisual = DefaultToggleBoostVisual;
    ToggleMagnetVisual = DefaultToggleMagnetVisual;
    BonusCoinCollected = DefaultBonusCoinCollected;
    CollectibleColor = DefaultCollectibleColor;
    RespawnPlayer = DefaultRespawnPlayer;
    CurrentTutoIndex = DefaultCurrentTutoIndex;
    ResetPreviousTutoZone = DefaultResetPreviousTutoZone;
    LastTutoZonePosition = DefaultLastTutoZonePosition;
}

}  // namespace vorlin
