#include "game/core/FrameLoop.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "game/character/CharacterController.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/StateDump.h"
#include "game/world/Chunk.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

namespace {
constexpr float kMinDrawTimeScale = 0.05f;  // slower would all but stop the run while drawing
}  // namespace

void FrameLoop::Awake() {
    Instance = this;
    StateDump::RegisterCommand(this);
    CommandRegistry::Instance().Add(this, "SetDrawTimeScale", [this](float value) {
        const float clamped = std::clamp(value, kMinDrawTimeScale, 1.0f);
        if (clamped != value)
            Log::Warning("SetDrawTimeScale {} is outside [{}, 1]; {} is used", value, kMinDrawTimeScale,
                         clamped);
        DrawTimeScale = clamped;
    });
}

void FrameLoop::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

CharacterController* FrameLoop::Rider() const {
    GameController* gc = GameController::Instance;
    if (!gc) return nullptr;
    GameObject* rider = gc->playerReference.Get();
    return rider ? rider->GetComponent<CharacterController>() : nullptr;
}

void FrameLoop::Update() {
    GameController* gc = GameController::Instance;
    if (!gc) return;
    if (gc->GameInPause) {
        Time::SetTimeScale(0.0f);
        return;
    }
    Time::SetTimeScale(1.0f);
    UpdateDrawSound();
    if (!gc->IsInitialized || !gc->IsLevelPlaying) return;

    ApplyTimeScale();
    if (hooks.IsTutoVideoPopupActive()) return;
    HandleFingerRelease();
    hooks.UpdateBoost();
    if (!hooks.IsMagnetActive() && hooks.MagnetRatio() > 0.99f) hooks.TriggerMagnet();
    UpdateMinimap();
    UpdateCharacters();
    if (!EndReached || hooks.IsFinalStrokeAllowed())
        hooks.UpdateRamps();
    else
        hooks.DrawFinishRamps();
    if (CharacterController* rider = Rider()) WatchEndLine(*rider);
}

void FrameLoop::FixedUpdate() {
    hooks.RampsFixedStep();
}

void FrameLoop::UpdateDrawSound() {
    GameController* gc = GameController::Instance;
    const bool drawing = hooks.HasCurrentRamp() && gc->IsLevelPlaying;
    if (drawing == _prevIsDrawing) return;
    if (drawing) {
        hooks.FadeDrawSound(0.6f, 1.5f, false);
        hooks.PlayDrawSound();
    } else {
        hooks.FadeDrawSound(0.0f, 0.5f, true);
    }
    _prevIsDrawing = drawing;
}

void FrameLoop::ApplyTimeScale() {
    GameController* gc = GameController::Instance;
    if (!hooks.AdsManagerExists() || hooks.IsShowingAd()) return;
    const bool tutoZone = hooks.IsTutoZoneActive();
    const bool blocked = gc->IsTutoLevel() && !tutoZone;
    if (Input::GetPointer() && !blocked && !EndReached && ReduceTimeWhenDrawing &&
        !hooks.IsTutoVideoPopupActive()) {
        const bool fast = hooks.IsBoostActive() || gc->IsBonusLevel;
        Time::SetTimeScale(fast ? DrawTimeScaleInBoost : DrawTimeScale);
    } else {
        Time::SetTimeScale(tutoZone ? TutoTimeScale : gc->CurrentTimeScale);
    }
}

void FrameLoop::HandleFingerRelease() {
    const bool hasRamp = hooks.HasCurrentRamp();
    if (hooks.IsTutoZoneActive() && hasRamp) {
        if (Input::GetPointerUp()) {
            hooks.ForceCompleteRamp(false);
            hooks.CheckTutorialRamp();
        }
    } else if (Input::GetPointerUp() && hasRamp && !EndReached) {
        hooks.ForceCompleteRamp(true);
    }
}

void FrameLoop::UpdateMinimap() {
    CharacterController* rider = Rider();
    if (!rider || !WorldBuilder::Instance) return;
    hooks.SetMinimapProgress(WorldBuilder::Instance->GetCharacterLevelProgressionRatio(rider->transform()));
}

void FrameLoop::WatchEndLine(CharacterController& rider) {
    GameController* gc = GameController::Instance;
    const float endX = WorldBuilder::Instance ? WorldBuilder::Instance->EndLinePosX()
                                              : std::numeric_limits<float>::infinity();
    const float x = rider.transform().Position().x;
    if (!gc->PlayerCrossTheLine && x > endX - 4.0f) {
        hooks.OnPlayerCrossTheLine();
        gc->PlayerCrossTheLine = true;
    }
    if (x > endX && !EndReached) {
        EndReached = true;
        rider.CrossedTheLine();
        hooks.StartFinishAnim();
    }
}

