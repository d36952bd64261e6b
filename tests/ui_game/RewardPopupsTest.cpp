// The offline-earning and bonus-level popups, played through taps, videos and the back key.
#include <fstream>
#include <map>

#include "engine/core/DateTime.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "game/services/TrackingManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/RewardPopups.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

using RewardPopupsTest = ScreensFixture;

// Runs the same button through two passes, left alone and tapped, and compares the boolean
// dimensions of its conversion events. The untapped pass must still give Proposed = true, so an
// offer that nobody takes is counted too.
TEST_F(RewardPopupsTest, AVideoButtonReportsThatItWasOfferedAndWhetherItWasClicked) {
    Settings::SetBool("Desktop.AdsNeverReady", false);
    StartGame();
    Seconds(0.5f);
    // Merges the boolean dimensions of the matching events into one map. A later event overwrites
    // the same key of an earlier one, dimensions of other types are skipped, and a flag that was
    // never sent has no entry, so the at() calls below throw instead of reading it as false.
    auto conversion = [] {
        std::map<std::string, bool> flags;
        for (const TrackedEvent& e : TrackingManager::Recent())
            if (e.eventName == "RVConv_TestVideo")
                for (const auto& [key, value] : e.dimensions)
                    if (const bool* b = std::get_if<bool>(&value)) flags[key] = *b;
        return flags;
    };
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click);
        // Events of the first pass would otherwise be merged into the flags of the second.
        TrackingManager::ClearRecent();
        Scene& scene = Application::Instance().scene();
        GameObject* o = scene.CreateGameObject("VideoButton", &refs().UIRectTransform->transform());
        // The component is added and initialised while its object is inactive, so its first
        // activation already finds the "TestVideo" name set.
        o->SetActive(false);
        auto* button = o->AddComponent<AdButton>();
        button->Init("x", "TestVideo");
        o->SetActive(true);
        if (click) {
            button->OnClick();
            // One second is 60 frames, twice the half-second video configured in SetUp, so the
            // video has ended before the button is hidden.
            Seconds(1.0f);
        }
        // The flags are read only after the button is hidden, so whatever it reports on going away
        // is included.
        o->SetActive(false);
        const auto flags = conversion();
        EXPECT_EQ(flags.at("Proposed"), true);
        EXPECT_EQ(flags.at("Clicked"), click);
        if (!click) {
            EXPECT_FALSE(flags.at("Watched"));
        }
    }
}

// A tapped video button that goes while its video plays, alone or with the whole game (the
// desktop platform outlives both), hears nothing of the answer, and the next game's videos work.
TEST_F(RewardPopupsTest, AVideoAnsweredAfterItsButtonOrGameIsGoneReachesNoOne) {
    Settings::SetBool("Desktop.AdsNeverReady", false);
    for (const bool wholeGame : {false, true}) {
        SCOPED_TRACE(wholeGame ? "the game reset" : "the button destroyed");
        StartGame();
        Seconds(0.5f);
        Scene& scene = Application::Instance().scene();
        GameObject* o = scene.CreateGameObject("VideoButton", &refs().UIRectTransform->transform());
        auto* button = o->AddComponent<AdButton>();
        button->Init("x", "TestVideo");
        int rewarded = 0;
        // The handler writes to a local of this pass, and every pass resets the application before
        // that local goes out of scope.
        button->OnButtonClicked.Subscribe([&rewarded] { ++rewarded; });
        Frame();
        button->OnClick();
        Frame();
        // Without a video really playing, the zero count further down would prove nothing.
        ASSERT_TRUE(Desk().CurrentOverlay().has_value()) << "the video plays";
        scene.Destroy(o);
        // The new game is already running when the old video ends, so the late answer meets live
        // managers and not just an empty application.
        if (wholeGame) {
            Application::Instance().Reset();
            Tweens::Reset();
            StartGame();
        }
        Frame();
        Desk().Update(100.0f);  // the video ends and the platform answers
        // Gives an answer that is passed on some frames later the time to arrive before the count
        // is expected to be zero.
        Seconds(1.0f);
        EXPECT_EQ(rewarded, 0);
        // Counts the calls instead of setting a flag, so an answer delivered twice shows as 2 and
        // fails.
        int answers = 0;
        AdsManager::Instance->ShowRewarded("buff_kvrn", [&answers](bool) { ++answers; });
        Frame();
        Desk().Update(100.0f);
        Seconds(1.0f);
        EXPECT_EQ(answers, 1) << "a new video is answered once";
        Application::Instance().Reset();
        Tweens::Reset();
    }
}

