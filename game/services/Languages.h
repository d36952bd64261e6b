#pragma once
// The languages the game knows: the device's system languages (with the values the platform
// uses) and the choices of the debug language switch.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlin {

enum class SystemLanguage {
    Chinese = 6,  // generic Chinese, without a script
    English = 10,
    French = 14,
    German = 15,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Portuguese = 28,
    Russian = 30,
    Spanish = 34,
    Turkish = 37,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

enum class SupportedLanguage {
    English = 0,
    French = 1,
    German = 2,
    Italian = 3,
    Spanish = 4,
    Japanese = 5,
    Korean = 6,
    Portuguese = 7,
    Russian = 8,
    Turkish = 9,
    Vietnamese = 10,
    ChineseSimplified = 11,
    ChineseTraditional = 12,
    Default = 13,
};

// "English", "ChineseSimplified", ... ("Unknown" for anything else).
std::string_view LanguageName(SystemLanguage language);
std::string_view LanguageName(SupportedLanguage language);
// By exact name; nothing for other names.
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
std::optional<SupportedLanguage> SupportedLanguageFromName(std::string_view name);
// The system language of the same name; nothing for Default.
std::optional<SystemLanguage> ToSystemLanguage(SupportedLanguage language);

}  // namespace vorlin
