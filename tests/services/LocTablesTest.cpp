// The shipped tables: complete in Simplified Chinese and English for every key the game uses
// (the key list, literal keys in the sources, and keys named in the data), the menus in
// every other language, and the same placeholders in every translation.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/core/GameObject.h"
#include "tests/services/ServicesFixture.h"

namespace vorlin::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the bytes arrive unchanged. A file that can't be opened yields an empty
// string rather than an error, so callers notice it through what they do next: a strict JSON parse
// throws, a source scan finds nothing.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parses without the no-throw flag, so a missing or malformed key file throws and fails the
// calling test. Callers keep the result in a named variable because at() returns a reference into
// it, which has to stay alive for the whole loop over the keys.
nlohmann::json KeyFile() {
    return nlohmann::json::parse(Slurp(fs::path(AssetsPath()) / "data" / "loc_keys.json"));
}

// Keys written as literals at the localization calls of a source text.
void ScanSource(const std::string& text, const std::string& where,
                std::map<std::string, std::string>& found) {
    // Group 1 is the key in all five patterns. The quote has to follow the opening parenthesis
    // directly (or, for SetLocText, a comma), so calls that pass a variable are skipped. A key
    // can't hold a backslash or be empty. The array is static because compiling a regex is slow
    // and this runs once per source file.
    static const std::regex calls[] = {
        std::regex(R"re(\b(?:Localize|LocalizePlural|FormatArgs|TextFormat)\(\s*"([^"\\]+)")re"),
        std::regex(R"re(\b(?:LocalizationManager|UiText)::(?:Text|Get|Format)\(\s*"([^"\\]+)")re"),
        std::regex(R"re((?:->|\.)Format\(\s*"([^"\\]+)")re"),
        std::regex(R"re(\bSetLocText\([^;"]*?,\s*"([^"\\]+)")re"),
        std::regex(R"re((?:->|\.)Key\s*=\s*"([^"\\]+)")re"),
    };
    // emplace keeps the first place recorded for a key, so a failure names one file even if
    // several use it.
    for (const std::regex& r : calls)
        for (auto it = std::sregex_iterator(text.begin(), text.end(), r); it != std::sregex_iterator(); ++it)
            found.emplace((*it)[1].str(), where);
}

std::map<std::string, std::string> KeysInSources() {
    std::map<std::string, std::string> found;  // key -> where
    for (const char* root : {"game", "app"}) {
        const fs::path dir = fs::path(VORLIN_SOURCE_DIR) / root;
        // The iterator below would throw on a missing folder, so an absent root is skipped
        // instead.
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            if (ext == ".cpp" || ext == ".h")
                ScanSource(Slurp(e.path()), e.path().filename().string(), found);
        }
    }
    return found;
}

// Strings under data fields named "loc" or ending in "LocKey", in every data file.
void KeysInJson(const nlohmann::json& j, const std::string& file, std::map<std::string, std::string>& out) {
    // Collects strings from matching fields, then descends into the field values whether they
    // matched or not, so nesting depth doesn't matter. Scalars end the recursion, and so does the
    // discarded value of a failed parse, which is neither object nor array.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            // The length check comes first because k.size() - 6 would wrap around for a shorter
            // name and compare would throw. For "nameLocKey" the size is 10, so the comparison
            // starts at 4 and sees "LocKey".
            const bool locField = k == "loc" || (k.size() >= 6 && k.compare(k.size() - 6, 6, "LocKey") == 0);
            if (locField && it->is_string()) out.emplace(it->get<std::string>(), file);
            if (locField && it->is_array())
                for (const auto& v : *it)
                    if (v.is_string()) out.emplace(v.get<std::string>(), file);
            KeysInJson(*it, file, out);
        }
    } else if (j.is_array()) {
        for (const auto& v : j) KeysInJson(v, file, out);
    }
}

// Returns just the argument numbers, without width or format. As a set it ignores order and
// repeats, so a translation may move {1} before {0} or use {0} twice and still match the English
// entry.
std::set<std::string> Placeholders(const std::string& v) {
    std::set<std::string> out;
    static const std::regex r(R"(\{(\d+)[^}]*\})");
    for (auto it = std::sregex_iterator(v.begin(), v.end(), r); it != std::sregex_iterator(); ++it)
        out.insert((*it)[1]);
    return out;
}

class LocTablesTest : public ServicesFixture {
protected:
    // The entries of one table file alone.
    std::unordered_map<std::string, std::string> Table(SystemLanguage lang) {
        auto* loc = scene().CreateGameObject("loc")->AddComponent<LocalizationManager>();
        // Adding the component already loads the startup language's tables, English fallback
        // included. Without this clear, those entries would hide keys that the file under test
        // lacks.
        loc->_localizer.clear();
        const fs::path file =
            fs::path(AssetsPath()) / (LocalizationManager::LocalizationFileName(lang) + ".xml");
        // These are EXPECT rather than ASSERT because ASSERT returns without a value, which a
        // function returning a map can't do. After a failure the callers go on with whatever was
        // loaded.
        EXPECT_TRUE(fs::exists(file)) << file;
        EXPECT_TRUE(loc->LoadLocalizationFile(Slurp(file), file.string())) << file;
        return loc->_localizer;
    }
};

TEST_F(LocTablesTest, ChineseAndEnglishHoldEveryKeyTheGameUses) {
    std::map<std::string, std::string> used;
    const nlohmann::json keyFile = KeyFile();
    // The key list goes in first, and neither insert nor emplace replaces an entry, so a key that
    // is also found in sources or data is reported as coming from loc_keys.json.
    for (const auto& k : keyFile.at("keys")) used.emplace(k.get<std::string>(), "loc_keys.json");
    const auto inSources = KeysInSources();
    used.insert(inSources.begin(), inSources.end());
    // Looks at the JSON files directly in the folder, not in subfolders. The false argument makes
    // a malformed file give a discarded value instead of throwing, and KeysInJson takes no keys
    // from that.
    for (const auto& e : fs::directory_iterator(fs::path(AssetsPath()) / "data"))
        if (e.path().extension() == ".json")
            KeysInJson(nlohmann::json::parse(Slurp(e.path()), nullptr, false), e.path().filename().string(),
                       used);
    // Guards against a scan that quietly finds nothing: with an empty map the loops below would
    // pass without checking a key.
    ASSERT_GT(used.size(), 100u);
    for (SystemLanguage lang : {SystemLanguage::ChineseSimplified, SystemLanguage::English}) {
        const auto table = Table(lang);
        for (const auto& [key, where] : used)
            EXPECT_TRUE(table.count(ToLowerKey(key)))
                << LanguageName(lang) << " has no \"" << key << "\" (used in " << where << ")";
    }
}

TEST_F(LocTablesTest, EveryLanguageHasItsMenusAndTheSamePlaceholders) {
    // English is the reference for the other tables. They may lack keys outside the menu list, but
    // they may not hold a key that English doesn't have.
    const auto english = Table(SystemLanguage::English);
    std::vector<std::string> menu;
    const nlohmann::json keyFile = KeyFile();
    for (const auto& k : keyFile.at("menuKeys")) menu.push_back(ToLowerKey(k.get<std::string>()));
    ASSERT_GT(menu.size(), 30u);
    for (SystemLanguage lang : LocalizationManager::SupportedLocales) {
        SCOPED_TRACE(std::string(LanguageName(lang)));
        const auto table = Table(lang);
        for (const std::string& k : menu) EXPECT_TRUE(table.count(k)) << k;
        for (const auto& [key, value] : table) {
            auto en = english.find(key);
            // Has to be an ASSERT, because the next line dereferences the iterator.
            ASSERT_NE(en, english.end()) << key << " is not an English key";
            EXPECT_EQ(Placeholders(value), Placeholders(en->second)) << key << ": " << value;
            EXPECT_FALSE(value.empty()) << key;
        }
    }
}

// String literals holding Chinese characters, outside comments and log lines: every text the
// player reads comes from the tables by key.
std::vector<std::string> ChineseLiterals(const std::string& text, const std::string& where) {
    // Works on UTF-8 bytes: lead bytes E3 to E9 start U+3000 to U+9FFF, and EF needs a second byte
    // of at least BC to reach U+FF00. For example 金 is E9 87 91 and matches on its first byte,
    // while a byte order mark, EF BB BF, doesn't. Writing i + 1 < size also keeps an empty literal
    // from wrapping.
    auto chinese = [](const std::string& lit) {
        for (size_t i = 0; i + 1 < lit.size(); ++i) {
            const auto b = static_cast<unsigned char>(lit[i]);
            const auto c = static_cast<unsigned char>(lit[i + 1]);
            if ((b >= 0xE3 && b <= 0xE9) || (b == 0xEF && c >= 0xBC))
                return true;  // U+3000..U+9FFF, U+FF00..
        }
        return false;
    };
    std::vector<std::string> out;
    int line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (text.compare(i, 2, "//") == 0) {
            // Stops one short of the newline so that the loop's increment lands on it and the
            // branch above counts the line. With no newline left, min turns npos into the text
            // size and the scan ends.
            i = std::min(text.find('\n', i), text.size()) - 1;
        } else if (text.compare(i, 2, "/*") == 0) {
            const size_t end = std::min(text.find("*/", i + 2), text.size());
            // The newlines inside the comment are jumped over, so they are counted here. The end +
            // 1 below is the closing slash, and the increment moves past it.
            line += int(std::count(text.begin() + long(i), text.begin() + long(end), '\n'));
            i = end + 1;
        } else if (ch == '\'' || ch == '"') {
            // Character literals are walked too, so the quote in '"' doesn't open a string. A
            // backslash skips two characters, which keeps an escaped quote inside its literal, and
            // a newline ends a literal that was never closed.
            size_t j = i + 1;
            while (j < text.size() && text[j] != ch && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
            const std::string lit = text.substr(i, j + 1 - i);
            const size_t eol = text.find('\n', lineStart);
            // Without a final newline eol is npos and substr simply runs to the end. The log
            // exemption looks at this one line, so a log message wrapped onto the line after its
            // Log:: call is still reported.
            const std::string whole = text.substr(lineStart, eol - lineStart);
            if (ch == '"' && chinese(lit) && whole.find("Log::") == std::string::npos)
                out.push_back(where + ":" + std::to_string(line) + " " + lit);
            i = j;
        }
    }
    return out;
}

TEST_F(LocTablesTest, NoTextForThePlayerIsWrittenInTheCode) {
    // The scanner: a literal is seen, a comment, a log line and an escaped quote are not.
    EXPECT_EQ(ChineseLiterals("a(\"\\\"x\"); // \"注\"\nb(\"金币\");\nLog::Info(\"冲突\");", "t").size(), 1u);
    std::vector<std::string> found;
    for (const char* root : {"game", "app"}) {
        const fs::path dir = fs::path(VORLIN_SOURCE_DIR) / root;
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            // The returned vector lives as long as the loop, and the non-const reference allows
            // its strings to be moved out.
            for (std::string& f : ChineseLiterals(Slurp(e.path()), e.path().filename().string()))
                found.push_back(std::move(f));
        }
    }
    EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
}

TEST_F(LocTablesTest, KeysAreFoundInSourcesAndData) {
    // The scanners themselves: calls in code and fields in data are seen, variables are not.
    std::map<std::string, std::string> code;
    ScanSource(R"(loc->Format("DayX", 1); SetLocText(*label, "Claim", n); title->Key = "Shop";
                  Localize(name); UiText::Get("Nice"); LocalizationManager::Text("Today"); fmt::format("{}", x);)",
               "inline", code);
    // DayX, Claim, Shop, Nice and Today come from five different call forms. Localize(name) has no
    // literal, and the lower-case fmt::format matches no pattern.
    EXPECT_EQ(code.size(), 5u);
    for (const char* k : {"DayX", "Claim", "Shop", "Nice", "Today"}) EXPECT_TRUE(code.count(k)) << k;
    std::map<std::string, std::string> data;
    KeysInJson(nlohmann::json::parse(
                   R"({"items":[{"nameLocKey":"Capacity"},{"loc":["Shop","Home"]},{"other":"NotAKey"}]})"),
               "inline", data);
    // Capacity comes from a string field, Shop and Home from the array under "loc"; the field
    // "other" is passed over.
    EXPECT_EQ(data.size(), 3u);
    EXPECT_TRUE(data.count("Capacity") && data.count("Shop") && data.count("Home"));
    // {0} and {0:N0} collapse into one "0", and {1,3} loses its width.
    EXPECT_EQ(Placeholders("{0} of {1,3} {0:N0}"), (std::set<std::string>{"0", "1"}));
}

}  // namespace
}  // namespace vorlin::testing
