#include "game/core/Save.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/io/JsonParse.h"

namespace vorlin {

using json = nlohmann::ordered_json;  // members written in declaration order

VorlinSave::VorlinSave() {
    const DateTime now = DateTime::Now();
    CurrencyAmount = ReviewBuild ? 99999 : 0;
    dailyMissionsStart = now;
    lastRewardObtained = now;
    dailyRewardStart = now;
    LastSessionEnd = now;
    CurrentSessionStart = now;
    CurrentLevelStart = now;
    CurrentTutoStart = now;
    LastOfflineGainGathered = now;
}

GenericSaveBase::GenericSaveBase() : InstallTime(DateTime::UtcNow()) {}

namespace {

json Date(const DateTime& d) {
    return d.ToIsoString();
}
json OptString(const std::optional<std::string>& s) {
    return s ? json(*s) : json(nullptr);
}

json ToJson(const DailyMissionProgression& p) {
    return json{{"Mission",
                 {{"Goal", p.Mission.Goal},
                  {"Objective", p.Mission.Objective},
                  {"CoinReward", p.Mission.CoinReward},
                  {"Claimed", p.Mission.Claimed}}},
                {"progress", p.progress},
                {"claimed", p.claimed},
                {"Complete", p.Complete()}};
}

json ToJson(const DailyReward& r) {
    return json{{"Claimed", r.Claimed}, {"CoinReward", r.CoinReward}, {"SkinGift", OptString(r.SkinGift)}};
}

template <typename T>
json List(const std::vector<T>& v) {
    json a = json::array();
    for (const auto& e : v) {
        if constexpr (std::is_same_v<T, DailyMissionProgression> || std::is_same_v<T, DailyReward>)
            a.push_back(ToJson(e));
        else
            a.push_back(e);
    }
    return a;
}
template <typename T>
json OptList(const std::optional<std::vector<T>>& v) {
    return v ? List(*v) : json(nullptr);
}

// Reads members one by one. A member that is present but of the wrong type or out of its range
// keeps the value already in place (the record's default) and is noted in problems.
class Reader {
public:
    Reader(const json& o, std::string path, std::vector<std::string>& problems)
        : o_(o), path_(std::move(path)), problems_(problems) {}
    bool IsObject() const { return o_.is_object(); }
    const json* Find(const char* name) const {
        if (!o_.is_object()) return nullptr;
        auto it = o_.find(name);
        return it == o_.end() ? nullptr : &*it;
    }
    void Int(const char* name, int& out, int lo, int hi) const {
        if (const json* v = Find(name)) {
            if (auto x = Integer(*v); !x)
                Note(name, "is not an integer");
            else if (*x < lo || *x > hi)
                Note(name, fmt::format("is out of its range {}..{}", lo, hi));
            else
                out = int(*x);
        }
    }
    void Bool(const char* name, bool& out) const {
        if (const json* v = Find(name)) {
            if (v->is_boolean())
                out = v->get<bool>();
            else
                Note(name, "is not a boolean");
        }
    }
    void Double(const char* name, double& out) const {
        if (const json* v = Find(name)) {
            if (v->is_number() && std::isfinite(v->get<double>()))
                out = v->get<double>();
            else
                Note(name, "is not a finite number");
        }
    }
    void String(const char* name, std::string& out) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return;  // keep the default rather than an unusable null name
            if (v->is_string())
                out = v->get<std::string>();
            else
                Note(name, "is not a string");
        }
    }
    void OptString(const char* name, std::optional<std::string>& out) const {
        if (const json* v = Find(name)) {
            if (v->is_null())
                out.reset();
            else if (v->is_string())
                out = v->get<std::string>();
            else
                Note(name, "is not a string or null");
        }
    }
    void Date(const char* name, DateTime& out) const {
        if (const json* v = Find(name)) {
            if (!v->is_string()) return Note(name, "is not a date text");
            if (auto d = DateTime::Parse(v->get_ref<const std::string&>()))
                out = *d;
            else
                Note(name, "is not an ISO 8601 date");
        }
    }
    void StringList(const char* name, std::vector<std::string>& out) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return out.clear();
            if (!v->is_array()) return Note(name, "is not an array");
            std::vector<std::string> list;
            for (auto& e : *v) {
                if (!e.is_string()) return Note(name, "is not an array of strings");
                list.push_back(e.get<std::string>());
            }
            out = std::move(list);
        }
    }
    // Entries out of range are clamped into it; an entry that is not an integer becomes lo.
    void IntList(const char* name, std::vector<int>& out, int lo, int hi) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return out.clear();
            if (!v->is_array()) return Note(name, "is not an array");
            std::vector<int> list;
            int changed = 0;
            for (auto& e : *v) {
                const auto x = Integer(e);
                const int kept = int(std::clamp<int64_t>(x.value_or(lo), lo, hi));
                changed += !x || *x != kept;
                list.push_back(kept);
            }
            if (changed)
                Note(name, fmt::format("has {} entries not integers in {}..{}; they were clamped", changed,
                                       lo, hi));
            out = std::move(list);
        }
    }
    template <typename T, typename F>
    void ObjectList(const char* name, std::optional<std::vector<T>>& out, F readOne) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return out.reset();
            if (!v->is_array()) return Note(name, "is not an array or null");
            std::vector<T> list;
            for (size_t i = 0; i < v->size(); ++i) {
                T item;
                const Reader r((*v)[i], path_ + "." + name + "[" + std::to_string(i) + "]", problems_);
                if (r.IsObject())
                    readOne(r, item);
                else
                    r.NoteSelf("is not an object");
                list.push_back(std::move(item));
            }
            out = std::move(list);
        }
    }
    void NoteSelf(std::string_view what) const {
        problems_.push_back(fmt::format("{} {}; default kept", path_, what));
    }
    const std::string& Path() const { return path_; }
    std::vector<std::string>& Problems() const { return problems_; }