// ---------------------------------------------------------------- chunk tracking

int FrameLoop::GetCharacterFloorIndex(const CharacterController& character) const {
    const float y = character.transform().Position().y;
    if (y < 0.0f) return 0;
    const float floorHeight = WorldBuilder::Instance ? WorldBuilder::Instance->FloorHeight : 15.0f;
    return int(std::floor(std::fabs(y + 1.0f) / floorHeight));
}

bool FrameLoop::IsCharacterEnteringNewChunk(const CharacterController& character) const {
    if (!WorldBuilder::Instance) return false;
    const ChunkGrid& grid = WorldBuilder::Instance->_curChunks;
    const int floor = GetCharacterFloorIndex(character);
    if (floor < 0 || floor >= int(grid.size())) return false;
    const int column = character.ChunkIndex;
    if (column < 0 || column >= int(grid[size_t(floor)].size())) return false;
    const Chunk* chunk = grid[size_t(floor)][size_t(column)].Get();
    return chunk && character.transform().Position().x > chunk->XEntryPos;
}

void FrameLoop::UpdateCharacters() {
    CharacterController* rider = Rider();
    if (!rider || !IsCharacterEnteringNewChunk(*rider)) return;
    GameController* gc = GameController::Instance;
    const int floor = GetCharacterFloorIndex(*rider);
    const int column = rider->ChunkIndex;
    if (!hooks.ManageKeySpawn(floor, column)) hooks.TryToSpawnExtraItem(floor, column);
    rider->OnEnteredChunk(WorldBuilder::Instance->_curChunks[size_t(floor)][size_t(column)].Get());
    if (gc->GenerationByColumn && !gc->IsTutoLevel()) UpdateColumns(column);
}

// ---------------------------------------------------------------- columns

int FrameLoop::ColumnCount() const {
    return WorldBuilder::Instance ? int(WorldBuilder::Instance->Columns.size()) : 0;
}

GameObject* FrameLoop::ColumnObject(int id) const {
    if (id < 0 || id >= ColumnCount()) return nullptr;
    return WorldBuilder::Instance->Columns[size_t(id)].Get();
}

void FrameLoop::UpdateColumns(int currId) {
    const int count = ColumnCount();
    if (currId >= count || currId < 0) return;
    SetActiveColumnAndCollectibles(currId, true);
    if (currId > 1) SetActiveColumnAndCollectibles(currId - 2, false);
    if (currId + 2 < count) {
        SetActiveColumnAndCollectibles(currId + 1, true);
        SetActiveColumnAndCollectibles(currId + 2, true);
    }
    if (hooks.IsTabletDevice() && currId + 3 < count) SetActiveColumnAndCollectibles(currId + 3, true);
}

void FrameLoop::SetActiveColumnAndCollectibles(int id, bool active) {
    GameObject* column = ColumnObject(id);
    if (!column || column->activeSelf() == active) return;
    column->SetActive(active);
    hooks.SetColumnCollectiblesActive(id, active);
}

void FrameLoop::EnableColumns(bool on, int startId) {
    for (int i = std::max(0, startId); i < ColumnCount(); ++i)
        if (GameObject* column = ColumnObject(i)) column->SetActive(on);
}

void FrameLoop::OpenFirstColumnWindow() {
    EnableColumns(false, 0);
    for (int i = 0; i <= 4; ++i) SetActiveColumnAndCollectibles(i, true);
    Tweens::DelayedCall(1.0f, [this] { EnableColumns(false, 5); }).SetLink(*this);
}

void FrameLoop::OnShopOpened() {
    if (CharacterController* rider = Rider()) rider->transform().SetEulerAngles({0.0f, 0.0f, 12.0f});
    EnableColumns(false, 0);
}

void FrameLoop::OnShopClosed() {
    if (CharacterController* rider = Rider()) rider->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    EnableColumns(true, 0);
}

FrameLoop& InstallFrameLoop(GameObject& controllerObject) {
    FrameLoop* loop = controllerObject.GetComponent<FrameLoop>();
    if (!loop) loop = controllerObject.AddComponent<FrameLoop>();
    if (auto* gc = controllerObject.GetComponent<GameController>())
        gc->hooks.OpenFirstColumnWindow = [] {
            if (FrameLoop::Instance) FrameLoop::Instance->OpenFirstColumnWindow();
        };
    return *loop;
}

}  // namespace vorlin
