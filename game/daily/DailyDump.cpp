/*
 * Turns the state of the daily missions, the daily rewards and their popups into JSON text for the
 * state dump. The manager supplies the save and the clock, the mission and reward objects supply
 * the derived values, and the popups are read only for what they show at the moment.
 */
#include "game/daily/DailyDump.h"

#include <nlohmann/json.hpp>

#include "game/daily/DailyManager.h"
#include "game/daily/DailyMissionPopup.h"
#include "game/daily/DailyRewardPopup.h"

namespace vorlin {

std::string DailyStateJson() {
    DailyManager* d = DailyManager::Instance;
    VorlinSave* s = d ? d->Save() : nullptr;
    // "null" is itself valid JSON, so the dump keeps a "daily" key with a null value instead of
    // dropping the section.
    if (!d || !s || !d->missions) return "null";
    // One instant serves the queries below, so a period that ends during the dump cannot split the
    // section between two sets.
    const DateTime now = d->Now();
    nlohmann::json daily;
    daily["now"] = now.ToIsoString();
    daily["clockOffsetHours"] = GameClock::ClockOffsetHours();
    nlohmann::json missions = nlohmann::json::array();
    // Progress is written as stored, while the mission tile caps the number it displays at the
    // objective.
    for (const DailyMissionProgression& p : d->missions->Get(*s, now))
        missions.push_back({{"goal", p.Mission.Goal},
                            {"caption", std::string(MissionCaption(p.Mission.Goal))},
                            {"target", p.Mission.Objective},
                            {"progress", p.progress},
                            {"reward", p.Mission.CoinReward},
                            {"complete", p.Complete()},
                            {"claimed", p.claimed}});
    daily["missions"] = std::move(missions);
    daily["missionsStart"] = s->dailyMissionsStart.ToIsoString();
    daily["periodEnd"] = d->missions->PeriodEnd(*s).ToIsoString();
    // Both branches are wrapped in json because the conditional needs a common type; null means
    // that the set has no gift.
    daily["gift"] = s->dailyMissionsGift ? nlohmann::json(*s->dailyMissionsGift) : nlohmann::json(nullptr);
    daily["giftClaimable"] = d->missions->GiftClaimable(*s, now);
    nlohmann::json days = nlohmann::json::array();
    for (const DailyReward& r : d->rewards.Get(*s, now))
        days.push_back({{"coins", r.CoinReward},
                        {"skin", r.SkinGift ? nlohmann::json(*r.SkinGift) : nlohmann::json(nullptr)},
                        {"claimed", r.Claimed}});
    // ClaimableDay counts from 0 and is negative when nothing can be claimed. The dump counts from
    // 1, so 0 becomes 1 and -1 becomes null.
    const int claimable = d->rewards.ClaimableDay(*s, now);
    daily["rewards"] = {
        {"days", std::move(days)},
        {"claimableDay", claimable < 0 ? nlohmann::json(nullptr) : nlohmann::json(claimable + 1)},
        {"cycleStart", s->dailyRewardStart.ToIsoString()},
        {"lastRewardObtained", s->lastRewardObtained.ToIsoString()}};
    const DailyMissionPopup* mp = DailyMissionPopup::Instance;
    const DailyRewardPopup* rp = DailyRewardPopup::Instance;
    nlohmann::json latches = nlohmann::json::array();
    // A missing tile adds false instead of being skipped, so the positions in the list match those
    // in Tiles.
    if (rp)
        for (const RewardTile* t : rp->Tiles) latches.push_back(t && t->Claimable);
    daily["popups"] = {{"missionsShown", mp && mp->Shown()},
                       {"rewardsShown", rp && rp->Shown()},
                       {"earningCoins", (mp && mp->EarningCoins) || (rp && rp->EarningCoins)},
                       {"rewardTilesClaimable", std::move(latches)}};
    return daily.dump();
}

}  // namespace vorlin