private:
    // The value of an integer member, or nothing when it is not one (or beyond 64 bits).
    static std::optional<int64_t> Integer(const json& v) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            if (u > uint64_t(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
            return int64_t(u);
        }
        if (v.is_number_integer()) return v.get<int64_t>();
        return std::nullopt;
    }
    void Note(const char* name, std::string_view what) const {
        problems_.push_back(fmt::format("{}.{} {}; default kept", path_, name, what));
    }
    const json& o_;
    std::string path_;
    std::vector<std::string>& problems_;
};

void ReadMission(const Reader& r, DailyMissionProgression& p) {
    using namespace SaveLimits;
    if (const json* m = r.Find("Mission"); m && !m->is_null()) {
        Reader mr(*m, r.Path() + ".Mission", r.Problems());
        if (!mr.IsObject()) {
            mr.NoteSelf("is not an object");
        } else {
            mr.Int("Goal", p.Mission.Goal, 0, kMaxMissionGoal);
            mr.Int("Objective", p.Mission.Objective, 0, kMaxCurrency);
            mr.Int("CoinReward", p.Mission.CoinReward, 0, kMaxCurrency);
            mr.Bool("Claimed", p.Mission.Claimed);
        }
    }
    r.Int("progress", p.progress, 0, kMaxCounter);
    r.Bool("claimed", p.claimed);
}

void ReadReward(const Reader& r, DailyReward& d) {
    r.Bool("Claimed", d.Claimed);
    r.Int("CoinReward", d.CoinReward, 0, SaveLimits::kMaxCurrency);
    r.OptString("SkinGift", d.SkinGift);
}

}  // namespace

