/*
 * Parses the mission tables and runs the current set of three missions, whose progress, claims,
 * gift and start time live in VorlinSave rather than in DailyMissions. Get is the gate: progress,
 * claims and the gift checks go through it, so even a plain count may first replace an expired or
 * broken set. NewSet fills a set tier by tier with Draw, and Claim and ClaimGift pay through the
 * services. References into the set stop being good once a new one is drawn, so don't hold them
 * across calls.
 */
#include "game/daily/DailyMissions.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"

namespace vorlin {

namespace {

using nlohmann::json;

bool KnownGoal(int goal) {
    return goal >= 0 && goal < kDailyGoalCount;
}

// An absent key succeeds and leaves out as it was, which is how a reward missing from the JSON
// keeps its default of 100. A key that must be present has to be checked by the caller, as
// ReadList does.
bool ReadInt(const json& o, const char* key, int lo, int hi, int& out, std::string& error) {
    if (!o.contains(key)) return true;
    const json& v = o[key];
    // The type test comes first because get throws on a string or list. The range is compared as
    // long long, so 5000000000 is refused instead of being cut down to an int.
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi) {
        error = fmt::format("\"{}\" must be a whole number from {} to {}", key, lo, hi);
        return false;
    }
    out = v.get<int>();
    return true;
}

bool ReadList(const json& root, const char* key, std::vector<DailyMission>& out, std::string& error) {
    if (!root.contains(key) || !root[key].is_array() || root[key].empty()) {
        error = fmt::format("\"{}\" must be a non-empty list of missions", key);
        return false;
    }
    for (const json& m : root[key]) {
        if (!m.is_object() || !m.contains("Goal") || !m.contains("Objective")) {
            error = fmt::format("each mission of \"{}\" needs a Goal and an Objective", key);
            return false;
        }
        DailyMission mission;
        if (!ReadInt(m, "Goal", 0, kDailyGoalCount - 1, mission.Goal, error) ||
            !ReadInt(m, "Objective", 1, kMaxMissionObjective, mission.Objective, error))
            return false;
        // Entries read before a bad one stay in out, so the caller must drop the list on failure.
        out.push_back(mission);
    }
    return true;
}

bool Contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

}  // namespace

// The cases are the values of DailyMissionGoal. A new goal needs its enumerator, a case here and a
// higher kDailyGoalCount, or the parser refuses it and Get replaces it.
std::string_view MissionCaption(int goal) {
    switch (goal) {
        case 0:
            return "CompleteLevels";
        case 1:
            return "CollectCubes";
        case 2:
            return "CollectCoins";
        case 3:
            return "CollectKeys";
        case 4:
            return "UnlockSkin";
        case 5:
            return "EnterFury";
        case 6:
            return "PerformLooping";
        default:
            return "DoSomething";
    }
}

