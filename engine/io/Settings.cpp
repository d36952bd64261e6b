/*
 * Keeps the settings as one JSON object in memory and mirrors it to a file. Getters and setters go
 * through Loaded(), which reads the file on first use and again once the data folder has changed;
 * each setter and deletion then rewrites the whole file. Reload passes the file's text to UseText,
 * which fills the store through ParseStore. A value of an unsuitable type reads as the caller's
 * default.
 */
#include "engine/io/Settings.h"

#include <nlohmann/json.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"

namespace vorlin {
namespace {
struct Store {
    nlohmann::json values = nlohmann::json::object();
    bool loaded = false;
    // The path the values belong to; comparing it with FilePath() reveals a changed data folder,
    // and Save writes here.
    std::string loadedFrom;
};
Store& S() {
    static Store s;
    return s;
}
Store& Loaded() {
    Store& s = S();
    if (!s.loaded || s.loadedFrom != Settings::FilePath()) Settings::Reload();
    return s;
}
}  // namespace

std::string Settings::FilePath() {
    return DataFolder::Path() + "/settings.json";
}

namespace {
// The store's values from its file text. Numbers no getter could return (integers beyond 32 bits,
// floats beyond float) are dropped with one line each, so reading them later cannot wrap.
bool ParseStore(std::string_view text, nlohmann::json& values, std::string& error) {
    nlohmann::json j = ParseJson(text, &error);
    if (j.is_discarded()) return false;
    // Valid JSON such as [1] is refused too, since the getters look values up by key.
    if (!j.is_object()) {
        error = "not an object";
        return false;
    }
    for (auto it = j.begin(); it != j.end();) {
        const nlohmann::json& v = it.value();
        // is_number_integer is true for unsigned values as well, so those are compared separately
        // as uint64_t. 3000000000 exceeds 2147483647 and is dropped.
        const bool badInt = (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT_MAX)) ||
                            (v.is_number_integer() && !v.is_number_unsigned() &&
                             (v.get<int64_t>() < INT_MIN || v.get<int64_t>() > INT_MAX));
        // Written as a negated <= so that NaN also counts as bad; 1e39 is beyond float and is
        // dropped.
        const bool badFloat = v.is_number_float() && !(std::fabs(v.get<double>()) <= double(FLT_MAX));
        if (badInt || badFloat) {
            Log::Warning("Settings: \"{}\" holds a number out of range; it is ignored",
                         it.key().substr(0, 200));
            // erase returns the next element, so the iterator must not be advanced as well.
            it = j.erase(it);
        } else {
            ++it;
        }
    }
    values = std::move(j);
    return true;
}
}  // namespace

bool Settings::UseText(std::string_view text, std::string* error) {
    // Uses S() because Loaded() could call Reload, which leads back here.
    Store& s = S();
    // Marked as loaded before parsing, so damaged text leaves an empty store that the next getter
    // does not reload. A later Save writes whatever is held here to the file.
    s.loaded = true;
    s.loadedFrom = FilePath();
    s.values = nlohmann::json::object();
    std::string why;
    const bool ok = ParseStore(text, s.values, why);
    if (!ok && error) *error = why;
    return ok;
}

void Settings::Reload() {
    Store& s = S();
    auto text = ReadFile(FilePath());
    std::string error;
    // A file that cannot be read counts as an empty object, so a first run is not reported as
    // damage.
    if (UseText(text ? std::string_view(*text) : std::string_view("{}"), &error)) return;
    const std::string aside = MoveAside(s.loadedFrom);
    Log::Warning("Settings file {} is damaged ({}); moved to {}", s.loadedFrom, error, aside);
}

void Settings::Save() {
    Store& s = Loaded();
    WriteFileAtomically(s.loadedFrom, s.values.dump(2));
}

bool Settings::HasKey(std::string_view key) {
    return Loaded().values.contains(std::string(key));
}
void Settings::DeleteKey(std::string_view key) {
    Loaded().values.erase(std::string(key));
    Save();
}
void Settings::DeleteAll() {
    Loaded().values = nlohmann::json::object();
    Save();
}

int Settings::GetInt(std::string_view key, int d) {
    auto& v = Loaded().values;
    auto it = v.find(std::string(key));
    // A stored 2.0 is not an integer and gives the default, while GetFloat accepts both kinds.
    return (it != v.end() && it->is_number_integer()) ? it->get<int>() : d;
}
float Settings::GetFloat(std::string_view key, float d) {
    auto& v = Loaded().values;
    auto it = v.find(std::string(key));
    return (it != v.end() && it->is_number()) ? it->get<float>() : d;
}
std::string Settings::GetString(std::string_view key, std::string_view d) {
    auto& v = Loaded().values;
    auto it = v.find(std::string(key));
    return (it != v.end() && it->is_string()) ? it->get<std::string>() : std::string(d);
}
bool Settings::GetBool(std::string_view key, bool d) {
    auto& v = Loaded().values;
    auto it = v.find(std::string(key));
    if (it == v.end()) return d;
    if (it->is_boolean()) return it->get<bool>();
    // Integers work as flags: 0 is false, anything else is true.
    if (it->is_number_integer()) return it->get<int>() != 0;
    return d;
}
void Settings::SetInt(std::string_view key, int value) {
    Loaded().values[std::string(key)] = value;
    Save();
}
void Settings::SetFloat(std::string_view key, float value) {
    // NaN and infinities are dumped as null, so after a reload GetFloat gives the default.
    Loaded().values[std::string(key)] = value;
    Save();
}
void Settings::SetString(std::string_view key, std::string_view value) {
    Loaded().values[std::string(key)] = std::string(value);
    Save();
}
void Settings::SetBool(std::string_view key, bool value) {
    Loaded().values[std::string(key)] = value;
    Save();
}

}  // namespace vorlin
