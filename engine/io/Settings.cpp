#include "engine/io/Settings.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace vorlin {
namespace {
struct Store {
    nlohmann::json values = nlohmann::json::object();
    bool loaded = false;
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

std::string Settings::FilePath() { return DataFolder::Path() + "/settings.json"; }

void Settings::Reload() {
    Store& s = S();
    s.loaded = true;
    s.loadedFrom = FilePath();
    s.values = nlohmann::json::object();
    auto text = ReadFile(s.loadedFrom);
    if (!text) return;
    try {
        nlohmann::json j = nlohmann::json::parse(*text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        s.values = std::move(j);
    } catch (const std::exception& e) {
        const std::string aside = MoveAside(s.loadedFrom);
        Log::Warning("Settings file {} is damaged ({}); moved to {}", s.loadedFrom, e.what(), aside);
    }
}

void Settings::Save() {
    Store& s = Loaded();
    WriteFileAtomically(s.loadedFrom, s.values.dump(2));
}

bool Settings::HasKey(std::string_view key) { return Loaded().values.contains(std::string(key)); }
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
    if (it->is_number_integer()) return it->get<int>() != 0;
    return d;
}
void Settings::SetInt(std::string_view key, int value) {
    Loaded().values[std::string(key)] = value;
    Save();
}
void Settings::SetFloat(std::string_view key, float value) {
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
