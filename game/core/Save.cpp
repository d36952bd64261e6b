#include "game/core/Save.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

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

struct WrongType : std::runtime_error {
    using std::runtime_error::runtime_error;
};

json Date(const DateTime& d) { return d.ToIsoString(); }
json OptString(const std::optional<std::string>& s) { return s ? json(*s) : json(nullptr); }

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

// Readers: a member that is present must have the right type.
class Reader {
public:
    explicit Reader(const json& o, std::string path) : o_(o), path_(std::move(path)) {
        if (!o_.is_object()) throw WrongType(path_ + " is not an object");
    }
    const json* Find(const char* name) const {
        auto it = o_.find(name);
        return it == o_.end() ? nullptr : &*it;
    }
    void Int(const char* name, int& out) const {
        if (const json* v = Find(name)) {
            if (!v->is_number_integer()) Fail(name, "an integer");
            const auto x = v->get<int64_t>();
            if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) Fail(name, "a 32-bit integer");
            out = int(x);
        }
    }
    void Bool(const char* name, bool& out) const {
        if (const json* v = Find(name)) {
            if (!v->is_boolean()) Fail(name, "a boolean");
            out = v->get<bool>();
        }
    }
    void Double(const char* name, double& out) const {
        if (const json* v = Find(name)) {
            if (!v->is_number()) Fail(name, "a number");
            out = v->get<double>();
        }
    }
    void String(const char* name, std::string& out) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return;  // keep the default rather than an unusable null name
            if (!v->is_string()) Fail(name, "a string");
            out = v->get<std::string>();
        }
    }
    void OptString(const char* name, std::optional<std::string>& out) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) out.reset();
            else if (v->is_string()) out = v->get<std::string>();
            else Fail(name, "a string or null");
        }
    }
    void Date(const char* name, DateTime& out) const {
        if (const json* v = Find(name)) {
            if (!v->is_string()) Fail(name, "a date text");
            auto d = DateTime::Parse(v->get_ref<const std::string&>());
            if (!d) Fail(name, "an ISO 8601 date");
            out = *d;
        }
    }
    void StringList(const char* name, std::vector<std::string>& out) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return out.clear();
            if (!v->is_array()) Fail(name, "an array");
            out.clear();
            for (auto& e : *v) {
                if (!e.is_string()) Fail(name, "an array of strings");
                out.push_back(e.get<std::string>());
            }
        }
    }
    void IntList(const char* name, std::vector<int>& out) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return out.clear();
            if (!v->is_array()) Fail(name, "an array");
            out.clear();
            for (auto& e : *v) {
                if (!e.is_number_integer()) Fail(name, "an array of integers");
                out.push_back(e.get<int>());
            }
        }
    }
    template <typename T, typename F>
    void ObjectList(const char* name, std::optional<std::vector<T>>& out, F readOne) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return out.reset();
            if (!v->is_array()) Fail(name, "an array or null");
            std::vector<T> list;
            for (size_t i = 0; i < v->size(); ++i) {
                T item;
                readOne(Reader((*v)[i], path_ + "." + name + "[" + std::to_string(i) + "]"), item);
                list.push_back(std::move(item));
            }
            out = std::move(list);
        }
    }
    const std::string& Path() const { return path_; }

private:
    [[noreturn]] void Fail(const char* name, const char* what) const {
        throw WrongType(path_ + "." + name + " must be " + what);
    }
    const json& o_;
    std::string path_;
};

void ReadMission(const Reader& r, DailyMissionProgression& p) {
    if (const json* m = r.Find("Mission"); m && !m->is_null()) {
        Reader mr(*m, r.Path() + ".Mission");
        mr.Int("Goal", p.Mission.Goal);
        mr.Int("Objective", p.Mission.Objective);
        mr.Int("CoinReward", p.Mission.CoinReward);
        mr.Bool("Claimed", p.Mission.Claimed);
    }
    r.Int("progress", p.progress);
    r.Bool("claimed", p.claimed);
}

