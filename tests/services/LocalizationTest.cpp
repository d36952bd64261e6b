/*
 * Checks the localization manager against a small XML table held in the test, and checks the
 * choice of language against the shipped tables. The first fixture wakes a manager with a fixed
 * device locale and then swaps its entries for the built-in table, so its tests start from the
 * same known values. The language tests build their own managers, because the language is picked
 * when a manager wakes and the debug switch has to be set before that. Several tests share entries
 * of the built-in table, so an edit there can change expected text elsewhere.
 */
#include <chrono>
// Lookups, references, formats, plurals and times of the localization table.
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/services/StaticLocalization.h"
#include "tests/services/ServicesFixture.h"

namespace vorlin::testing {
namespace {

// U+00A0 in UTF-8, two bytes. It is spelled out because it looks just like a normal space in an
// expected string.
constexpr const char* kNbsp = "\xC2\xA0";

// In a raw string \n stays a backslash and an n, and &amp;nbsp; reads as the text &nbsp; once the
// XML is decoded, so the manager itself has to turn both into characters. "Twice" and "twice"
// differ only in case on purpose, and "Key" has no plural entry on purpose.
const char* kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<resources>
  <string name="GameName">Vorlin</string>
  <string name="DayX">Day {0}</string>
  <string name="LevelX">Level {0}</string>
  <string name="Welcome">Welcome to $GameName!</string>
  <string name="Reached">You reached $LevelX{5}, well done</string>
  <string name="Pair">{0} and {1}</string>
  <string name="Both">$Pair{cats;dogs}</string>
  <string name="Loop">again $Loop</string>
  <string name="Question">Vraiment ?</string>
  <string name="Marks">Attention ! Note : oui&amp;nbsp;non</string>
  <string name="Lines">one\ntwo</string>
  <string name="Yes">Oui</string>
  <string name="Quit">Quitter {0} ?</string>
  <string name="Coin">coin</string>
  <string name="Coin_plural">coins</string>
  <string name="Key">key</string>
  <string name="Padded">[{0,5}] [{0,-5}] {{0}} {1}</string>
  <string name="Twice">first</string>
  <string name="twice">second</string>
  <string name="Rich">a <b>bold</b> word</string>
  <string name="short_time_day">{0}d</string>
  <string name="short_time_hour">{0}h</string>
  <string name="short_time_min">{0}m</string>
  <string name="short_time_sec">{0}s</string>
  <string name="long_time_day">{0} day</string>
  <string name="long_time_days">{0} days</string>
  <string name="long_time_hour">{0} hour</string>
  <string name="long_time_hours">{0} hours</string>
  <string name="long_time_min">{0} minute</string>
  <string name="long_time_mins">{0} minutes</string>
  <string name="long_time_sec">{0} second</string>
  <string name="long_time_secs">{0} seconds</string>
  <string name="time_dh">{0} {1}</string>
  <string name="time_hm">{0} {1}</string>
  <string name="time_ms">{0} {1}</string>
</resources>)";

class LocalizationTest : public ServicesFixture {
protected:
    // The object is inactive while the component is added, so DeviceLocale can be replaced before
    // the manager wakes and reads it; otherwise the machine's own locale would decide. The clear
    // comes after activation, because waking loads the shipped tables and their entries would
    // answer for keys missing from kTable.
    void SetUp() override {
        ServicesFixture::SetUp();
        GameObject* o = scene().CreateGameObject("Localization");
        o->SetActive(false);
        loc = o->AddComponent<LocalizationManager>();
        loc->DeviceLocale = [] { return std::optional<std::string>("en_US"); };
        o->SetActive(true);
        loc->_localizer.clear();
        ASSERT_TRUE(loc->LoadLocalizationFile(kTable, "test table"));
    }
    // Belongs to its object in the scene, so it must not be used once the scene has been emptied.
    LocalizationManager* loc = nullptr;
};

TEST_F(LocalizationTest, KeysIgnoreCaseAndFallBackToThemselves) {
    // GetVal gives the stored value with its placeholders unfilled.
    for (const char* key : {"DayX", "dayx", "DAYX", "dAyX"}) EXPECT_EQ(loc->GetVal(key), "Day {0}") << key;
    // A missing key comes back with its spelling unchanged, so a gap in a table shows on screen as
    // the key and not as a blank.
    EXPECT_EQ(loc->Localize("NoSuchKey"), "NoSuchKey");
    EXPECT_EQ(loc->GetVal(""), "");
    EXPECT_EQ(loc->Localize(""), "");
    EXPECT_EQ(LocalizationManager::Instance, loc);
}

TEST_F(LocalizationTest, ReferencesExpandWithAndWithoutArguments) {
    EXPECT_EQ(loc->Localize("Welcome"), "Welcome to Vorlin!");
    // Braces after a reference carry its arguments: $LevelX{5} puts 5 into "Level {0}". Several
    // arguments are split at semicolons, as in $Pair{cats;dogs} below.
    EXPECT_EQ(loc->Localize("Reached"), "You reached Level 5, well done");
    EXPECT_EQ(loc->Localize("Both"), "cats and dogs");
    // A value that names itself stops expanding instead of running away.
    const std::string loop = loc->Localize("Loop");
    // rfind with position 0 tests for a prefix. Each round of expansion adds another "again ", so
    // two of them show that it did expand, and the size limit shows that it stopped.
    EXPECT_EQ(loop.rfind("again again", 0), 0u);
    EXPECT_LT(loop.size(), 200u);
    // One that names itself many times over stays cheap too (12^8 expansions without a budget).
    ASSERT_TRUE(loc->LoadLocalizationFile(
        R"(<resources><string name="wide">$wide$wide$wide$wide$wide$wide$wide$wide$wide$wide$wide$wide</string></resources>)",
        "wide table"));
    // 12^8 is 429,981,696, so a limit on depth alone would not be enough. Both the time and the
    // length of the result are bounded here, on a clock that doesn't jump when the system time is
    // changed.
    const auto start = std::chrono::steady_clock::now();
    const std::string wide = loc->Localize("wide");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_LT(wide.size(), 20000u);
}

TEST_F(LocalizationTest, LaterEntriesOfAKeyWinAndMarkupKeepsItsText) {
    // Both spellings fold to one key, and the entry further down the file replaces the earlier
    // one.
    EXPECT_EQ(loc->Localize("TWICE"), "second");
    // Loading adds to the entries already there and overwrites equal keys. That is what lets a
    // partial language lie on top of English.
    ASSERT_TRUE(
        loc->LoadLocalizationFile(R"(<resources><string name="DAYX">Jour {0}</string></resources>)", "more"));
    EXPECT_EQ(loc->Localize("DayX"), "Jour {0}");
    EXPECT_EQ(loc->Localize("GameName"), "Vorlin");  // the earlier entries stay
    EXPECT_EQ(loc->Localize("Rich"), "a bold word");
}

TEST_F(LocalizationTest, SpacingBeforeMarksLineBreaksAndNoBreakSpaces) {
    // The plain space before the mark becomes a no-break space, so a line wrap can't leave the
    // mark alone on the next line.
    EXPECT_EQ(loc->Localize("Question"), std::string("Vraiment") + kNbsp + "?");
    EXPECT_EQ(loc->Localize("Marks"),
              std::string("Attention") + kNbsp + "! Note" + kNbsp + ": oui" + kNbsp + "non");
    EXPECT_EQ(loc->Localize("Lines"), "one\ntwo");
}

TEST_F(LocalizationTest, FormatsLocalizeTheirArguments) {
    EXPECT_EQ(loc->Format("DayX", 3), "Day 3");
    // String arguments are looked up as keys themselves: "GameName" becomes Vorlin. "maybe" on the
    // next line has no entry and so comes through as it is.
    EXPECT_EQ(loc->Format("Quit", "GameName"), std::string("Quitter Vorlin") + kNbsp + "?");
    EXPECT_EQ(loc->Format("Pair", "Yes", "maybe"), "Oui and maybe");
    // A positive width pads on the left and a negative one on the right, so "ab" in five columns
    // gets three spaces on either side in turn. Doubled braces give a literal {0}, and 7 fills
    // {1}.
    EXPECT_EQ(loc->Format("Padded", "ab", 7), "[   ab] [ab   ] {0} 7");
    // A placeholder without an argument stays as written; so do stray braces.
    EXPECT_EQ(loc->Format("Pair", "one"), "one and {1}");
    // {x} has no number and {0 is never closed, so neither counts as a placeholder and both are
    // copied.
    EXPECT_EQ(LocalizationManager::FormatComposite("{x} {0", {"a"}), "{x} {0");
    EXPECT_EQ(loc->Format("DayX", 2.5), "Day 2.5");
}

TEST_F(LocalizationTest, PluralsUseThePluralEntryOrAnS) {
    // Counts 0 and 1 take the plain entry. A larger count looks for the key with "_plural" added,
    // and without such an entry an "s" is put after the finished text, which is why "Welcome" ends
    // in "!s".
    EXPECT_EQ(loc->Localize("Coin", 0), "coin");
    EXPECT_EQ(loc->Localize("Coin", 1), "coin");
    EXPECT_EQ(loc->Localize("Coin", 2), "coins");
    EXPECT_EQ(loc->Localize("Key", 5), "keys");
    EXPECT_EQ(loc->Localize("Welcome", 2), "Welcome to Vorlin!s");
}

TEST_F(LocalizationTest, TimesPickTheirPatternAndUnits) {
    using std::chrono::duration;
    struct Case {
        double seconds;
        bool shortTime, lowPrecision;
        const char* expected;
    };
    // At most two neighbouring units are shown, and a second unit of zero is dropped. 3600 * 5 +
    // 120 + 9 is 5 h 2 min 9 s and gives "5h 2m"; 86400 + 59 has no whole hour, so it gives "1
    // day" and the 59 seconds vanish. Low precision keeps the larger unit alone, and zero takes
    // the singular name.
    const Case cases[] = {
        {0, true, false, "0s"},
        {0, false, false, "0 second"},
        {45, false, false, "45 seconds"},
        {61, false, false, "1 minute 1 second"},
        {61, false, true, "1 minute"},
        {125, true, false, "2m 5s"},
        {120, true, false, "2m"},
        {3600 * 5 + 120 + 9, true, false, "5h 2m"},
        {3600 * 5 + 30, false, false, "5 hours"},
        {86400 * 2 + 3600 * 3, true, false, "2d 3h"},
        {86400 * 2 + 3600 * 3, false, false, "2 days 3 hours"},
        {86400 + 59, false, false, "1 day"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loc->LocalizeTime(duration<double>(c.seconds), c.shortTime, c.lowPrecision), c.expected)
            << c.seconds << " s";
}

TEST_F(LocalizationTest, CapitalisationHelpers) {
    // A letter is raised after a space, a hyphen, an opening parenthesis or a dot. The word after
    // a $ keeps its case, as $cash shows below.
    EXPECT_EQ(LocalizationManager::AutoCaps("hello world-wide (test) x.y"), "Hello World-Wide (Test) X.Y");
    EXPECT_EQ(LocalizationManager::AutoCaps("élan über $cash"), "Élan Über $cash");
    EXPECT_EQ(LocalizationManager::AutoCaps("привет мир"), "Привет Мир");
    EXPECT_EQ(LocalizationManager::AutoCaps(""), "");
    // The literal is split because a and b are hex digits and would otherwise be read as part of
    // the \xFF escape. FF can't occur in valid UTF-8.
    EXPECT_EQ(LocalizationManager::AutoCaps("\xFF"
                                            "ab"),
              "\xFF"
              "ab");  // broken text passes through
    EXPECT_EQ(LocalizationManager::capitalize("word"), "Word");
    EXPECT_EQ(LocalizationManager::capitalize("w"), "w");
    EXPECT_EQ(LocalizationManager::capitalize("9 lives"), "9 lives");
    // The first letter takes two bytes here, so changing the case of the first byte alone would
    // not do.
    EXPECT_EQ(LocalizationManager::capitalize("économie"), "Économie");
}

TEST_F(LocalizationTest, AMalformedTableIsReportedAndLeavesTheKeys) {
    // Empties the table first, so that the "Yes" from SetUp can't answer the lookup after the
    // failed load.
    loc->_localizer.clear();
    EXPECT_FALSE(
        loc->LoadLocalizationFile("<resources><string name=\"Yes\">Oui</resources>", "loc_broken.xml"));
    EXPECT_TRUE(Logged("loc_broken.xml"));
    EXPECT_EQ(loc->Localize("Yes"), "Yes");

    // The same through a language's file.
    const auto assets = dir / "assets";
    std::filesystem::create_directories(assets / "Loc");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(assets / "Loc" / "loc_english.xml") << "<resources><string name=\"Yes\">Yes!";
    // The assets path is shared by the whole process, so it is put back right after the load; left
    // as it is, later tests would look in this folder.
    const std::string saved = AssetsPath();
    SetAssetsPath(assets.string());
    // Drops the report of the first failure, so the check below can only be met by the second one.
    logs.clear();
    EXPECT_FALSE(loc->LoadLocalizationFile(SystemLanguage::English));
    SetAssetsPath(saved);
    EXPECT_TRUE(Logged("loc_english.xml"));
    EXPECT_EQ(loc->Localize("Yes"), "Yes");
    // The language still counts as current although its table could not be read.
    EXPECT_EQ(loc->CurrentLanguage(), SystemLanguage::English);
}

TEST_F(LocalizationTest, ShortcutsWorkWithoutAManager) {
    // Destroys the manager as well, so loc dangles from here on and the test goes through the
    // static functions. Without a manager the key itself serves as the format: "Level {0}" with 4
    // gives "Level 4".
    scene().DestroyAllNow(false);
    EXPECT_EQ(LocalizationManager::Instance, nullptr);
    EXPECT_EQ(LocalizationManager::Text("DayX"), "DayX");
    EXPECT_EQ(LocalizationManager::TextFormat("Level {0}", 4), "Level 4");
}

TEST_F(LocalizationTest, TextsShowTheirKeyOrTheFormattedEntry) {
    GameObject* label = scene().CreateGameObject("Label");
    Text* text = label->AddComponent<Text>();
    auto* fixed = label->AddComponent<StaticLocalization>();
    fixed->Key = "WELCOME";
    EXPECT_EQ(text->text(), "");
    // Adding the component and setting Key leave the text empty; the first frame starts the
    // component, and that fills it in.
    Frame();  // it sets its text when it starts
    EXPECT_EQ(text->text(), "Welcome to Vorlin!");
    SetLocText(*text, "DayX", 12);
    EXPECT_EQ(text->text(), "Day 12");
    SetLocText(*text, "Yes");
    EXPECT_EQ(text->text(), "Oui");
    // SetLocText changed what the label shows but not the component's Key, so Refresh brings the
    // welcome text back.
    fixed->Refresh();
    EXPECT_EQ(text->text(), "Welcome to Vorlin!");
}

// Creates no manager in SetUp, because these tests must set the locale and the debug switch before
// one wakes.
class LanguageChoiceTest : public ServicesFixture {};

TEST_F(LanguageChoiceTest, DeviceLanguageDebugSwitchAndDefault) {
    struct Case {
        std::optional<std::string> locale;
        const char* debugLoc;
        SystemLanguage device, startup;
    };
    // The device column comes from the locale alone, the startup column adds the debug switch.
    // "zh" without a region means Traditional, and the unsupported pl_PL becomes English. With no
    // locale the device language is English but the game starts in Simplified Chinese. "Default"
    // and unknown names in the switch leave the device language in force.
    const Case cases[] = {
        {"en_US", "", SystemLanguage::English, SystemLanguage::English},
        {"zh_CN", "", SystemLanguage::ChineseSimplified, SystemLanguage::ChineseSimplified},
        {"zh_TW", "", SystemLanguage::ChineseTraditional, SystemLanguage::ChineseTraditional},
        {"zh", "", SystemLanguage::ChineseTraditional, SystemLanguage::ChineseTraditional},
        {"fr_FR", "", SystemLanguage::French, SystemLanguage::French},
        {"pl_PL", "", SystemLanguage::English, SystemLanguage::English},
        {std::nullopt, "", SystemLanguage::English, SystemLanguage::ChineseSimplified},
        {"zh_CN", "English", SystemLanguage::ChineseSimplified, SystemLanguage::English},
        {"en_GB", "ChineseTraditional", SystemLanguage::English, SystemLanguage::ChineseTraditional},
        {"en_GB", "Default", SystemLanguage::English, SystemLanguage::English},
        {"en_GB", "Klingon", SystemLanguage::English, SystemLanguage::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale.value_or("(none)")) + " / " + c.debugLoc);
        // Settings outlast a row, so a row without a switch has to delete the key or it would
        // inherit the one set before it.
        if (*c.debugLoc)
            Settings::SetString("DebugLoc", c.debugLoc);
        else
            Settings::DeleteKey("DebugLoc");
        EXPECT_EQ(LocalizationManager::DeviceLangauge(c.locale), c.device);
        EXPECT_EQ(LocalizationManager::StartupLanguage(c.locale), c.startup);
    }
}

TEST_F(LanguageChoiceTest, TheManagerStartsInChineseAndTheDebugSwitchTurnsItToEnglish) {
    GameObject* o = scene().CreateGameObject("Localization");
    o->SetActive(false);
    auto* zh = o->AddComponent<LocalizationManager>();
    // Reports no locale at all, the case in which startup picks Simplified Chinese.
    zh->DeviceLocale = [] { return std::optional<std::string>(); };
    o->SetActive(true);
    EXPECT_EQ(zh->CurrentLanguage(), SystemLanguage::ChineseSimplified);
    EXPECT_EQ(zh->Localize("Yes"), "是");
    EXPECT_EQ(zh->Format("DoYouWantToExit", "GameName"), "确定要退出冰道骑手吗?");

    // Set before the second manager is created, since that is when the switch is read.
    Settings::SetString("DebugLoc", "English");
    auto* en = scene().CreateGameObject("Localization2")->AddComponent<LocalizationManager>();
    EXPECT_EQ(en->Localize("Yes"), "Yes");
    EXPECT_EQ(en->Format("LevelX", 7), "Level 7");

    // Clearing the switch.
    EXPECT_EQ(en->ReturnAndResetDebugLanguage(SystemLanguage(0)), SystemLanguage::English);
    EXPECT_FALSE(Settings::HasKey("DebugLoc"));
    EXPECT_TRUE(Logged("English"));
}

TEST_F(LanguageChoiceTest, APartialTableFallsBackToEnglishBeneathIt) {
    // The switch outranks the device locale, so DeviceLocale needs no replacement here.
    Settings::SetString("DebugLoc", "French");
    auto* fr = scene().CreateGameObject("Localization")->AddComponent<LocalizationManager>();
    EXPECT_EQ(fr->CurrentLanguage(), SystemLanguage::French);
    EXPECT_EQ(fr->Localize("Yes"), "Oui");
    EXPECT_EQ(fr->Format("DoYouWantToExit", "GameName"),
              std::string("Voulez-vous quitter Vorlin") + kNbsp + "?");
    // The French table has no entry for this key, so the English text loaded beneath it shows
    // through.
    EXPECT_EQ(fr->Localize("NotifDaily"), "Your daily reward is ready!");
    EXPECT_EQ(LocalizationManager::LocalizationFileName(SystemLanguage::ChineseTraditional),
              "Loc/loc_chinesetraditional");
}

}  // namespace
}  // namespace vorlin::testing
