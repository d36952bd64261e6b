/*
 * Turns the system's locale into language and country codes, and those into a language name.
 * PreferredLocale asks SDL first and the environment next, both through ParseLocale;
 * SystemLanguageName then needs the country only for Chinese.
 */
#include "engine/platform/SystemInfo.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

namespace vorlin {

// "zh-Hant-HK" gives language zh, the script sets the country to TW, and the later region replaces
// it with HK. Parts that are neither two nor four characters long, as in "es-419", are ignored.
SystemLocale ParseLocale(const std::string& text) {
    SystemLocale out;
    std::string s = text.substr(0, text.find_first_of(".@"));  // drop ".UTF-8" and "@euro"
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == '_' || c == '-') {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // Pushed even when empty, so parts[0] exists for an empty text too.
    parts.push_back(cur);
    std::string lang = parts[0];
    for (char& c : lang) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Catches "C", "POSIX" and an empty text, which name no language.
    if (lang.size() < 2 || lang.size() > 3 || lang == "c" || lang == "posix") lang = "en";
    out.language = lang;
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string p = parts[i];
        if (p.size() == 4) {  // a script: Hans, Hant
            if (lang == "zh") out.country = (p == "Hant" || p == "hant") ? "TW" : "CN";
            continue;
        }
        if (p.size() == 2) {
            for (char& c : p) c = char(std::toupper(static_cast<unsigned char>(c)));
            out.country = p;
        }
    }
    return out;
}

SystemLocale PreferredLocale() {
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        SystemLocale out;
        if (locales[0].language) {
            out = ParseLocale(locales[0].language);
            // SDL reports the country separately, and it wins over one found in the language text.
            if (locales[0].country) out.country = locales[0].country;
        }
        // One call frees the whole list with its strings; out holds copies.
        SDL_free(locales);
        // Empty only if SDL's first entry had no language, since ParseLocale always sets one.
        if (!out.language.empty()) return out;
    }
    // In POSIX order of precedence; an empty variable counts as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return ParseLocale(v);
    }
    return {"en", ""};
}

std::string SystemLanguageName(const SystemLocale& locale) {
    if (locale.language == "zh") {
        const std::string& c = locale.country;
        // Any other country, or none, means Simplified.
        return (c == "TW" || c == "HK" || c == "MO") ? "ChineseTraditional" : "ChineseSimplified";
    }
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},    {"eu", "Basque"},    {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"ca", "Catalan"},   {"cs", "Czech"},     {"da", "Danish"},
        {"nl", "Dutch"},      {"en", "English"},   {"et", "Estonian"},  {"fo", "Faroese"},
        {"fi", "Finnish"},    {"fr", "French"},    {"de", "German"},    {"el", "Greek"},
        {"he", "Hebrew"},     {"hu", "Hungarian"}, {"is", "Icelandic"}, {"id", "Indonesian"},
        {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},    {"lv", "Latvian"},
        {"lt", "Lithuanian"}, {"nb", "Norwegian"}, {"no", "Norwegian"}, {"pl", "Polish"},
        {"pt", "Portuguese"}, {"ro", "Romanian"},  {"ru", "Russian"},   {"sr", "SerboCroatian"},
        {"sk", "Slovak"},     {"sl", "Slovenian"}, {"es", "Spanish"},   {"sv", "Swedish"},
        {"th", "Thai"},       {"tr", "Turkish"},   {"uk", "Ukrainian"}, {"vi", "Vietnamese"},
    };
    auto it = names.find(locale.language);
    return it == names.end() ? "Unknown" : it->second;
}

}  // namespace vorlin
