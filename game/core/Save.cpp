/*
 * Converts the player's progress record to JSON text and back. SaveToJson and SaveFromJson both
 * start at VisitRecord, which descends through GameSave into its missions and rewards; a Writer or
 * a Reader passed along decides whether each named member is output or looked up. The Writer
 * streams text in visiting order, while the Reader searches an already parsed document, so member
 * order in a file does not matter when loading. Loading changes the given record in place and
 * gathers complaints in one shared list, so one bad member does not stop the rest.
 */
#include "game/core/Save.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/io/JsonParse.h"
#include "engine/io/JsonWriter.h"

namespace vorlin {

using json = nlohmann::ordered_json;  // members written in declaration order

// The clock is read once, so every date set here is exactly equal in a new record. The dates not
// set here keep DateTime's own default. Loading a file afterwards replaces only the members it
// holds in valid form.
VorlinSave::VorlinSave() {
    const DateTime now = DateTime::Now();
    // ReviewBuild is read only at this moment; changing it later does not affect a record that
    // already exists.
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

// This time lasts only for a new record: reading a file with a valid InstallTime replaces it.
GenericSaveBase::GenericSaveBase() : InstallTime(DateTime::UtcNow()) {}

namespace {

// Writes the members the visit functions below name, in the order they name them, straight as
// text (the record is saved during play; building a document first would allocate every time).
class Writer {
public:
    explicit Writer(JsonTextWriter& w) : w_(w) {}
    // The two unnamed parameters are the range, which matters only for reading. A value outside it
    // is written as it stands and then refused at the next load, so code that changes the record
    // has to keep the range itself.
    void Int(const char* name, int v, int, int) const { Key(name).Int(v); }
    void Bool(const char* name, bool v) const { Key(name).Bool(v); }
    void Double(const char* name, double v) const { Key(name).Double(v); }
    void String(const char* name, const std::string& v) const { Key(name).String(v); }
    // An empty optional is written as null instead of being left out, because the Reader treats
    // the two differently: null clears the member, a missing name keeps the default.
    void OptString(const char* name, const std::optional<std::string>& v) const {
        if (v)
            Key(name).String(*v);
        else
            Key(name).Null();
    }
    // The text is built in a stack buffer and passed on as a view of the length FormatIso returns,
    // so no temporary string is allocated.
    void Date(const char* name, const DateTime& v) const {
        char text[DateTime::kIsoTextMax];
        Key(name).String(std::string_view(text, v.FormatIso(text)));
    }
    void StringList(const char* name, const std::vector<std::string>& v) const {
        Key(name).BeginArray();
        for (const std::string& e : v) w_.String(e);
        w_.EndArray();
    }
    void IntList(const char* name, const std::vector<int>& v, int, int) const {
        Key(name).BeginArray();
        for (int e : v) w_.Int(e);
        w_.EndArray();
    }
    // Derived values kept in the file for tools that read it; never read back.
    void WriteOnly(const char* name, bool v) const { Bool(name, v); }
    // The zeros only fill the range parameters, which Int ignores; they do not limit v.
    void WriteOnly(const char* name, int v) const { Int(name, v, 0, 0); }
    // The nested members go to the same JsonTextWriter, so visit has to finish all its output
    // before EndObject closes the braces.
    template <typename T, typename F>
    void Object(const char* name, const T& record, F visit) const {
        Key(name).BeginObject();
        visit(*this, record);
        w_.EndObject();
    }
    // No list gives null and an empty list gives [], so the difference between the two survives a
    // save and a load.
    template <typename T, typename F>
    void ObjectList(const char* name, const std::optional<std::vector<T>>& list, F visit) const {
        if (!list) return Key(name).Null();
        Key(name).BeginArray();
        for (const T& item : *list) {
            w_.BeginObject();
            visit(*this, item);
            w_.EndObject();
        }
        w_.EndArray();
    }

private:
    // Exactly one value, array or object has to follow each call, or the name is left without its
    // value.
    JsonTextWriter& Key(const char* name) const {
        w_.Key(name);
        return w_;
    }
    JsonTextWriter& w_;
};

// Reads members one by one. A member that is present but of the wrong type or out of its range
// keeps the value already in place (the record's default) and is noted in problems.
class Reader {
public:
    // The document node and the problem list are held by reference, so both must outlive the
    // Reader; the path is its own copy and serves only the messages.
    Reader(const json& o, std::string path, std::vector<std::string>& problems)
        : o_(o), path_(std::move(path)), problems_(problems) {}
    bool IsObject() const { return o_.is_object(); }
    // Null means the member is missing. A member stored as JSON null still gives a pointer, and
    // each caller decides what that null means. The pointer leads into the parsed document.
    const json* Find(const char* name) const {
        if (!o_.is_object()) return nullptr;
        auto it = o_.find(name);
        return it == o_.end() ? nullptr : &*it;
    }
    // The comparison is made in 64 bits before narrowing to int. A CurrencyAmount of 3000000000 is
    // therefore seen as above 999999999 and noted; narrowed first, it would have turned negative.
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
    // Integers count as numbers too, so 3 is read as 3.0.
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
    // Null is a real value here: it clears the optional without a note, even when the default held
    // a text.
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
            // The type test has to come first, since get_ref throws when the stored value is not a
            // string. A null date also ends here and keeps the default.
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
            // Entries are gathered aside and moved into out only at the end, so a single entry of
            // the wrong type leaves the whole previous list untouched.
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
                // With the range 0..9999, an entry of -5 becomes 0, 12000 becomes 9999 and a text
                // becomes 0, and those three count as changed, while 7 passes unchanged. No entry
                // is dropped, so the others keep their index.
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
    template <typename T>
    void WriteOnly(const char*, const T&) const {}
    // A missing or null member keeps the record as it is.
    template <typename T, typename F>
    void Object(const char* name, T& record, F visit) const {
        if (const json* v = Find(name); v && !v->is_null()) {
            // The nested Reader extends the path, so a message names the full place, such as
            // save.GameSave.KeyAmount.
            const Reader r(*v, path_ + "." + name, problems_);
            if (r.IsObject())
                visit(r, record);
            else
                r.NoteSelf("is not an object");
        }
    }
    // Null means no list at all and resets out. In an array, a bad member costs only that member,
    // and an entry that is not an object stays in the list as a default T, so later entries keep
    // their positions.
    template <typename T, typename F>
    void ObjectList(const char* name, std::optional<std::vector<T>>& out, F visit) const {
        if (const json* v = Find(name)) {
            if (v->is_null()) return out.reset();
            if (!v->is_array()) return Note(name, "is not an array or null");
            std::vector<T> list;
            for (size_t i = 0; i < v->size(); ++i) {
                T item;
                // The index becomes part of the path, as in
                // save.GameSave.dailyMissions[1].Mission.Goal.
                const Reader r((*v)[i], path_ + "." + name + "[" + std::to_string(i) + "]", problems_);
                if (r.IsObject())
                    visit(r, item);
                else
                    r.NoteSelf("is not an object");
                list.push_back(std::move(item));
            }
            out = std::move(list);
        }
    }

private:
    // For a nested value that is itself of the wrong type: the path already ends with its name or
    // index, so no member name is added.
    void NoteSelf(std::string_view what) const {
        problems_.push_back(fmt::format("{} {}; default kept", path_, what));
    }
    // The value of an integer member, or nothing when it is not one (or beyond 64 bits).
    static std::optional<int64_t> Integer(const json& v) {
        // Unsigned has to be tested first, because is_number_integer is also true for unsigned
        // values and the signed read would then wrap the largest ones.
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            // Values above the signed maximum stop there instead of wrapping to a negative number.
            // Int then refuses them as too large, and IntList clamps them to hi; wrapped, they
            // would have been clamped to lo.
            if (u > uint64_t(std::numeric_limits<int64_t>::max())) return std::numeric_limits<int64_t>::max();
            return int64_t(u);
        }
        if (v.is_number_integer()) return v.get<int64_t>();
        // Numbers stored as floating point end here, so 5.0 is not accepted as an integer.
        return std::nullopt;
    }
    void Note(const char* name, std::string_view what) const {
        problems_.push_back(fmt::format("{}.{} {}; default kept", path_, name, what));
    }
    const json& o_;
    std::string path_;
    std::vector<std::string>& problems_;
};

// Each stored member is named once, with its range; writing and reading walk the same lists, so
// a member cannot be written under one name and read under another. R is a record or a const one.
template <typename A, typename R>
void VisitMission(const A& a, R& m) {
    using namespace SaveLimits;
    a.Int("Goal", m.Goal, 0, kMaxMissionGoal);
    a.Int("Objective", m.Objective, 0, kMaxCurrency);
    a.Int("CoinReward", m.CoinReward, 0, kMaxCurrency);
    a.Bool("Claimed", m.Claimed);
}

template <typename A, typename R>
void VisitMissionProgression(const A& a, R& p) {
    // Both lambda parameters are auto because the record is const when writing and mutable when
    // reading.
    a.Object("Mission", p.Mission, [](const auto& inner, auto& m) { VisitMission(inner, m); });
    a.Int("progress", p.progress, 0, SaveLimits::kMaxCounter);
    a.Bool("claimed", p.claimed);
    // Complete is worked out from progress and Mission.Objective at the time of writing: progress
    // 12 against an objective of 10 gives true.
    a.WriteOnly("Complete", p.Complete());
}

template <typename A, typename R>
void VisitReward(const A& a, R& d) {
    a.Bool("Claimed", d.Claimed);
    a.Int("CoinReward", d.CoinReward, 0, SaveLimits::kMaxCurrency);
    a.OptString("SkinGift", d.SkinGift);
}

// The quoted names are the keys in players' files. Renaming one makes the old value go unread,
// silently, and the default stays. Lowering a maximum has a similar effect with a note: a stored
// 500 under a new limit of 400 is refused and falls back to the default, not to 400.
template <typename A, typename R>
void VisitGameSave(const A& a, R& v) {
    using namespace SaveLimits;
    a.Int("LevelIdx", v.LevelIdx, 0, kMaxLevelIdx);
    a.Bool("HapticsActive", v.HapticsActive);
    a.Int("CurrencyAmount", v.CurrencyAmount, 0, kMaxCurrency);
    a.StringList("UnlockedCharacterSkins", v.UnlockedCharacterSkins);
    a.String("SelectedCharacterSkin", v.SelectedCharacterSkin);
    a.StringList("UnlockedRampSkins", v.UnlockedRampSkins);
    a.StringList("ProposedItems", v.ProposedItems);
    a.String("SelectedRampSkin", v.SelectedRampSkin);
    a.Bool("UsedBoost", v.UsedBoost);
    a.Int("GiftRatio", v.GiftRatio, 0, kMaxGiftRatio);
    a.Int("SurpriseGiftRatio", v.SurpriseGiftRatio, 0, kMaxGiftRatio);
    a.Bool("NeverDied", v.NeverDied);
    a.Bool("NeverBought", v.NeverBought);
    a.OptString("nextProgressionGift", v.nextProgressionGift);
    a.OptString("dailyMissionsGift", v.dailyMissionsGift);
    a.Date("dailyMissionsStart", v.dailyMissionsStart);
    a.Date("FirstTimeDailyMissionsShownToday", v.FirstTimeDailyMissionsShownToday);
    a.ObjectList("dailyMissions", v.dailyMissions,
                 [](const auto& inner, auto& p) { VisitMissionProgression(inner, p); });
    a.Int("RVMultCooldown", v.RVMultCooldown, 0, kMaxRVMultCooldown);
    a.Int("KeyAmount", v.KeyAmount, 0, kMaxKeys);
    a.Int("KeyGivenThisWorld", v.KeyGivenThisWorld, 0, kMaxCounter);
    a.Int("LastLevelWorldUnlocked", v.LastLevelWorldUnlocked, 0, kMaxLevelIdx);
    a.Date("lastRewardObtained", v.lastRewardObtained);
    a.Date("dailyRewardStart", v.dailyRewardStart);
    a.Date("FirstTimeDailyRewardsShownToday", v.FirstTimeDailyRewardsShownToday);
    a.Date("LastNoAdsPopupSeen", v.LastNoAdsPopupSeen);
    a.ObjectList("DailyRewards", v.DailyRewards, [](const auto& inner, auto& d) { VisitReward(inner, d); });
    a.IntList("IncrementalLevels", v.IncrementalLevels, 0, kMaxIncrementalLevel);
    a.Int("SessionNumber", v.SessionNumber, 0, kMaxCounter);
    a.Date("LastSessionEnd", v.LastSessionEnd);
    a.Date("CurrentSessionStart", v.CurrentSessionStart);
    a.Date("CurrentLevelStart", v.CurrentLevelStart);
    a.Date("CurrentTutoStart", v.CurrentTutoStart);
    a.Bool("NeverSeenRV", v.NeverSeenRV);
    a.Bool("NotSeenRVThisSession", v.NotSeenRVThisSession);
    a.Int("HighScore", v.HighScore, 0, kMaxCounter);
    a.Int("LastBonusLevel", v.LastBonusLevel, 0, kMaxLevelIdx);
    a.Date("LastOfflineGainGathered", v.LastOfflineGainGathered);
    a.Bool("TrackedMonetizerPlayerAfterD1", v.TrackedMonetizerPlayerAfterD1);
    // This repeats LevelIdx for VorlinSave, so editing it in a file changes nothing on load.
    a.WriteOnly("LevelForAds", v.LevelForAds());
}

template <typename A, typename R>
void VisitRecord(const A& a, R& s) {
    a.Date("LastReviewTime", s.LastReviewTime);
    a.Date("LastPushAskTime", s.LastPushAskTime);
    a.Date("InstallTime", s.InstallTime);
    a.Date("InstalledInternetTime", s.InstalledInternetTime);
    a.OptString("LastReviewedVersion", s.LastReviewedVersion);
    a.Bool("ShowAds", s.ShowAds);
    a.Bool("SoundActive", s.SoundActive);
    a.Bool("MusicActive", s.MusicActive);
    a.Int("RewardedAdSeen", s.RewardedAdSeen, 0, SaveLimits::kMaxCounter);
    a.Double("dolEstLTV", s.dolEstLTV);
    // When GameSave is missing or null, the members above still load and the game's own record
    // stays as it was.
    a.Object("GameSave", s.GameSave, [](const auto& inner, auto& g) { VisitGameSave(inner, g); });
}

}  // namespace

// The record is const here, so the visit functions are compiled for const records as well, and one
// that altered its record would fail to build.
void SaveToJson(const VorlinGameSave& s, std::string& out, int indent) {
    out.clear();
    JsonTextWriter w(out, indent);
    w.BeginObject();
    VisitRecord(Writer(w), s);
    w.EndObject();
}

std::string SaveToJson(const VorlinGameSave& s, int indent) {
    std::string out;
    SaveToJson(s, out, indent);
    return out;
}

// Both failures return before s is touched. A true result can still come with problems. Members
// missing from the text keep whatever s already holds, so pass a newly built record unless old
// values are meant to remain.
bool SaveFromJson(std::string_view text, VorlinGameSave& s, std::string& error,
                  std::vector<std::string>* problems) {
    const json root = ParseJson<json>(text, &error);
    // Checked apart from the object test, because a discarded value is not an object either and
    // the parser's message would be overwritten.
    if (root.is_discarded()) return false;
    if (!root.is_object()) {
        error = "save is not an object";
        return false;
    }
    // The Reader needs a list to write to even when the caller passes no problems.
    std::vector<std::string> noted;
    VisitRecord(Reader(root, "save", noted), s);
    // This replaces the caller's earlier lines, and leaves the list empty when nothing was noted.
    if (problems) *problems = std::move(noted);
    return true;
}

}  // namespace vorlin
