/*
 * Keeps the three-day cycle in the save and decides when a day opens and what it pays. The other
 * methods reach the cycle through Get, so even a question such as Claimable can replace a cycle
 * that is missing, finished or broken.
 */
#include "game/daily/DailyRewards.h"

namespace vorlin {

std::vector<DailyReward>& DailyRewards::Get(VorlinSave& save, const DateTime& now) {
    // Broken means that more than two days have passed since the last claim.
    const bool broken = now > save.lastRewardObtained.AddDays(2);
    const bool missing = !save.DailyRewards || save.DailyRewards->size() != 3;
    const bool finished = !missing && (*save.DailyRewards)[2].Claimed;
    if (!broken && !missing && !finished) return *save.DailyRewards;
    if (finished) {
        // After a finished cycle the new day 1 opens 24 hours later.
        save.dailyRewardStart = now.AddDays(1);
        save.lastRewardObtained = now;
    } else {
        save.dailyRewardStart = now;
        // Backdating replaces the wait: a broken cycle's day 1 is open at once, a first cycle's
        // after 120 seconds.
        save.lastRewardObtained = broken ? now.AddHours(-24) : now.AddHours(-24).AddSeconds(120);
    }
    const bool replacing = save.DailyRewards.has_value();
    std::vector<DailyReward> cycle(3);
    cycle[0].CoinReward = kDayOneCoins;
    cycle[1].CoinReward = kDayTwoCoins;
    cycle[2].SkinGift = services.PickGift();
    if (!cycle[2].SkinGift) cycle[2].CoinReward = kNoSkinCoins;
    save.DailyRewards = std::move(cycle);
    // A first cycle is written with the game's next save (a fresh install writes nothing before
    // it quits); one that replaces a stored cycle is saved at once.
    if (replacing) services.SaveGame();
    return *save.DailyRewards;
}

bool DailyRewards::Claimable(VorlinSave& save, const DateTime& now, int day) {
    std::vector<DailyReward>& cycle = Get(save, now);
    if (day < 0 || day > 2 || cycle[size_t(day)].Claimed) return false;
    // Both waits must be over: if day 1 is claimed 10 hours after the start, day 2 opens at hour
    // 34, not 24.
    return now >= save.dailyRewardStart.AddDays(day) && now >= save.lastRewardObtained.AddDays(1);
}

int DailyRewards::ClaimableDay(VorlinSave& save, const DateTime& now) {
    std::vector<DailyReward>& cycle = Get(save, now);
    for (int day = 0; day < 3; ++day) {
        if (cycle[size_t(day)].Claimed) continue;
        return Claimable(save, now, day) ? day : -1;  // days are claimed in order
    }
    return -1;
}

bool DailyRewards::ClaimNext(VorlinSave& save, const DateTime& now) {
    const int day = ClaimableDay(save, now);
    return day >= 0 && ClaimDay(save, now, day);
}

// Checks the order of days but not the time, so a day already offered can still be claimed.
// Callers must check the time themselves.
bool DailyRewards::ClaimDay(VorlinSave& save, const DateTime& now, int day) {
    std::vector<DailyReward>& cycle = Get(save, now);
    if (day < 0 || day > 2 || cycle[size_t(day)].Claimed) return false;
    for (int earlier = 0; earlier < day; ++earlier)
        if (!cycle[size_t(earlier)].Claimed) return false;  // days are claimed in order
    DailyReward& reward = cycle[size_t(day)];
    reward.Claimed = true;
    save.lastRewardObtained = now;
    const int coins = reward.CoinReward;
    const std::optional<std::string> skin = reward.SkinGift;
    if (coins > 0)
        services.GainCurrency(coins);
    else if (skin && services.SkinExists(*skin))
        services.UnlockSkin(*skin);
    else
        services.GainCurrency(kNoSkinCoins);  // the skin left the catalogue
    services.SaveGame();
    return true;
}

}  // namespace vorlin
