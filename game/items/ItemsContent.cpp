/*
 * Turns the text of items.json into a checked set of item tunables and keeps one loaded copy for
 * the program. Parsing works on a copy of the caller's values: a reader goes through the four
 * sections, overwrites the entries it finds and remembers the first problem. Two cross-checks then
 * compare the finished minimum and maximum pairs, and the copy is handed back if no problem was
 * recorded. The loaded set is made on first use by passing the parser to the data file loader.
 */
#include "game/items/ItemsContent.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "game/core/DataFile.h"

namespace vorlin {
namespace {

using json = nlohmann::json;

// Holds at most one error for a whole parse. Once it is set the typed readers return at once, so
// the caller can list its reads without a test after each one.
struct Reader {
    std::string error;

    // A missing section gives null, which the readers take as nothing to change. The pointer aims
    // into doc, so doc must outlive it.
    const json* Section(const json& doc, const char* name) {
        auto it = doc.find(name);
        if (it == doc.end()) return nullptr;
        if (!it->is_object()) Fail(name, "expected an object");
        return &*it;
    }
    void Fail(const std::string& where, const std::string& what) {
        if (error.empty()) error = where + ": " + what;
    }
    void Number(const json* section, const char* sectionName, const char* key, float& out, float min,
                float max) {
        if (!section || !error.empty()) return;
        auto it = section->find(key);
        if (it == section->end()) return;
        const std::string where = std::string(sectionName) + "." + key;
        // Whole numbers pass as well, so 90 is accepted just as 90.0 is.
        if (!it->is_number()) return Fail(where, "expected a number");
        const double v = it->get<double>();
        if (v < min || v > max) return Fail(where, "out of range");
        out = float(v);
    }
    void Integer(const json* section, const char* sectionName, const char* key, int& out, int min, int max) {
        if (!section || !error.empty()) return;
        auto it = section->find(key);
        if (it == section->end()) return;
        const std::string where = std::string(sectionName) + "." + key;
        // A number written with a decimal point is refused, even 3.0, rather than rounded.
        if (!it->is_number_integer()) return Fail(where, "expected an integer");
        const long long v = it->get<long long>();
        if (v < min || v > max) return Fail(where, "out of range");
        out = int(v);
    }
    void Bool(const json* section, const char* sectionName, const char* key, bool& out) {
        if (!section || !error.empty()) return;
        auto it = section->find(key);
        if (it == section->end()) return;
        if (!it->is_boolean()) return Fail(std::string(sectionName) + "." + key, "expected true or false");
        out = it->get<bool>();
    }
};

}  // namespace

bool ParseItemsContent(std::string_view text, ItemsContent& out, std::string& error) {
    const json doc = ParseJson(text);
    if (doc.is_discarded()) {
        error = "items.json: not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        error = "items.json: expected an object";
        return false;
    }
    Reader r;
    // Starting from out lets missing entries keep their values, and filling a copy leaves out
    // unchanged if a later entry fails.
    ItemsContent c = out;
    const json* pickups = r.Section(doc, "collectibles");
    r.Number(pickups, "collectibles", "RotSpeed", c.RotSpeed, -3600.0f, 3600.0f);
    r.Number(pickups, "collectibles", "CoinMagnetRadius", c.CoinMagnetRadius, 0.01f, 100.0f);
    r.Number(pickups, "collectibles", "BaseMagnetRadius", c.BaseMagnetRadius, 0.01f, 100.0f);
    r.Integer(pickups, "collectibles", "BasePoolSize", c.BasePoolSize, 0, 50000);
    const json* boost = r.Section(doc, "boost");
    r.Bool(boost, "boost", "UseBoost", c.UseBoost);
    r.Number(boost, "boost", "BoostTime", c.BoostTime, 0.1f, 120.0f);
    r.Number(boost, "boost", "BoostIncreaseSpeedMin", c.BoostIncreaseSpeedMin, 0.0f, 10.0f);
    r.Number(boost, "boost", "BoostIncreaseSpeedMax", c.BoostIncreaseSpeedMax, 0.0f, 10.0f);
    r.Integer(boost, "boost", "BoostIncreaseSpeedLevelMax", c.BoostIncreaseSpeedLevelMax, 1, 100000);
    const json* magnet = r.Section(doc, "magnet");
    r.Number(magnet, "magnet", "MagnetTime", c.MagnetTime, 0.1f, 120.0f);
    const json* spawning = r.Section(doc, "spawning");
    r.Integer(spawning, "spawning", "KeyMinCoolDown", c.KeyMinCoolDown, 0, 1000);
    r.Integer(spawning, "spawning", "KeyMaxCoolDown", c.KeyMaxCoolDown, 0, 1000);
    r.Number(spawning, "spawning", "CollectHapticTimer", c.CollectHapticTimer, 0.0f, 10.0f);
    // Compared after both are read, since a file may set just one of the two: a KeyMinCoolDown of
    // 8 alone fails against the default maximum of 6.
    if (r.error.empty() && c.KeyMaxCoolDown < c.KeyMinCoolDown)
        r.Fail("spawning.KeyMaxCoolDown", "below KeyMinCoolDown");
    if (r.error.empty() && c.BoostIncreaseSpeedMax < c.BoostIncreaseSpeedMin)
        r.Fail("boost.BoostIncreaseSpeedMax", "below BoostIncreaseSpeedMin");
    if (!r.error.empty()) {
        error = "items.json: " + r.error;
        return false;
    }
    out = c;
    return true;
}

const ItemsContent& LoadedItemsContent() {
    // A function-local static is initialised once, so edits to the file during a run are not
    // picked up.
    static const ItemsContent content =
        LoadDataFileOrDefaults<ItemsContent>("items.json", "item", ParseItemsContent);
    return content;
}

}  // namespace vorlin
