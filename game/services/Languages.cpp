/*
 * Maps two language enums to fixed names and back by scanning two constant tables. The system
 * names are stored as pairs, while the supported names are found by position. Converting a
 * supported language to a system language goes through the shared name, because the numeric values
 * of the two enums differ: French is 1 in one and 14 in the other.
 */
#include "game/services/Languages.h"

#include <array>
#include <utility>

namespace vorlin {

namespace {

constexpr std::array<std::pair<SystemLanguage, std::string_view>, 15> kSystemNames{{
    {SystemLanguage::Chinese, "Chinese"},
    {SystemLanguage::English, "English"},
    {SystemLanguage::French, "French"},
    {SystemLanguage::German, "German"},
    {SystemLanguage::Italian, "Italian"},
    {SystemLanguage::Japanese, "Japanese"},
    {SystemLanguage::Korean, "Korean"},
    {SystemLanguage::Portuguese, "Portuguese"},
    {SystemLanguage::Russian, "Russian"},
    {SystemLanguage::Spanish, "Spanish"},
    {SystemLanguage::Turkish, "Turkish"},
    {SystemLanguage::Vietnamese, "Vietnamese"},
    {SystemLanguage::ChineseSimplified, "ChineseSimplified"},
    {SystemLanguage::ChineseTraditional, "ChineseTraditional"},
    {SystemLanguage::Unknown, "Unknown"},
}};

// The position is the SupportedLanguage value, so this order must follow the enum: index 4 is
// Spanish, index 13 Default.
constexpr std::array<std::string_view, 14> kSupportedNames{
    "English",    "French",  "German",  "Italian",    "Spanish",           "Japanese",           "Korean",
    "Portuguese", "Russian", "Turkish", "Vietnamese", "ChineseSimplified", "ChineseTraditional", "Default"};

}  // namespace

std::string_view LanguageName(SystemLanguage language) {
    for (auto& [l, n] : kSystemNames)
        if (l == language) return n;
    return "Unknown";
}

std::string_view LanguageName(SupportedLanguage language) {
    const size_t i = size_t(language);
    // The bounds check covers integers cast to the enum; a negative one wraps to a huge index and
    // also gives "Unknown".
    return i < kSupportedNames.size() ? kSupportedNames[i] : "Unknown";
}

std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    for (auto& [l, n] : kSystemNames)
        if (n == name) return l;
    return std::nullopt;
}

std::optional<SupportedLanguage> SupportedLanguageFromName(std::string_view name) {
    for (size_t i = 0; i < kSupportedNames.size(); ++i)
        if (kSupportedNames[i] == name) return SupportedLanguage(i);
    return std::nullopt;
}

std::optional<SystemLanguage> ToSystemLanguage(SupportedLanguage language) {
    // Default has no entry among the system names, so it stops here.
    if (language == SupportedLanguage::Default) return std::nullopt;
    return SystemLanguageFromName(LanguageName(language));
}

}  // namespace vorlin