bool ParseDailyMissionTables(std::string_view text, DailyMissionTables& out, std::string& error) {
    const json root = ParseJson(text, &error);
    if (root.is_discarded()) return false;
    if (!root.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // Filled aside and moved to out at the end, so a failure halfway leaves the caller's tables
    // untouched.
    DailyMissionTables t;
    if (!ReadList(root, "easyMissions", t.easyMissions, error) ||
        !ReadList(root, "mediumMissions", t.mediumMissions, error) ||
        !ReadList(root, "hardMissions", t.hardMissions, error) ||
        !ReadInt(root, "EasyMissionReward", 0, kMaxMissionReward, t.EasyMissionReward, error) ||
        !ReadInt(root, "MediumMissionReward", 0, kMaxMissionReward, t.MediumMissionReward, error) ||
        !ReadInt(root, "HardMissionReward", 0, kMaxMissionReward, t.HardMissionReward, error))
        return false;
    if (root.contains("DailyMissionsIntervalHours")) {
        const json& v = root["DailyMissionsIntervalHours"];
        // The lower bound of 0.01 hours is 36 seconds; a period of zero would make a set expire as
        // soon as the clock moved on.
        if (!v.is_number() || v.get<double>() < 0.01 || v.get<double>() > kMaxIntervalHours) {
            error = fmt::format("\"DailyMissionsIntervalHours\" must be a number from 0.01 to {}",
                                kMaxIntervalHours);
            return false;
        }
        t.DailyMissionsIntervalHours = v.get<float>();
    }
    out = std::move(t);
    return true;
}

DailyMissionTables LoadDailyMissionTables() {
    const std::string path = AssetsPath() + "/data/daily_missions.json";
    DailyMissionTables t;
    // Stands when the file gives no text; a failed parse overwrites it with its own reason.
    std::string error = "cannot be read";
    if (auto text = ReadFile(path); text && ParseDailyMissionTables(*text, t, error)) return t;
    Log::Error("{}: {}; no daily missions", path, error);
    return DailyMissionTables{};
}

// Picks a mission of the tier (0 easy, 1 medium, otherwise hard) whose goal is not in usedGoals.
// With goals 0, 1, 1, 2 listed and 0 used, three entries remain and goal 1 has two chances in
// three. Gives nothing when no entry is left.
std::optional<DailyMission> DailyMissions::Draw(int tier, const std::vector<int>& usedGoals) {
    const std::vector<DailyMission>& list = tier == 0   ? tables_.easyMissions
                                            : tier == 1 ? tables_.mediumMissions
                                                        : tables_.hardMissions;
    // Drawing again until the goal differs is a uniform pick among the entries that differ.
    std::vector<const DailyMission*> candidates;
    for (const DailyMission& m : list)
        if (!Contains(usedGoals, m.Goal)) candidates.push_back(&m);
    if (candidates.empty()) {
        if (!list.empty())
            Log::Warning("Daily missions: tier {} offers no goal other than those drawn", tier);
        return std::nullopt;
    }
    // A copy, so that setting the tier's reward does not write into tables_.
    DailyMission m = *candidates[size_t(rng_.Range(0, int(candidates.size())))];
    m.CoinReward = tier == 0   ? tables_.EasyMissionReward
                   : tier == 1 ? tables_.MediumMissionReward
                               : tables_.HardMissionReward;
    m.Claimed = false;
    return m;
}

// Replaces gift, start time and missions together. The result is three missions or an empty list,
// never a partial set; an empty one fails the size check in Get, which then tries again on its
// next call.
void DailyMissions::NewSet(VorlinSave& save, const DateTime& now) {
    save.dailyMissionsGift = services.PickGift();
    save.dailyMissionsStart = now;
    std::vector<DailyMissionProgression> set;
    std::vector<int> used;
    for (int tier = 0; tier < 3; ++tier) {
        std::optional<DailyMission> m;
        // Below LevelIdx 2 the easy mission is fixed: finish 2 levels for the easy reward. Its
        // goal still goes into used, so the later tiers avoid it.
        if (tier == 0 && save.LevelIdx < 2)
            m = DailyMission{int(DailyMissionGoal::FinishXLevels), 2, tables_.EasyMissionReward, false};
        else
            m = Draw(tier, used);
        if (!m) break;
        used.push_back(m->Goal);
        set.push_back(DailyMissionProgression{*m, 0, false});
    }
    if (set.size() == 3)
        save.dailyMissions = std::move(set);
    else
        save.dailyMissions = std::vector<DailyMissionProgression>{};
}

// The returned list is empty when no full set could be drawn, so callers must not index it
// blindly. With a 24 hour period started at 10:00, the set still counts at exactly 10:00 the next
// day and is replaced after that.
std::vector<DailyMissionProgression>& DailyMissions::Get(VorlinSave& save, const DateTime& now) {
    const bool current = save.dailyMissions && save.dailyMissions->size() == 3 && now <= PeriodEnd(save);
    if (!current) {
        NewSet(save, now);
        return *save.dailyMissions;
    }
    std::vector<DailyMissionProgression>& set = *save.dailyMissions;
    for (int i = 0; i < 3; ++i) {
        // Checks what the save holds, which has not passed the parser's range checks. Only the bad
        // mission is redrawn, losing its progress and claim, while the other two keep theirs.
        if (KnownGoal(set[size_t(i)].Mission.Goal) && set[size_t(i)].Mission.Objective > 0) continue;
        std::vector<int> used;
        for (int j = 0; j < 3; ++j)
            if (j != i) used.push_back(set[size_t(j)].Mission.Goal);
        Log::Warning("Daily mission {} has goal {} (objective {}): replaced by a fresh one", i,
                     set[size_t(i)].Mission.Goal, set[size_t(i)].Mission.Objective);
        std::optional<DailyMission> m = Draw(i, used);
        // No goal differs from the other two, so the whole set is drawn again, gift and start time
        // included.
        if (!m) {
            NewSet(save, now);
            return *save.dailyMissions;
        }
        set[size_t(i)] = DailyMissionProgression{*m, 0, false};
    }
    return set;
}

void DailyMissions::Increment(VorlinSave& save, const DateTime& now, int goal, int amount) {
    // An expired set is replaced before the loop, so the amount then counts towards the new one.
    for (DailyMissionProgression& p : Get(save, now))
        if (p.Mission.Goal == goal) p.progress = SaturatingAdd(p.progress, amount);
}

bool DailyMissions::Claim(VorlinSave& save, const DateTime& now, int id, bool skipped) {
    std::vector<DailyMissionProgression>& set = Get(save, now);
    // Also covers the empty set, where no id is in range.
    if (id < 0 || id >= int(set.size())) return false;
    DailyMissionProgression& p = set[size_t(id)];
    // A skip waives only the objective; a claimed mission is refused either way, so it cannot pay
    // twice.
    if (p.claimed || (!skipped && !p.Complete())) return false;
    p.claimed = true;
    const int coins = p.Mission.CoinReward;
    services.SaveGame();
    services.GainCurrency(coins);
    return true;
}

int DailyMissions::ClaimedCount(VorlinSave& save, const DateTime& now) {
    int c = 0;
    for (const DailyMissionProgression& p : Get(save, now)) c += p.claimed ? 1 : 0;
    return c;
}

bool DailyMissions::GiftClaimable(VorlinSave& save, const DateTime& now) {
    // The count must come first: its call to Get may replace dailyMissionsGift, and the gift
    // tested has to belong to the current set.
    return ClaimedCount(save, now) == 3 && save.dailyMissionsGift &&
           !services.IsSkinUnlocked(*save.dailyMissionsGift);
}

bool DailyMissions::ClaimGift(VorlinSave& save, const DateTime& now) {
    if (!GiftClaimable(save, now)) return false;
    const std::string gift = *save.dailyMissionsGift;
    if (services.SkinExists(gift)) {
        // The gift name stays in the save here; a second claim is refused by IsSkinUnlocked, while
        // the coin branch below relies on the reset.
        services.UnlockSkin(gift);
        return true;
    }
    // A gift name the catalogue no longer has pays coins once.
    save.dailyMissionsGift.reset();
    services.SaveGame();
    services.GainCurrency(kGiftCoins);
    return true;
}

DateTime DailyMissions::PeriodEnd(const VorlinSave& save) const {
    return save.dailyMissionsStart.AddHours(double(tables_.DailyMissionsIntervalHours));
}

}  // namespace vorlin