std::string SaveToJson(const VorlinGameSave& s, int indent) {
    const VorlinSave& g = s.GameSave;
    json game = json::object();
    game["LevelIdx"] = g.LevelIdx;
    game["HapticsActive"] = g.HapticsActive;
    game["CurrencyAmount"] = g.CurrencyAmount;
    game["UnlockedCharacterSkins"] = List(g.UnlockedCharacterSkins);
    game["SelectedCharacterSkin"] = g.SelectedCharacterSkin;
    game["UnlockedRampSkins"] = List(g.UnlockedRampSkins);
    game["ProposedItems"] = List(g.ProposedItems);
    game["SelectedRampSkin"] = g.SelectedRampSkin;
    game["UsedBoost"] = g.UsedBoost;
    game["GiftRatio"] = g.GiftRatio;
    game["SurpriseGiftRatio"] = g.SurpriseGiftRatio;
    game["NeverDied"] = g.NeverDied;
    game["NeverBought"] = g.NeverBought;
    game["nextProgressionGift"] = OptString(g.nextProgressionGift);
    game["dailyMissionsGift"] = OptString(g.dailyMissionsGift);
    game["dailyMissionsStart"] = Date(g.dailyMissionsStart);
    game["FirstTimeDailyMissionsShownToday"] = Date(g.FirstTimeDailyMissionsShownToday);
    game["dailyMissions"] = OptList(g.dailyMissions);
    game["RVMultCooldown"] = g.RVMultCooldown;
    game["KeyAmount"] = g.KeyAmount;
    game["KeyGivenThisWorld"] = g.KeyGivenThisWorld;
    game["LastLevelWorldUnlocked"] = g.LastLevelWorldUnlocked;
    game["lastRewardObtained"] = Date(g.lastRewardObtained);
    game["dailyRewardStart"] = Date(g.dailyRewardStart);
    game["FirstTimeDailyRewardsShownToday"] = Date(g.FirstTimeDailyRewardsShownToday);
    game["LastNoAdsPopupSeen"] = Date(g.LastNoAdsPopupSeen);
    game["DailyRewards"] = OptList(g.DailyRewards);
    game["IncrementalLevels"] = List(g.IncrementalLevels);
    game["SessionNumber"] = g.SessionNumber;
    game["LastSessionEnd"] = Date(g.LastSessionEnd);
    game["CurrentSessionStart"] = Date(g.CurrentSessionStart);
    game["CurrentLevelStart"] = Date(g.CurrentLevelStart);
    game["CurrentTutoStart"] = Date(g.CurrentTutoStart);
    game["NeverSeenRV"] = g.NeverSeenRV;
    game["NotSeenRVThisSession"] = g.NotSeenRVThisSession;
    game["HighScore"] = g.HighScore;
    game["LastBonusLevel"] = g.LastBonusLevel;
    game["LastOfflineGainGathered"] = Date(g.LastOfflineGainGathered);
    game["TrackedMonetizerPlayerAfterD1"] = g.TrackedMonetizerPlayerAfterD1;
    game["LevelForAds"] = g.LevelForAds();

    json root = json::object();
    root["LastReviewTime"] = Date(s.LastReviewTime);
    root["LastPushAskTime"] = Date(s.LastPushAskTime);
    root["InstallTime"] = Date(s.InstallTime);
    root["InstalledInternetTime"] = Date(s.InstalledInternetTime);
    root["LastReviewedVersion"] = OptString(s.LastReviewedVersion);
    root["ShowAds"] = s.ShowAds;
    root["SoundActive"] = s.SoundActive;
    root["MusicActive"] = s.MusicActive;
    root["RewardedAdSeen"] = s.RewardedAdSeen;
    root["dolEstLTV"] = s.dolEstLTV;
    root["GameSave"] = std::move(game);
    return root.dump(indent);
}

