#pragma once
// The daily subsystem on the game scene: the game's clock and the daily missions, reached by
// gameplay through IncrementDailyMissions. Debug commands: SetClockOffset(hours),
// ClaimDailyMission(index), SkipDailyMission(index), ClaimDailyMissionsGift, ClaimDailyReward.
#include <memory>

#include "engine/core/Component.h"
#include "game/daily/DailyMissions.h"
#include "game/daily/DailyRewards.h"
#include "game/daily/GameClock.h"

namespace vorlin {

class FrameLoop;
class InternetTime;
class NotificationManager;
class Scene;
class UIController;

class DailyManager : public Component {
public:
    static inline DailyManager* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // The save the daily rules work on; null before the game controller has one.
    VorlinSave* Save() const;
    DateTime Now();
    void IncrementDailyMissions(int goal, int amount);

    GameClock clock;
    Rng rng{1};
    std::unique_ptr<DailyMissions> missions;
    DailyRewards rewards;

private:
    const VorlinSave* trustedSave_ = nullptr;
};

// Builds the daily subsystem on the scene and wires it to the shop, the save and gameplay: its
// popups and start-screen buttons in the interface, its DumpState section on the frame loop, and
// the notifications it leaves when the app goes away.
DailyManager& InstallDaily(Scene& scene, UIController& ui, FrameLoop& loop,
                           NotificationManager& notifications);
// The daily clock reads the internet clock once it is synchronised, the device clock until then.
void UseInternetClock(DailyManager& daily, InternetTime& internet);

}  // namespace vorlin
