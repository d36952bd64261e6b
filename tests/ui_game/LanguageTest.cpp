// What the player reads comes from the table of the chosen language: walked through the screens,
// popups and messages of a session, an English game shows no Chinese character and a Chinese game
// no English word, and no label has letters its font lacks.
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "engine/debug/CommandRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/CollectButton.h"
#include "game/ui/RewardPopups.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

// Code points of the CJK ideographs, punctuation and full-width forms, decoded from UTF-8.
bool HasChinese(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        for (int k = 1; k < len && i + size_t(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        if ((cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
            (cp >= 0xFF00 && cp <= 0xFFEF))
            return true;
        i += size_t(len);
    }
    return false;
}

bool HasEnglishWord(const std::string& s) {
    static const std::regex word("[A-Za-z]{2,}");
    return std::regex_search(s, word);
}

struct Seen {
    std::string where, text;
};

class LanguageTest : public ScreensFixture {
protected:
    // Every label of the interface, shown or waiting to be shown.
    void Collect(const std::string& step) {
        for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
            std::vector<Text*> texts;
            canvas->gameObject().GetComponentsInChildren<Text>(texts, true);
            for (Text* t : texts) {
                if (t->text().empty()) continue;
                seen.push_back({step + " / " + t->gameObject().name, t->text()});
                if (!FontHasEveryLetter(*t)) boxed.push_back(seen.back());
            }
        }
    }

    // A session: start screen, a level, a failure with a watched revive, a won level with the
    // video collect, offline earnings, a message and the quit dialog.
    void PlayASession(const std::string& language) {
        // The game starts in Chinese; another language is chosen from the console, as a tester
        // would, so texts that outlive the game scene must follow it too.
        StartGame();
        if (language != "ChineseSimplified") {
            ASSERT_TRUE(CommandRegistry::Instance().Execute("ChangeLanguage " + language));
            Frame(3);
        }
        ASSERT_EQ(LanguageName(LocalizationManager::Instance->CurrentLanguage()), language);
        const int sub =
            KxManager::Instance->OnFloatText.Subscribe(*KxManager::Instance, [this](const std::string& t) {
                seen.push_back({"float text", t});
            });
        Collect("start screen");

        ui().OnStartScreenClicked(false);
        Frame();
        Collect("level");
        gc().LevelFailed();
        Frame();
        Collect("revive offer");
        Tap(refs().ReviveButton->gameObject());
        Collect("revive video");
        for (int i = 0; i < 60 * 5 && !gc().IsLevelPlaying; ++i) {
            Frame();
            if (i % 20 == 0) Collect("revive countdown");
        }
        ASSERT_TRUE(gc().IsLevelPlaying);

        save().LevelIdx = 3;
        gc().LevelComplete(260.0f);
        Seconds(5.0f);
        ASSERT_TRUE(Shown(refs().Collect));
        Collect("end screen");

        ASSERT_NE(OfflineEarningPopUp::Instance, nullptr);
        OfflineEarningPopUp::Instance->Show(1500);
        Frame();
        Collect("offline earnings");
        OfflineEarningPopUp::Instance->Collect(false);

        Settings::SetBool("Desktop.AdsNeverReady", true);
        AdsManager::Instance->ShowRewarded("buff_kvrn", [](bool) {});
        Frame();
        PressBack();
        Collect("quit dialog");
        PressBack();
        KxManager::Instance->OnFloatText.Unsubscribe(sub);
    }

    // A letter the label's font lacks is drawn as a box.
    static bool FontHasEveryLetter(const Text& t) {
        const std::shared_ptr<Font> font = t.font() ? t.font() : Font::Default();
        std::u32string letters;
        DecodeUtf8(t.text(), letters);
        for (char32_t c : letters)
            if (c > U' ' && !font->HasGlyph(c)) return false;
        return true;
    }

    void ExpectNone(const std::function<bool(const std::string&)>& foreign) {
        EXPECT_GT(seen.size(), 60u);
        for (const Seen& s : boxed)
            ADD_FAILURE() << s.where << ": \"" << s.text << "\" has letters its font lacks";
        bool floatText = false;
        for (const Seen& s : seen) {
            EXPECT_FALSE(foreign(s.text)) << s.where << ": \"" << s.text << "\"";
            floatText |= s.where == "float text";
        }
        EXPECT_TRUE(floatText) << "the message of a missing video is among them";
    }

    std::vector<Seen> seen;
    std::vector<Seen> boxed;
};

TEST_F(LanguageTest, AnEnglishSessionShowsNoChinese) {
    PlayASession("English");
    ExpectNone(HasChinese);
}

TEST_F(LanguageTest, AChineseSessionShowsNoEnglishWord) {
    PlayASession("ChineseSimplified");
    ExpectNone(HasEnglishWord);
}

TEST_F(LanguageTest, EveryLanguageHasTheLettersOfItsTexts) {
    for (int i = 0; i < int(SupportedLanguage::Default); ++i) {
        const std::string language(LanguageName(SupportedLanguage(i)));
        SCOPED_TRACE(language);
        seen.clear();
        boxed.clear();
        PlayASession(language);
        for (const Seen& s : boxed)
            ADD_FAILURE() << s.where << ": \"" << s.text << "\" has letters its font lacks";
        if (::testing::Test::HasFatalFailure()) return;
        TearDown();
        SetUp();
    }
}

TEST_F(LanguageTest, EnglishCollectButtonsSayCollect) {
    // A text equal to its key ("Collect") is a translation like any other, not a missing entry.
    Settings::SetString("DebugLoc", "English");
    StartGame();
    ASSERT_NE(OfflineEarningPopUp::Instance, nullptr);
    Settings::SetBool("Desktop.AdsNeverReady", true);  // no video: the plain button is offered
    OfflineEarningPopUp::Instance->Show(1500);
    Frame();
    ASSERT_TRUE(Shown(OfflineEarningPopUp::Instance->normalBtn));
    const Text* plain =
        OfflineEarningPopUp::Instance->normalBtn->gameObject().GetComponentInChildren<Text>(true);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->text(), "Collect");
    const Text* endScreen = refs().Collect->ClassicRoot->GetComponentInChildren<Text>(true);
    ASSERT_NE(endScreen, nullptr);
    EXPECT_EQ(endScreen->text(), "Collect");
}

}  // namespace
}  // namespace vorlin::testing