bool SaveFromJson(std::string_view text, VorlinGameSave& s, std::string& error,
                  std::vector<std::string>* problems) {
    using namespace SaveLimits;
    const json root = ParseJson<json>(text, &error);
    if (root.is_discarded()) return false;
    if (!root.is_object()) {
        error = "save is not an object";
        return false;
    }
    std::vector<std::string> noted;
    const Reader r(root, "save", noted);
    r.Date("LastReviewTime", s.LastReviewTime);
    r.Date("LastPushAskTime", s.LastPushAskTime);
    r.Date("InstallTime", s.InstallTime);
    r.Date("InstalledInternetTime", s.InstalledInternetTime);
    r.OptString("LastReviewedVersion", s.LastReviewedVersion);
    r.Bool("ShowAds", s.ShowAds);
    r.Bool("SoundActive", s.SoundActive);
    r.Bool("MusicActive", s.MusicActive);
    r.Int("RewardedAdSeen", s.RewardedAdSeen, 0, kMaxCounter);
    r.Double("dolEstLTV", s.dolEstLTV);
    if (const json* gj = r.Find("GameSave"); gj && !gj->is_null()) {
        const Reader g(*gj, "save.GameSave", noted);
        if (!g.IsObject()) g.NoteSelf("is not an object");
        VorlinSave& v = s.GameSave;
        g.Int("LevelIdx", v.LevelIdx, 0, kMaxLevelIdx);
        g.Bool("HapticsActive", v.HapticsActive);
        g.Int("CurrencyAmount", v.CurrencyAmount, 0, kMaxCurrency);
        g.StringList("UnlockedCharacterSkins", v.UnlockedCharacterSkins);
        g.String("SelectedCharacterSkin", v.SelectedCharacterSkin);
        g.StringList("UnlockedRampSkins", v.UnlockedRampSkins);
        g.StringList("ProposedItems", v.ProposedItems);
        g.String("SelectedRampSkin", v.SelectedRampSkin);
        g.Bool("UsedBoost", v.UsedBoost);
        g.Int("GiftRatio", v.GiftRatio, 0, kMaxGiftRatio);
        g.Int("SurpriseGiftRatio", v.SurpriseGiftRatio, 0, kMaxGiftRatio);
        g.Bool("NeverDied", v.NeverDied);
        g.Bool("NeverBought", v.NeverBought);
        g.OptString("nextProgressionGift", v.nextProgressionGift);
        g.OptString("dailyMissionsGift", v.dailyMissionsGift);
        g.Date("dailyMissionsStart", v.dailyMissionsStart);
        g.Date("FirstTimeDailyMissionsShownToday", v.FirstTimeDailyMissionsShownToday);
        g.ObjectList("dailyMissions", v.dailyMissions, ReadMission);
        g.Int("RVMultCooldown", v.RVMultCooldown, 0, kMaxRVMultCooldown);
        g.Int("KeyAmount", v.KeyAmount, 0, kMaxKeys);
        g.Int("KeyGivenThisWorld", v.KeyGivenThisWorld, 0, kMaxCounter);
        g.Int("LastLevelWorldUnlocked", v.LastLevelWorldUnlocked, 0, kMaxLevelIdx);
        g.Date("lastRewardObtained", v.lastRewardObtained);
        g.Date("dailyRewardStart", v.dailyRewardStart);
        g.Date("FirstTimeDailyRewardsShownToday", v.FirstTimeDailyRewardsShownToday);
        g.Date("LastNoAdsPopupSeen", v.LastNoAdsPopupSeen);
        g.ObjectList("DailyRewards", v.DailyRewards, ReadReward);
        g.IntList("IncrementalLevels", v.IncrementalLevels, 0, kMaxIncrementalLevel);
        g.Int("SessionNumber", v.SessionNumber, 0, kMaxCounter);
        g.Date("LastSessionEnd", v.LastSessionEnd);
        g.Date("CurrentSessionStart", v.CurrentSessionStart);
        g.Date("CurrentLevelStart", v.CurrentLevelStart);
        g.Date("CurrentTutoStart", v.CurrentTutoStart);
        g.Bool("NeverSeenRV", v.NeverSeenRV);
        g.Bool("NotSeenRVThisSession", v.NotSeenRVThisSession);
        g.Int("HighScore", v.HighScore, 0, kMaxCounter);
        g.Int("LastBonusLevel", v.LastBonusLevel, 0, kMaxLevelIdx);
        g.Date("LastOfflineGainGathered", v.LastOfflineGainGathered);
        g.Bool("TrackedMonetizerPlayerAfterD1", v.TrackedMonetizerPlayerAfterD1);
    }
    if (problems) *problems = std::move(noted);
    return true;
}

}  // namespace vorlin
