/*
 * Fills the interface's shared style from JSON. Load reads the file and passes its text to
 * LoadFromText, which collects values in a fresh UiStyle and copies it over the one behind Get
 * once the reads and range checks have passed. The readers share one convention: a missing name
 * succeeds and leaves the default, while a value of the wrong type sets error and returns false.
 * Builders copy colours out of the style as they run, so loading has to come before building.
 */
#include "game/ui/UiStyle.h"

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"

namespace vorlin {

namespace {

using nlohmann::json;

bool ReadColor(const json& j, const char* name, Color& out, std::string& error) {
    if (!j.contains(name)) return true;
    const json& v = j.at(name);
    if (!v.is_string()) {
        error = std::string("ui.json: \"") + name + "\" is not a colour string";
        return false;
    }
    // ParseHtml returns an empty result for a string it cannot read, and out is written after that
    // test, so a bad colour leaves it untouched.
    auto c = Color::ParseHtml(v.get<std::string>());
    if (!c) {
        error = std::string("ui.json: \"") + name + "\" is not a colour (\"#RRGGBB\" or \"#RRGGBBAA\")";
        return false;
    }
    out = *c;
    return true;
}

// The check is picked at compile time, because JSON keeps booleans apart from numbers: true is
// refused for a float, and 1 is refused for a bool. A fraction given for an int passes as a number
// and is cut on conversion, so 5.7 reads as 5.
template <typename T>
bool ReadNumber(const json& j, const char* name, T& out, std::string& error) {
    if (!j.contains(name)) return true;
    const json& v = j.at(name);
    if constexpr (std::is_same_v<T, bool>) {
        if (!v.is_boolean()) {
            error = std::string("ui.json: \"") + name + "\" is not true or false";
            return false;
        }
    } else if (!v.is_number()) {
        error = std::string("ui.json: \"") + name + "\" is not a number";
        return false;
    }
    out = v.get<T>();
    return true;
}

bool ReadFour(const json& j, const char* name, std::array<float, 4>& out, std::string& error) {
    if (!j.contains(name)) return true;
    const json& v = j.at(name);
    // The length must be exactly four, one entry for each score-panel tier; a shorter list is
    // refused rather than filled up with defaults.
    if (!v.is_array() || v.size() != 4) {
        error = std::string("ui.json: \"") + name + "\" is not a list of four numbers";
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (!v[i].is_number()) {
            error = std::string("ui.json: \"") + name + "\" is not a list of four numbers";
            return false;
        }
        // Entries are written as they are checked, so a bad third one leaves the first two already
        // changed. That stays inside the caller's temporary style, which is dropped on failure.
        out[i] = v[i].get<float>();
    }
    return true;
}

}  // namespace

// The style is created with its defaults on first use, so it can be read before Load or without
// it.
UiStyle& UiStyle::Get() {
    static UiStyle style;
    return style;
}

bool UiStyle::Load(std::string& error) {
    const std::string path = AssetsPath() + "/data/ui.json";
    auto text = ReadFile(path);
    if (!text) {
        error = "ui.json: cannot read " + path;
        return false;
    }
    return LoadFromText(*text, error);
}

bool UiStyle::LoadFromText(const std::string& text, std::string& error) {
    json root = ParseJson(text);
    // A discarded value is how the JSON library reports text it could not parse when it does not
    // throw. A valid list or number at the top level is refused as well.
    if (root.is_discarded() || !root.is_object()) {
        error = "ui.json: not a JSON object";
        return false;
    }
    UiStyle s;  // all or nothing: a bad file leaves the current style as it was
    // A missing section becomes an empty object, so its readers find no names and keep the
    // defaults.
    const json palette = root.value("palette", json::object());
    const json hud = root.value("controller", json::object());
    const json end = root.value("endScreen", json::object());
    // Without this test a section written as a list would be skipped in silence, since contains()
    // is false for anything but an object.
    if (!palette.is_object() || !hud.is_object() || !end.is_object()) {
        error = "ui.json: \"palette\", \"controller\" and \"endScreen\" must be objects";
        return false;
    }
    // The chain stops at the first failure, so error describes the first bad value in this order
    // and later ones go unreported.
    const bool ok =
        ReadColor(palette, "Play", s.Play, error) && ReadColor(palette, "PlayShade", s.PlayShade, error) &&
        ReadColor(palette, "Video", s.Video, error) &&
        ReadColor(palette, "VideoShade", s.VideoShade, error) &&
        ReadColor(palette, "Chest", s.Chest, error) &&
        ReadColor(palette, "ChestShade", s.ChestShade, error) &&
        ReadColor(palette, "Neutral", s.Neutral, error) &&
        ReadColor(palette, "NeutralShade", s.NeutralShade, error) &&
        ReadColor(palette, "Danger", s.Danger, error) && ReadColor(palette, "Panel", s.Panel, error) &&
        ReadColor(palette, "PanelEdge", s.PanelEdge, error) &&
        ReadColor(palette, "PanelHeader", s.PanelHeader, error) &&
        ReadColor(palette, "Pill", s.Pill, error) && ReadColor(palette, "TextDark", s.TextDark, error) &&
        ReadColor(palette, "TextLight", s.TextLight, error) &&
        ReadColor(palette, "TextShadow", s.TextShadow, error) && ReadColor(palette, "Gold", s.Gold, error) &&
        ReadColor(palette, "DarkBackground", s.DarkBackground, error) &&
        ReadColor(palette, "EndBackground", s.EndBackground, error) &&
        ReadColor(hud, "ActiveKeyColor", s.ActiveKeyColor, error) &&
        ReadColor(hud, "UnactiveKeyColor", s.UnactiveKeyColor, error) &&
        ReadColor(hud, "BoostPictoUnactiveColor", s.BoostPictoUnactiveColor, error) &&
        ReadNumber(hud, "RiddleTime", s.RiddleTime, error) &&
        ReadNumber(hud, "RiddleSizeMin", s.RiddleSizeMin, error) &&
        ReadNumber(hud, "RiddleSizeMax", s.RiddleSizeMax, error) &&
        ReadNumber(hud, "RiddleUseCursorPos", s.RiddleUseCursorPos, error) &&
        ReadNumber(hud, "IphoneXHeaderOffset", s.IphoneXHeaderOffset, error) &&
        ReadNumber(hud, "ButtonSpamDelay", s.ButtonSpamDelay, error) &&
        ReadNumber(end, "NbSteps", s.NbSteps, error) &&
        ReadFour(end, "ScoreForTopScorePanel", s.ScoreForTopScorePanel, error) &&
        ReadFour(end, "TopScorePanelPercent", s.TopScorePanelPercent, error);
    if (!ok) return false;
    // The range checks look at the merged style, so they hold for file values and defaults alike;
    // 1 is the smallest NbSteps accepted, and a RiddleTime of 0 is refused.
    if (s.NbSteps < 1) {
        error = "ui.json: \"NbSteps\" must be at least 1";
        return false;
    }
    if (s.RiddleTime <= 0.0f) {
        error = "ui.json: \"RiddleTime\" must be positive";
        return false;
    }
    // Assigning into the existing object keeps references from Get() valid, and they see the new
    // values.
    Get() = s;
    return true;
}

}  // namespace vorlin