// Each case opens the same 250-coin offer and closes it another way. Both plain ways are tried
// twice in a row and must still pay 250, not 500; the video pays 3 x 250 = 750.
TEST_F(RewardPopupsTest, OfflineOfferPaysOnceWhateverClosesItAndTheVideoTriples) {
    struct Case {
        const char* name;
        bool videos;
        enum { TapTwice, BackTwice, Video } how;
        // The balance expected at the end, which equals the payout because the save written for
        // the case holds no coins.
        int paid;
    } cases[] = {
        {"plain collect tapped twice", false, Case::TapTwice, 250},
        {"back key twice", false, Case::BackTwice, 250},
        {"video", true, Case::Video, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Instance().Reset();
        Tweens::Reset();
        // The clock offset is static and survives the reset, so the 5 set by the previous case has
        // to be cleared before the next game starts.
        DateTime::SetClockOffsetSeconds(0);
        Settings::SetBool("Desktop.AdsNeverReady", !c.videos);
        // The temporary stream is closed at the end of this statement, so the save is complete on
        // disk before StartGame loads it.
        std::ofstream(dir / "save.json") << R"({"GameSave": {"LevelIdx": 4, "IncrementalLevels": [0, 5]}})";
        StartGame();
        Seconds(0.5f);
        // A missing popup yields true and fails as well, so this checks both that the popup exists
        // and that it is closed before any absence.
        EXPECT_EQ(OfflineEarningPopUp::Instance ? OfflineEarningPopUp::Instance->Shown() : true, false);
        const DateTime before = save().LastOfflineGainGathered;
        ASSERT_TRUE(CommandRegistry::Instance().Execute("SetClockOffset 5"));
        Frame();
        OfflineEarningPopUp* p = OfflineEarningPopUp::Instance;
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->Shown());
        EXPECT_EQ(p->AmountText->text(), "250");
        EXPECT_EQ(Shown(p->MultiplyButton), c.videos);
        EXPECT_EQ(Shown(p->normalBtn), !c.videos);
        if (c.how == Case::TapTwice) {
            // A tap takes two frames, so the second one lands about 0.03 s after the first, while
            // the popup may still be closing.
            Tap(p->normalBtn->gameObject());
            Tap(p->normalBtn->gameObject());
        } else if (c.how == Case::BackTwice) {
            PressBack();
            PressBack();
        } else {
            Tap(p->MultiplyButton->gameObject());
            Seconds(1.0f);  // the video plays to its end
        }
        Seconds(2.0f);
        EXPECT_EQ(save().CurrencyAmount, c.paid);
        EXPECT_FALSE(p->Shown());
        EXPECT_GT(save().LastOfflineGainGathered, before);
        // The absence now counts from this collection: nothing more is offered.
        ASSERT_TRUE(CommandRegistry::Instance().Execute("SetClockOffset 5"));
        Frame();
        EXPECT_FALSE(p->Shown());
    }
    // The offset is global and TearDown does not touch it, so it is put back here for the tests
    // that follow.
    DateTime::SetClockOffsetSeconds(0);
}

// Plays level 5 to its end and answers the offer once with the video and once with the back key.
// LastBonusLevel goes from 0 to 6 in both passes, so a refusal uses up the offer just as accepting
// it does.
TEST_F(RewardPopupsTest, BonusOfferAfterALevelTurnsTheNextLevelIntoABonusLevelOrIsRefused) {
    for (const bool take : {true, false}) {
        SCOPED_TRACE(take ? "taken" : "refused with the back key");
        Application::Instance().Reset();
        Tweens::Reset();
        // The file written during the first pass would otherwise be loaded by the second.
        std::filesystem::remove(dir / "save.json");
        StartGame();
        save().LevelIdx = 5;
        save().LastBonusLevel = 0;
        ui().OnStartScreenClicked(false);
        ui().OnSuperPowerClose();
        gc().LevelComplete(37.0f);
        Seconds(5.0f);  // the end screen and its reveal
        ASSERT_TRUE(Shown(refs().NoThanksForRVMultiplyObject));
        Tap(refs().NoThanksForRVMultiplyObject->gameObject());
        Seconds(1.2f);
        // An ad may or may not be open at this point; one that is gets closed, so that it does not
        // cover the popup.
        if (Desk().CurrentOverlay()) Desk().SkipOrClose();
        Seconds(0.8f);
        BonusLevelPopup* popup = BonusLevelPopup::Instance;
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->Shown());
        EXPECT_FALSE(Shown(popup->NoThanksButton)) << "the refusal waits 2 s";
        // 2.1 s is 126 frames, six more than the two-second wait needs.
        Seconds(2.1f);
        EXPECT_TRUE(Shown(popup->NoThanksButton));
        if (take) {
            Tap(popup->UnlockButton->gameObject());
            Seconds(1.0f);  // the video plays to its end
        } else {
            PressBack();
            Frame();
        }
        EXPECT_FALSE(popup->Shown());
        // Only the accepted offer sets the flag; both answers end on the start screen.
        EXPECT_EQ(gc().IsBonusLevel, take);
        EXPECT_EQ(ui().CurrentScreen(), ScreenType::StartScreen);
        EXPECT_EQ(save().LastBonusLevel, 6);
    }
}

}  // namespace
}  // namespace vorlin::testing
