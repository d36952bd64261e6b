/*
 * Turns the text of ending.json into an EndingContent, all or nothing. ParseEndingContent works on
 * a copy of the caller's values, looks up one JSON section at a time and passes it to a Reader,
 * which checks type and range key by key and writes just the entries it finds. The Reader holds on
 * to the first fault, and the copy replaces the caller's values only when there was none.
 * LoadedEndingContent runs this once through the data file loader and keeps the result.
 */
#include "game/ending/EndingContent.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "game/core/DataFile.h"

namespace vorlin {
namespace {

using json = nlohmann::json;

// Gathers one error for a whole parse. Once error is set, Entry returns null for the keys that
// follow, so the typed readers stop writing and the message names the first fault in call order.
struct Reader {
    std::string error;

    // A missing section gives null without an error; Entry treats that null as having no entries,
    // so the fields keep their values. The pointer leads into doc, which must outlive it.
    const json* Section(const json& doc, const char* name) {
        auto it = doc.find(name);
        if (it == doc.end()) return nullptr;
        if (!it->is_object()) {
            Fail(name, "expected an object");
            return nullptr;
        }
        return &*it;
    }
    void Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
    }
    const json* Entry(const json* section, const char* sectionName, const char* key, std::string& where) {
        if (!section || !error.empty()) return nullptr;
        auto it = section->find(key);
        // An absent key is no error. A key written as null is found, though, and then fails the
        // caller's type check.
        if (it == section->end()) return nullptr;
        where = std::string(sectionName) + "." + key;
        return &*it;
    }
    void Number(const json* s, const char* sn, const char* key, float& out, float min, float max) {
        std::string where;
        const json* v = Entry(s, sn, key, where);
        if (!v) return;
        if (!v->is_number()) return Fail(where, "expected a number");
        const double d = v->get<double>();
        // Both bounds are accepted: with a maximum of 60, 60.0 passes and 60.5 does not. The
        // negated form also refuses a NaN, which would slip through a test for d < min || d > max.
        if (!(d >= min && d <= max)) return Fail(where, "out of range");
        out = float(d);
    }
    void Integer(const json* s, const char* sn, const char* key, int& out, int min, int max) {
        std::string where;
        const json* v = Entry(s, sn, key, where);
        if (!v) return;
        // A whole number written with a decimal point, such as 10.0, is stored as a float and is
        // refused here.
        if (!v->is_number_integer()) return Fail(where, "expected an integer");
        // Read wide and compared before narrowing, so 3000000000 is reported as out of range
        // instead of wrapping in an int.
        const long long i = v->get<long long>();
        if (i < min || i > max) return Fail(where, "out of range");
        out = int(i);
    }
    void Bool(const json* s, const char* sn, const char* key, bool& out) {
        std::string where;
        const json* v = Entry(s, sn, key, where);
        if (!v) return;
        if (!v->is_boolean()) return Fail(where, "expected true or false");
        out = v->get<bool>();
    }
    // A colour is [r, g, b] or [r, g, b, a], each 0..1.
    bool ParseColor(const json& v, const std::string& where, Color& out) {
        if (!v.is_array() || (v.size() != 3 && v.size() != 4)) {
            Fail(where, "expected [r, g, b] or [r, g, b, a]");
            return false;
        }
        // Alpha starts at 1 for the three-number form: [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1).
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            // The type test has to come first, since get<double>() throws on a string or a list.
            if (!v[i].is_number() || v[i].get<double>() < 0.0 || v[i].get<double>() > 1.0) {
                Fail(where, "colour components lie in 0..1");
                return false;
            }
            c[i] = v[i].get<float>();
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    void ColorEntry(const json* s, const char* sn, const char* key, Color& out) {
        std::string where;
        const json* v = Entry(s, sn, key, where);
        if (v) ParseColor(*v, where, out);
    }
    void Colors(const json* s, const char* sn, const char* key, std::vector<Color>& out) {
        std::string where;
        const json* v = Entry(s, sn, key, where);
        if (!v) return;
        if (!v->is_array() || v->empty()) return Fail(where, "expected a non-empty list of colours");
        // Filled aside so that a bad colour late in the list leaves out untouched; a good list
        // replaces the old one whole and is not appended to it.
        std::vector<Color> list;
        for (size_t i = 0; i < v->size(); ++i) {
            Color c;
            // The index goes into the message, so a bad third colour is reported as
            // scorePanels.EndingColors[2].
            if (!ParseColor((*v)[i], where + "[" + std::to_string(i) + "]", c)) return;
            list.push_back(c);
        }
        out = std::move(list);
    }
};

}  // namespace

bool ParseEndingContent(std::string_view text, EndingContent& out, std::string& error) {
    const json doc = ParseJson(text);
    if (doc.is_discarded()) {
        error = "ending.json: not valid JSON";
        return false;
    }
    // Needed because find() on a list or a bare number just reports nothing found, which would
    // pass as a file with no entries.
    if (!doc.is_object()) {
        error = "ending.json: expected an object";
        return false;
    }
    Reader r;
    // Starts from the caller's values, not from fresh defaults, so an entry missing in the file
    // keeps whatever out held.
    EndingContent c = out;
    const json* run = r.Section(doc, "finish");
    // The section's name is repeated in each call to build messages such as "finish.SecondPerRamp:
    // out of range".
    r.Bool(run, "finish", "UseIntercativeEnding", c.UseIntercativeEnding);
    r.Integer(run, "finish", "MinCapacityToTriggerInteractiveEnd", c.MinCapacityToTriggerInteractiveEnd, 0,
              100000);
    r.Integer(run, "finish", "BoostFinalRampBonus", c.BoostFinalRampBonus, 0, 100000);
    r.Number(run, "finish", "EndRampMultiplier", c.EndRampMultiplier, 0.0f, 100.0f);
    r.Number(run, "finish", "SecondPerRamp", c.SecondPerRamp, 0.0f, 10.0f);
    r.Number(run, "finish", "MaxAnimDuration", c.MaxAnimDuration, 0.2f, 60.0f);
    r.Number(run, "finish", "FinishRampOffset", c.FinishRampOffset, 0.0f, 100.0f);
    // The minimum of 1 keeps zero and negative dividers out.
    r.Number(run, "finish", "EndingElevationDivider", c.EndingElevationDivider, 1.0f, 100000.0f);
    r.Number(run, "finish", "JumpDurationMultiplier", c.JumpDurationMultiplier, 0.01f, 100.0f);
    r.Number(run, "finish", "EndJumpMultiplier", c.EndJumpMultiplier, 0.0f, 100.0f);
    r.Number(run, "finish", "JumpForceHeightMultiplier", c.JumpForceHeightMultiplier, 0.0f, 100.0f);
    r.Number(run, "finish", "JumpInBoostMultiplier", c.JumpInBoostMultiplier, 0.0f, 100.0f);
    r.Number(run, "finish", "FinalStrokeRideLimit", c.FinalStrokeRideLimit, 1.0f, 600.0f);

    const json* widget = r.Section(doc, "endWidget");
    r.Bool(widget, "endWidget", "ShowEndWidgetOnShortRuns", c.ShowEndWidgetOnShortRuns);
    r.Integer(widget, "endWidget", "EndWidgetMinCapacity", c.EndWidgetMinCapacity, 1, 100000);
    r.Number(widget, "endWidget", "EndWidgetMissAfter", c.EndWidgetMissAfter, 0.5f, 60.0f);
    r.Integer(widget, "endWidget", "EasyWidgetBeforeThisLevel", c.EasyWidgetBeforeThisLevel, 0, 100000);
    r.Number(widget, "endWidget", "BlinkingDuration", c.BlinkingDuration, 0.0f, 10.0f);
    r.Number(widget, "endWidget", "FeedBackQTEDuration", c.FeedBackQTEDuration, 0.05f, 10.0f);
    r.ColorEntry(widget, "endWidget", "PerfectColor", c.PerfectColor);
    r.ColorEntry(widget, "endWidget", "GoodColor", c.GoodColor);
    r.ColorEntry(widget, "endWidget", "NotBadColor", c.NotBadColor);
    r.ColorEntry(widget, "endWidget", "BaseArrowColor", c.BaseArrowColor);

    const json* panels = r.Section(doc, "scorePanels");
    r.Integer(panels, "scorePanels", "EndingPanelStartValue", c.EndingPanelStartValue, -100000, 100000);
    r.Integer(panels, "scorePanels", "EndingPanelStepValue", c.EndingPanelStepValue, 1, 100000);
    r.Colors(panels, "scorePanels", "EndingColors", c.EndingColors);
    r.Number(panels, "scorePanels", "WaveDuration", c.WaveDuration, 0.1f, 60.0f);

    const json* view = r.Section(doc, "landingView");
    r.Number(view, "landingView", "margin", c.Landing.margin, 0.0f, 50.0f);
    r.Number(view, "landingView", "riderHeight", c.Landing.riderHeight, 0.0f, 50.0f);
    r.Number(view, "landingView", "insetTop", c.Landing.insetTop, 0.0f, 900.0f);
    r.Number(view, "landingView", "insetBottom", c.Landing.insetBottom, 0.0f, 900.0f);
    r.Number(view, "landingView", "insetSides", c.Landing.insetSides, 0.0f, 400.0f);
    r.Number(view, "landingView", "blendSeconds", c.Landing.blendSeconds, 0.0f, 10.0f);

    const json* revive = r.Section(doc, "revive");
    r.Number(revive, "revive", "ReviveInvincibleTime", c.ReviveInvincibleTime, 0.0f, 120.0f);

    // One check at the end is enough, because reads after the first fault change nothing.
    // Returning here drops the half-filled copy.
    if (!r.error.empty()) {
        error = "ending.json: " + r.error;
        return false;
    }
    out = std::move(c);
    return true;
}

const EndingContent& LoadedEndingContent() {
    // Built on the first call and kept until the program ends, so later edits to the file show
    // only after a restart.
    static const EndingContent content =
        LoadDataFileOrDefaults<EndingContent>("ending.json", "ending", ParseEndingContent);
    return content;
}

}  // namespace vorlin
