/*
 * Keeps a table of localized strings for one language and turns keys into display text. Awake
 * picks the language from the debug setting, the device locale or a fixed default, then loads its
 * XML table, over a fuller one where needed. Lookups go through GetVal, which hands back the key
 * itself when there is no entry, so the later steps accept keys and plain text alike. Localize
 * then expands "$" references, and FormatComposite fills numbered placeholders. Stored keys and
 * looked-up keys both pass through ToLowerKey and must keep sharing it.
 */
#include "game/services/LocalizationManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/platform/SystemInfo.h"

namespace vorlin {

// DeviceLangauge only tests membership here, so order does not matter to it. Generic Chinese and
// Unknown are absent and must be mapped to a listed language.
const std::vector<SystemLanguage> LocalizationManager::SupportedLocales = {
    SystemLanguage::English,
    SystemLanguage::French,
    SystemLanguage::German,
    SystemLanguage::Spanish,
    SystemLanguage::French,
    SystemLanguage::Italian,
    SystemLanguage::Japanese,
    SystemLanguage::Korean,
    SystemLanguage::Portuguese,
    SystemLanguage::Russian,
    SystemLanguage::Turkish,
    SystemLanguage::Vietnamese,
    SystemLanguage::ChineseSimplified,
    SystemLanguage::ChineseTraditional,
};

namespace {

// A value that refers to itself (directly or in a ring) stops expanding at this depth.
constexpr int kMaxReferenceDepth = 8;
// "$" references expanded for one lookup at most; past it they stay as written.
constexpr int kMaxReferencesPerLookup = 256;
// The two UTF-8 bytes of U+00A0.
constexpr const char* kNoBreakSpace = "\xC2\xA0";

bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The search resumes after the inserted text, so a replacement that contains the searched text
// cannot loop. The searched text must not be empty.
void ReplaceAll(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Splits on "," and ";", keeping every part verbatim; a trailing empty part is dropped.
std::vector<std::string> SplitArguments(std::string_view list) {
    // "a,,b;" gives "a", "" and "b"; an empty list gives no parts at all.
    std::vector<std::string> out;
    size_t start = 0;
    // Running one step past the end lets the last part be closed by the same branch as the others.
    for (size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == ',' || list[i] == ';') {
            out.emplace_back(list.substr(start, i - start));
            start = i + 1;
        }
    }
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

// UTF-8 decoding and encoding of single code points (invalid bytes pass through as themselves).
char32_t Decode(std::string_view s, size_t& i) {
    constexpr char32_t kInvalid = 0xFFFD;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // sequence, such as a stray continuation byte.
    const int extra = c >= 0xF8 ? -1 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : c >= 0x80 ? -1 : 0;
    // A sequence cut off by the end of the text is invalid too. Just one byte is consumed then, so
    // the caller always advances and decoding can pick up again at the next byte.
    if (extra < 0 || i + size_t(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : kInvalid;
    }
    // Keeps the payload bits of the lead byte; each continuation byte adds six more. For C3 A9
    // that is 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

void Encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Checks whole script ranges, leaving out the multiplication and division signs (0xD7 and 0xF7)
// that sit among the Latin letters.
bool IsLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x370 && c <= 0x3FF) ||
           (c >= 0x400 && c <= 0x4FF) || (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7AF);
}

// Lower-case letters with a known upper case: Latin (ASCII and Latin-1), Greek and Cyrillic.
std::optional<char32_t> UpperOf(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // 0xF7 is the division sign, and 0xFF stays outside the range because its capital is not 32
    // below it.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    // 0x3C2 is the final sigma; 32 below it there is no letter.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    // This Cyrillic row lies 80 above its capitals: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return std::nullopt;
}

bool IsSpaceOrPunctuation(char32_t c) {
    if (c < 0x80) {
        if (c == ' ' || (c >= '\t' && c <= '\r')) return true;
        // Punctuation proper; "$+<=>^`|~" are symbols.
        return std::string_view("!\"#%&'()*,-./:;?@[\\]_{}").find(char(c)) != std::string_view::npos;
    }
    return c == 0xA0 || c == 0xA1 || c == 0xA7 || c == 0xAB || c == 0xB6 || c == 0xB7 || c == 0xBB ||
           c == 0xBF || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x303F) ||
           (c >= 0xFF01 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) || (c >= 0xFF3B && c <= 0xFF40) ||
           (c >= 0xFF5B && c <= 0xFF65);
}

// An invalid byte counts as one code point, as Decode consumes it alone.
size_t CodePointCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        Decode(s, i);
        ++n;
    }
    return n;
}

