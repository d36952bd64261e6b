#pragma once
// The key-value settings store: typed values persisted as JSON ("settings.json") in the data
// folder, written atomically on Save() and whenever a value changes with autosave on.
#include <optional>
#include <string>
#include <string_view>

namespace vorlin {

class Settings {
public:
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool GetBool(std::string_view key, bool defaultValue = false);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void SetBool(std::string_view key, bool value);

    static void Save();
    // Reads the file from the data folder again (a damaged file is moved aside).
    static void Reload();
    // Replaces the values held in memory by those of text in the file's format, without touching
    // the file; false (and why) when the text is damaged, which leaves the store empty.
    static bool UseText(std::string_view text, std::string* error = nullptr);
    static std::string FilePath();
};

}  // namespace vorlin