void ReadReward(const Reader& r, DailyReward& d) {
    r.Bool("Claimed", d.Claimed);
    r.Int("CoinReward", d.CoinReward);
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

bool SaveFromJson(std::string_view text, VorlinGameSave& s, std::string& error) {
    try {
        const json root = json::parse(text);
        Reader r(root, "save");
        r.Date("LastReviewTime", s.LastReviewTime);
        r.Date("LastPushAskTime", s.LastPushAskTime);
        r.Date("InstallTime", s.InstallTime);
        r.Date("InstalledInternetTime", s.InstalledInternetTime);
        r.OptString("LastReviewedVersion", s.LastReviewedVersion);
        r.Bool("ShowAds", s.ShowAds);
        r.Bool("SoundActive", s.SoundActive);
        r.Bool("MusicActive", s.MusicActive);
        r.Int("RewardedAdSeen", s.RewardedAdSeen);
        r.Double("dolEstLTV", s.dolEstLTV);
        if (const json* gj = r.Find("GameSave"); gj && !gj->is_null()) {
            Reader g(*gj, "save.GameSave");
            VorlinSave& v = s.GameSave;
            g.Int("LevelIdx", v.LevelIdx);
            g.Bool("HapticsActive", v.HapticsActive);
            g.Int("CurrencyAmount", v.CurrencyAmount);
            g.StringList("UnlockedCharacterSkins", v.UnlockedCharacterSkins);
            g.String("SelectedCharacterSkin", v.SelectedCharacterSkin);
            g.StringList("UnlockedRampSkins", v.UnlockedRampSkins);
            g.StringList("ProposedItems", v.ProposedItems);
            g.String("SelectedRampSkin", v.SelectedRampSkin);
            g.Bool("UsedBoost", v.UsedBoost);
            g.Int("GiftRatio", v.GiftRatio);
            g.Int("SurpriseGiftRatio", v.SurpriseGiftRatio);
            g.Bool("NeverDied", v.NeverDied);
            g.Bool("NeverBought", v.NeverBought);
            g.OptString("nextProgressionGift", v.nextProgressionGift);
            g.OptString("dailyMissionsGift", v.dailyMissionsGift);
            g.Date("dailyMissionsStart", v.dailyMissionsStart);
            g.Date("FirstTimeDailyMissionsShownToday", v.FirstTimeDailyMissionsShownToday);
            g.ObjectList("dailyMissions", v.dailyMissions, ReadMission);
            g.Int("RVMultCooldown", v.RVMultCooldown);
            g.Int("KeyAmount", v.KeyAmount);
            g.Int("KeyGivenThisWorld", v.KeyGivenThisWorld);
            g.Int("LastLevelWorldUnlocked", v.LastLevelWorldUnlocked);
            g.Date("lastRewardObtained", v.lastRewardObtained);
            g.Date("dailyRewardStart", v.dailyRewardStart);
            g.Date("FirstTimeDailyRewardsShownToday", v.FirstTimeDailyRewardsShownToday);
            g.Date("LastNoAdsPopupSeen", v.LastNoAdsPopupSeen);
            g.ObjectList("DailyRewards", v.DailyRewards, ReadReward);
            g.IntList("IncrementalLevels", v.IncrementalLevels);
            g.Int("SessionNumber", v.SessionNumber);
            g.Date("LastSessionEnd", v.LastSessionEnd);
            g.Date("CurrentSessionStart", v.CurrentSessionStart);
            g.Date("CurrentLevelStart", v.CurrentLevelStart);
            g.Date("CurrentTutoStart", v.CurrentTutoStart);
            g.Bool("NeverSeenRV", v.NeverSeenRV);
            g.Bool("NotSeenRVThisSession", v.NotSeenRVThisSession);
            g.Int("HighScore", v.HighScore);
            g.Int("LastBonusLevel", v.LastBonusLevel);
            g.Date("LastOfflineGainGathered", v.LastOfflineGainGathered);
            g.Bool("TrackedMonetizerPlayerAfterD1", v.TrackedMonetizerPlayerAfterD1);
        }
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace vorlin