std::string Trim(std::string s) {
    const auto ws = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    size_t b = 0, e = s.size();
    while (b < e && ws(s[b])) ++b;
    while (e > b && ws(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// The locale the device reports, or nothing when it names none ("C", "POSIX" or unset).
std::optional<std::string> DefaultDeviceLocale() {
#ifndef __ANDROID__
    // The environment only decides whether a locale was named at all; the value itself comes from
    // PreferredLocale. Without a named one the result is empty, which StartupLanguage treats
    // differently from an unsupported locale.
    bool named = false;
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        const std::string_view s(v);
        // A neutral value does not end the search, so a later variable can still name a locale.
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
        named = true;
        break;
    }
    if (!named) return std::nullopt;
#endif
    const SystemLocale locale = PreferredLocale();
    return locale.country.empty() ? locale.language : locale.language + "_" + locale.country;
}

}  // namespace

// Only ASCII letters change; the bytes of other UTF-8 characters stay as they are, so keys
// differing in the case of such letters remain distinct.
std::string ToLowerKey(std::string_view key) {
    std::string out(key);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

LocalizationManager::LocalizationManager() {
    // Awake calls this function, so a replacement has to be assigned before Awake runs to affect
    // the starting language.
    DeviceLocale = DefaultDeviceLocale;
}

void LocalizationManager::Awake() {
    s_UseColors = UseDebugColors;
    Instance = this;
    _localizer.clear();
    LoadLocalizationFile(StartupLanguage(DeviceLocale()));
    // The command does not switch the table itself: it stores the choice and loads scene 1, and
    // the choice is read by StartupLanguage. "Default" is accepted too and hands the decision back
    // to the device locale.
    CommandRegistry::Instance().Add(this, "ChangeLanguage", [this](std::string name) {
        if (!SupportedLanguageFromName(name)) {
            Log::Warning("ChangeLanguage: \"{}\" is not a language of the game", name);
            return;
        }
        Settings::SetString("DebugLoc", name);
        scene().LoadScene(1);
    });
}

void LocalizationManager::OnDestroy() {
    // The command captured this object, so it must not outlive it.
    CommandRegistry::Instance().UnregisterAll(this);
    // Another manager may already have set itself as Instance in its Awake; that one must stay.
    if (Instance == this) Instance = nullptr;
}

std::string LocalizationManager::GetVal(std::string_view key) const {
    // Empty input stays empty and is never looked up. A missing key returns in its original case,
    // not lower-cased.
    if (key.empty()) return {};
    auto it = _localizer.find(ToLowerKey(key));
    return it == _localizer.end() ? std::string(key) : it->second;
}

std::string LocalizationManager::Localize(std::string_view text) const {
    // One budget is shared by the whole expansion tree, since the depth limit bounds only the
    // length of a chain. A value naming itself twice could otherwise expand 2 + 4 + ... + 256 =
    // 510 times before depth 8 stopped it.
    int budget = kMaxReferencesPerLookup;
    return LocalizeDepth(text, 0, budget);
}

// Looks the text up, then copies it while replacing each "$name" or "$name{a,b}" by the localized
// name, recursively. With "cost" stored as "{0} {1}", the text "$cost{5,gold}" becomes "5 gold".
// An unknown name comes out as the name without its "$".
std::string LocalizationManager::LocalizeDepth(std::string_view text, int depth, int& budget) const {
    const std::string s = GetVal(text);
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // A "$" that ends the text or precedes a non-word character is ordinary text; so is every
        // "$" once a limit is reached.
        if (s[i] != '$' || i + 1 >= s.size() || !IsWordChar(s[i + 1]) || depth >= kMaxReferenceDepth ||
            budget <= 0) {
            out += s[i++];
            continue;
        }
        size_t end = i + 1;
        while (end < s.size() && IsWordChar(s[end])) ++end;
        const std::string_view name = std::string_view(s).substr(i + 1, end - i - 1);
        // Charged before recursing, so nested references see the reduced budget.
        --budget;
        if (end < s.size() && s[end] == '{') {
            const size_t close = s.find('}', end + 1);
            if (close != std::string::npos) {
                // The arguments run to the first "}" and are inserted verbatim, without being
                // localized. With no closing brace the reference expands alone and the "{" remains
                // as text.
                const auto args = SplitArguments(std::string_view(s).substr(end + 1, close - end - 1));
                out += FormatComposite(LocalizeDepth(name, depth + 1, budget), args);
                i = close + 1;
                continue;
            }
        }
        out += LocalizeDepth(name, depth + 1, budget);
        i = end;
    }
    // The table can hold a backslash followed by n as two characters; this makes it a real line
    // break. It runs after expansion, so it also covers text joined from several references.
    ReplaceAll(out, "\\n", "\n");
    // A no-break space keeps the mark on the same line as the word before it; a plain space would
    // allow a wrap between them.
    ReplaceAll(out, " ?", std::string(kNoBreakSpace) + "?");
    ReplaceAll(out, " !", std::string(kNoBreakSpace) + "!");
    ReplaceAll(out, " :", std::string(kNoBreakSpace) + ":");
    ReplaceAll(out, "&nbsp;", kNoBreakSpace);
    return out;
}

std::string LocalizationManager::Localize(std::string_view text, int64_t amount) const {
    // Zero and negative amounts take the singular form as well.
    return amount <= 1 ? Localize(text) : LocalizePlural(text);
}

std::string LocalizationManager::LocalizePlural(std::string_view key) const {
    // An explicit entry wins: for "gem" the key is "gem_plural". Only without one is an "s" added
    // to the localized singular.
    if (auto it = _localizer.find(ToLowerKey(key) + "_plural"); it != _localizer.end()) return it->second;
    return Localize(key) + "s";
}

std::string LocalizationManager::FormatArgs(std::string_view key,
                                            const std::vector<std::string>& args) const {
    std::vector<std::string> localized;
    localized.reserve(args.size());
    // Arguments may be keys or plain values; a value such as "12" with no entry comes back
    // unchanged.
    for (const std::string& a : args) localized.push_back(Localize(a));
    return FormatComposite(Localize(key), localized);
}

// Fills "{index}" placeholders in a single pass, so braces inside an argument are not interpreted
// again. Malformed placeholders and indexes without an argument stay visible in the result instead
// of failing.
std::string LocalizationManager::FormatComposite(std::string_view p, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(p.size() + 16);
    size_t i = 0;
    while (i < p.size()) {
        const char c = p[i];
        // A doubled brace stands for one literal brace: "{{0}}" gives "{0}" and takes no argument.
        if ((c == '{' || c == '}') && i + 1 < p.size() && p[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        // {index[,alignment][:format]}
        size_t j = i + 1;
        size_t index = 0;
        bool digits = false;
        // The limit keeps a long digit run from overflowing. Digits left over then fail the check
        // for "}", and the placeholder is kept as written.
        while (j < p.size() && p[j] >= '0' && p[j] <= '9' && index < 1000000) {
            index = index * 10 + size_t(p[j] - '0');
            digits = true;
            ++j;
        }
        while (j < p.size() && p[j] == ' ') ++j;
        long alignment = 0;
        bool ok = digits;
        if (ok && j < p.size() && p[j] == ',') {
            ++j;
            while (j < p.size() && p[j] == ' ') ++j;
            const bool negative = j < p.size() && p[j] == '-';
            if (negative) ++j;
            bool alignDigits = false;
            while (j < p.size() && p[j] >= '0' && p[j] <= '9' && alignment < 10000) {
                alignment = alignment * 10 + (p[j] - '0');
                alignDigits = true;
                ++j;
            }
            ok = alignDigits;
            if (negative) alignment = -alignment;
            while (j < p.size() && p[j] == ' ') ++j;
        }
        if (ok && j < p.size() && p[j] == ':') {
            while (j < p.size() && p[j] != '}') ++j;  // string arguments ignore their format
        }
        if (!ok || j >= p.size() || p[j] != '}' || index >= args.size()) {
            // Only the brace is copied and scanning resumes right behind it, so a valid
            // placeholder further on is still filled.
            out += c;  // not a placeholder this text can fill: keep it as written
            ++i;
            continue;
        }
        const std::string& arg = args[index];
        // A positive alignment pads on the left, a negative one on the right: for "42", "{0,5}"
        // gives three spaces and then 42, while "{0,-5}" puts them after it. A longer argument is
        // never cut.
        const size_t width = size_t(std::labs(alignment));
        // Width is measured in code points, so an accented letter encoded in two bytes does not
        // lose a column of padding.
        const size_t len = CodePointCount(arg);
        if (alignment > 0 && len < width) out.append(width - len, ' ');
        out += arg;
        if (alignment < 0 && len < width) out.append(width - len, ' ');
        i = j + 1;
    }
    return out;
}

// Shows at most the two largest units, each formatted from its own key and then joined by a
// localized pattern. 100000 seconds is 1 day and 27 % 24 = 3 hours; the remaining minutes are
// dropped.
std::string LocalizationManager::LocalizeTime(std::chrono::duration<double> span, bool shortTime,
                                              bool lowPrecision) const {
    const double total = span.count();
    const int64_t days = int64_t(std::floor(total / 86400.0));
    const int64_t whole = int64_t(std::trunc(total));
    const int64_t hours = (whole / 3600) % 24;
    const int64_t minutes = (whole / 60) % 60;
    const int64_t seconds = whole % 60;

    auto unit = [&](const char* shortKey, const char* one, const char* many, int64_t count) {
        // The long form has separate singular and plural keys, and a count of 0 uses the singular.
        // The short form has one key for all counts.
        const char* key = shortTime ? shortKey : (count > 1 ? many : one);
        return FormatComposite(Localize(key), {std::to_string(count)});
    };
    auto day = [&](int64_t n) { return unit("short_time_day", "long_time_day", "long_time_days", n); };
    auto hour = [&](int64_t n) { return unit("short_time_hour", "long_time_hour", "long_time_hours", n); };
    auto min = [&](int64_t n) { return unit("short_time_min", "long_time_min", "long_time_mins", n); };
    auto sec = [&](int64_t n) { return unit("short_time_sec", "long_time_sec", "long_time_secs", n); };

    std::string pattern, first, second;
    if (days > 0) {
        pattern = "time_dh";
        first = day(days);
        if (hours > 0) second = hour(hours);
    } else if (hours == 0) {
        pattern = "time_ms";
        if (minutes > 0) {
            first = min(minutes);
            // Only this case looks at lowPrecision: 125 seconds gives 2 minutes and 5 seconds, or
            // just 2 minutes.
            if (seconds > 0 && !lowPrecision) second = sec(seconds);
        } else {
            // Shown even when it is 0, so a zero span still yields text.
            first = sec(seconds);
        }
    } else {
        pattern = "time_hm";
        first = hour(hours);
        if (minutes > 0) second = min(minutes);
    }
    // With no second unit its placeholder is filled with an empty string; Trim removes the
    // separator space this can leave at the end.
    return Trim(FormatComposite(Localize(pattern), {first, second}));
}

// Raises the first letter of the text and each letter directly after a space or punctuation mark.
// "red-hot 2nd" becomes "Red-Hot 2nd": the digit has no capital and is no boundary, so the "n"
// stays small.
std::string LocalizationManager::AutoCaps(std::string_view input) {
    std::string out;
    out.reserve(input.size());
    bool boundary = true;
    for (size_t i = 0; i < input.size();) {
        const size_t start = i;
        const char32_t c = Decode(input, i);
        const auto upper = boundary ? UpperOf(c) : std::nullopt;
        if (upper)
            Encode(*upper, out);
        else
            out.append(input.substr(start, i - start));  // unchanged bytes, valid UTF-8 or not
        boundary = IsSpaceOrPunctuation(c);
    }
    return out;
}

// Texts shorter than two code points, or not starting with a letter, come back unchanged. A letter
// without a known capital is written back as it was.
std::string LocalizationManager::capitalize(std::string_view str) {
    if (CodePointCount(str) < 2) return std::string(str);
    size_t i = 0;
    const char32_t first = Decode(str, i);
    if (!IsLetter(first)) return std::string(str);
    std::string out;
    const auto upper = UpperOf(first);
    Encode(upper ? *upper : first, out);
    out.append(str.substr(i));
    return out;
}

std::string LocalizationManager::LocalizationFileName(SystemLanguage lang) {
    // The path has no extension; LoadTableFile adds the asset folder and ".xml".
    return "Loc/loc_" + ToLowerKey(LanguageName(lang));
}

// Adds to the current table without clearing it, which is what lets one language be laid over
// another.
bool LocalizationManager::LoadTableFile(SystemLanguage lang) {
    const std::string path = AssetsPath() + "/" + LocalizationFileName(lang) + ".xml";
    const std::optional<std::string> content = ReadFile(path);
    if (!content) {
        Log::Warning("Localization: no table at {}", path);
        return false;
    }
    return LoadLocalizationFile(*content, path);
}

bool LocalizationManager::LoadLocalizationFile(SystemLanguage lang) {
    // Cleared once, before both loads. The language counts as current from here on, even if its
    // file turns out to be missing.
    _localizer.clear();
    current_ = lang;
    ++tablesLoaded_;
    // Tables of the other languages hold the menus; the complete table beneath fills the rest.
    if (lang == SystemLanguage::ChineseTraditional)
        LoadTableFile(SystemLanguage::ChineseSimplified);
    else if (lang != SystemLanguage::ChineseSimplified && lang != SystemLanguage::English)
        LoadTableFile(SystemLanguage::English);
    // Must come last, because its entries overwrite those of the table beneath. The result tells
    // only whether this table loaded, not the one beneath.
    return LoadTableFile(lang);
}

bool LocalizationManager::LoadLocalizationFile(std::string_view content, std::string_view sourceName) {
    pugi::xml_document doc;
    // By default pugixml drops text nodes made only of whitespace. The extra flag keeps them, so a
    // string that is just a space, or the space between two inline elements, survives.
    const pugi::xml_parse_result result =
        doc.load_buffer(content.data(), content.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    // Leaves before any entry is touched, so a broken file keeps what was loaded earlier.
    if (!result) {
        Log::Error("Localization: cannot read {}: {} at offset {}", sourceName, result.description(),
                   result.offset);
        return false;
    }
    for (const pugi::xpath_node& node : doc.select_nodes("//resources/string")) {
        const pugi::xml_node element = node.node();
        const pugi::xml_attribute name = element.attribute("name");
        if (!name) continue;
        // Joins the direct text and the text of child elements while dropping the tags: "Win
        // <b>big</b> now" is stored as "Win big now".
        std::string text;
        for (pugi::xml_node n = element.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
                text += n.value();
            else if (n.type() == pugi::node_element)
                text += n.text().get();
        }
        // Assignment rather than insertion: a later duplicate, in this file or in a table loaded
        // after it, replaces the earlier text.
        _localizer[ToLowerKey(name.value())] = std::move(text);
    }
    return true;
}

SystemLanguage LocalizationManager::DeviceLangauge(const std::optional<std::string>& locale) {
    SystemLanguage lang = SystemLanguage::Unknown;
    if (locale) {
        const SystemLocale parsed = ParseLocale(*locale);
        // "zh" without a country does not tell the script, so it gets the generic value that is
        // resolved below.
        if (parsed.language == "zh" && parsed.country.empty())
            lang = SystemLanguage::Chinese;
        else
            lang = SystemLanguageFromName(SystemLanguageName(parsed)).value_or(SystemLanguage::Unknown);
    }
    // Must precede the membership test; generic Chinese is not in the list and would otherwise
    // turn into English.
    if (lang == SystemLanguage::Chinese) lang = SystemLanguage::ChineseTraditional;
    if (std::find(SupportedLocales.begin(), SupportedLocales.end(), lang) == SupportedLocales.end())
        lang = SystemLanguage::English;
    return lang;
}

// The stored debug choice comes first, then the device locale, then Simplified Chinese when no
// locale is named. A locale that is named but unsupported gives English instead.
SystemLanguage LocalizationManager::StartupLanguage(const std::optional<std::string>& locale) {
    const std::string debug = Settings::GetString("DebugLoc", "");
    // Default is excluded because ToSystemLanguage returns nothing for it and the result is
    // dereferenced unchecked. Each further supported name therefore needs an equal system name.
    if (const auto choice = SupportedLanguageFromName(debug); choice && *choice != SupportedLanguage::Default)
        return *ToSystemLanguage(*choice);
    if (locale) return DeviceLangauge(locale);
    return SystemLanguage::ChineseSimplified;
}

// The value 0, which no SystemLanguage enumerator has, requests a reset: the stored choice is
// deleted and English returned. No table is loaded here.
SystemLanguage LocalizationManager::ReturnAndResetDebugLanguage(SystemLanguage language) {
    if (int(language) == 0) Settings::DeleteKey("DebugLoc");
    _debugLanguage = int(language) == 0 ? SystemLanguage::English : language;
    Log::Info("Localization: language overridden by {}", LanguageName(_debugLanguage));
    return _debugLanguage;
}

std::string LocalizationManager::Text(std::string_view key) {
    // Usable while no manager exists; the key is then shown as it is.
    return Instance ? Instance->Localize(key) : std::string(key);
}

std::string LocalizationManager::FloatArg(double v) {
    // Prints the shortest digits that read back as the same double, so 0.1 gives "0.1".
    return fmt::format("{}", v);
}

}  // namespace vorlin
