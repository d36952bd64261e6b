#pragma once
// The three-day login cycle: 300 coins, 1500 coins, then a locked skin (5000 coins when none is
// left). One day becomes claimable per day, in order; more than two days away starts a new cycle.
#include <vector>

#include "engine/core/DateTime.h"
#include "game/core/Save.h"
#include "game/daily/DailyMissions.h"

namespace vorlin {

class DailyRewards {
public:
    static constexpr int kDayOneCoins = 300, kDayTwoCoins = 1500, kNoSkinCoins = 5000;

    // The stored cycle, or a new one when it is missing, finished, or the streak broke at now.
    std::vector<DailyReward>& Get(VorlinSave& save, const DateTime& now);
    bool Claimable(VorlinSave& save, const DateTime& now, int day);
    // The first claimable day (0 to 2), or -1.
    int ClaimableDay(VorlinSave& save, const DateTime& now);
    // Claims the first claimable day: pays its coins or unlocks its skin. False when none is.
    bool ClaimNext(VorlinSave& save, const DateTime& now);
    // Claims day (0 to 2) once every earlier day is claimed, whatever the clock says: the popup
    // keeps a day it once offered open until it is taken. False when claimed or out of order.
    bool ClaimDay(VorlinSave& save, const DateTime& now, int day);

    // PickGift answers the day-3 skin; the rest as for the missions.
    DailyMissionServices services;
};

}  // namespace vorlin
