#pragma once
// The game controller's per-frame and physics steps while the game scene exists: pause and time
// scale, the draw sound, finger releases, boost and magnet, the minimap, the rider's chunk
// tracking and the window of active columns, drawing, and the watch on the end line.
#include "engine/core/Component.h"
#include "game/character/RiderHooks.h"
#include "game/core/FrameLoopHooks.h"
#include "game/core/StateDump.h"

namespace vorlin {

class CharacterController;
class GameObject;

class FrameLoop : public Component {
public:
    static inline FrameLoop* Instance = nullptr;

    int ExecutionOrder() const override { return -990; }  // right after the controller itself
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void UpdateCharacters();
    bool IsCharacterEnteringNewChunk(const CharacterController& character) const;
    int GetCharacterFloorIndex(const CharacterController& character) const;
    void UpdateMinimap();

    void EnableColumns(bool on, int startId);
    void UpdateColumns(int currId);
    void SetActiveColumnAndCollectibles(int id, bool active);
    // Level start: columns 0 to 4 on, the rest off, and 1 s of real time later 5 on off again.
    void OpenFirstColumnWindow();
    void OnShopOpened();
    void OnShopClosed();
    int ColumnCount() const;
    GameObject* ColumnObject(int id) const;

    // The current rider, or null.
    CharacterController* Rider() const;

    // Time-scale settings and the end-line state of the level (the scene's values override).
    bool ReduceTimeWhenDrawing = false;
    float DrawTimeScale = 0.8f;
    float DrawTimeScaleInBoost = 0.9f;
    float TutoTimeScale = 0.1f;
    bool _prevIsDrawing = false;
    bool EndReached = false;

    // What the loop calls in other subsystems; the game scene's installers fill it.
    FrameLoopHooks hooks;
    // What each rider calls in other subsystems; every rider created for the run gets a copy.
    RiderHooks riderHooks;
    // The sections other subsystems add to "DumpState".
    DumpSections dumpSections;

private:
    void UpdateDrawSound();
    void ApplyTimeScale();
    void HandleFingerRelease();
    void WatchEndLine(CharacterController& rider);
};

// Adds the frame loop to the controller's object (once).
FrameLoop& InstallFrameLoop(GameObject& controllerObject);

}  // namespace vorlin
