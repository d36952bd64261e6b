#pragma once
// What the device tells about itself.
#include <string>

namespace vorlin {

struct SystemLocale {
    std::string language;  // ISO 639-1, lower case ("zh", "en"); "en" when unknown
    std::string country;   // ISO 3166-1, upper case ("CN", "TW"); may be empty
};

// The user's preferred language (SDL's preferred locales, else LANG / LC_ALL / LC_MESSAGES).
SystemLocale PreferredLocale();
// The language as a name: "ChineseSimplified", "ChineseTraditional", "English", "French", ...;
// "Unknown" for a language without a name here.
std::string SystemLanguageName(const SystemLocale& locale);
// Parses "zh_CN.UTF-8", "zh-Hant-TW", "en" and the like.
SystemLocale ParseLocale(const std::string& text);

}  // namespace vorlin
