#pragma once
// Every text the player reads, looked up by key in the table of the current language.
// Lookups ignore case, fall back to the key itself, expand "$Key" references to other entries
// (optionally "$Key{arg1,arg2}" with arguments), and put a no-break space before "?", "!" and
// ":" where a space stood, as French typography wants.
//
// Tables are Loc/loc_<language>.xml under the assets folder: every <string name="Key">text</string>
// under <resources> is one entry, a later entry of the same key replacing an earlier one.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/Seam.h"
#include "game/services/Languages.h"

namespace vorlin {

class LocalizationManager : public Component {
public:
    static inline LocalizationManager* Instance = nullptr;
    static inline bool s_UseColors = true;
    // Languages that have a table, in the order the game lists them.
    static const std::vector<SystemLanguage> SupportedLocales;

    SystemLanguage TestLanguage = SystemLanguage(0);  // tunable, not read
    bool UseDebugColors = true;
    std::string _localizationFile;  // not read
    SystemLanguage _debugLanguage = SystemLanguage(0);
    std::unordered_map<std::string, std::string> _localizer;  // lower-cased key -> text

    LocalizationManager();
    // Where the device's language comes from: a locale text such as "zh_CN.UTF-8", or nothing
    // when the device names none. The device's own until replaced (a test does so before the
    // manager wakes).
    Seam<std::optional<std::string>()> DeviceLocale{"LocalizationManager.DeviceLocale", std::nullopt};

    void Awake() override;
    void OnDestroy() override;

    // How many times a language's table was loaded in this run; texts compare it to follow a change.
    static int TablesLoaded() { return tablesLoaded_; }
    // The language whose table is loaded.
    SystemLanguage CurrentLanguage() const { return current_; }

    std::string Localize(std::string_view text) const;
    // One form for amounts up to 1, the plural form above.
    std::string Localize(std::string_view text, int64_t amount) const;
    // The raw "<key>_plural" entry when there is one, else Localize(key) + "s".
    std::string LocalizePlural(std::string_view key) const;
    // The raw entry of the key, or the key itself.
    std::string GetVal(std::string_view key) const;
    // Localize(key) used as a composite format ({0}, {1}, ...), every argument localized too.
    std::string FormatArgs(std::string_view key, const std::vector<std::string>& args) const;
    template <typename... A>
    std::string Format(std::string_view key, const A&... args) const {
        return FormatArgs(key, std::vector<std::string>{ToArg(args)...});
    }
    // "2d 5h", "3 min 20 sec" and the like, by the table's time units and patterns.
    std::string LocalizeTime(std::chrono::duration<double> span, bool shortTime, bool lowPrecision) const;

    static std::string AutoCaps(std::string_view input);
    static std::string capitalize(std::string_view str);

    // "Loc/loc_chinesesimplified" and the like (a resource path without extension).
    static std::string LocalizationFileName(SystemLanguage lang);
    // Replaces the table by the language's file (partial tables sit on a complete one).
    bool LoadLocalizationFile(SystemLanguage lang);
    // Adds the entries of one XML text; false (and a log line naming sourceName) when it is
    // not readable, in which case the table keeps what it had.
    bool LoadLocalizationFile(std::string_view content, std::string_view sourceName);

    // The language of a device locale: generic Chinese counts as ChineseTraditional, and a
    // language without a table (or no locale) as English.
    static SystemLanguage DeviceLangauge(const std::optional<std::string>& locale);
    // The language the game starts in: the debug switch ("DebugLoc" in the settings store),
    // else the device's language when it names one, else Simplified Chinese.
    static SystemLanguage StartupLanguage(const std::optional<std::string>& locale);
    // For value 0, clears the debug switch; logs the overriding language; returns it (English
    // for 0).
    SystemLanguage ReturnAndResetDebugLanguage(SystemLanguage language);

    // Composite formatting as the tables use it: {index[,alignment][:format]}, "{{" and "}}"
    // for braces. A placeholder without an argument stays as written.
    static std::string FormatComposite(std::string_view pattern, const std::vector<std::string>& args);

    // Shortcuts that work before the manager exists (they then return the key).
    static std::string Text(std::string_view key);
    template <typename... A>
    static std::string TextFormat(std::string_view key, const A&... args) {
        return Instance ? Instance->Format(key, args...) : FormatComposite(key, {ToArg(args)...});
    }

    template <typename T>
    static std::string ToArg(const T& v) {
        if constexpr (std::is_convertible_v<const T&, std::string_view>)
            return std::string(std::string_view(v));
        else if constexpr (std::is_same_v<T, bool>)
            return v ? "True" : "False";
        else if constexpr (std::is_integral_v<T>)
            return std::to_string(v);
        else
            return FloatArg(double(v));
    }

private:
    static std::string FloatArg(double v);
    // budget: references still allowed for this whole lookup (a table can nest them widely).
    std::string LocalizeDepth(std::string_view text, int depth, int& budget) const;
    bool LoadTableFile(SystemLanguage lang);

    SystemLanguage current_ = SystemLanguage::ChineseSimplified;
    static inline int tablesLoaded_ = 0;
};

// Lower-cases ASCII letters (table keys are ASCII).
std::string ToLowerKey(std::string_view key);

}  // namespace vorlin
