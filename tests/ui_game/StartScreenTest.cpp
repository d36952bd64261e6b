// The start screen played as a person plays it: the menu's buttons, the upgrade buttons, the
// chain of one-off screens before the menu, the tap to play and the back key.
#include <fstream>

#include <nlohmann/json.hpp>
#include "engine/debug/CommandRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/publisher/KxManager.h"
#include "game/shop/ShopManager.h"

#include "game/core/StateDump.h"
#include "game/services/OnlineRewardManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/IncrementalButton.h"
#include "game/ui/OnlineRewardPanel.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UiText.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

class StartScreenTest : public ScreensFixture {
public:
    // Takes the text of the GameSave object alone and wraps it into a complete save file. The
    // temporary stream is closed at the end of the statement, so the file is complete before the
    // game loads it; the half second lets the menu finish sliding in.
    void StartWith(const std::string& gameSave) {
        std::ofstream(dir / "save.json") << R"({"GameSave": )" << gameSave << "}";
        StartGame();
        Seconds(0.5f);
    }
    StartMenu& menu() { return *refs().Menu; }
    GameObject& MenuButton(const std::string& id) {
        StartMenu::Entry* e = menu().Find(id);
        EXPECT_NE(e, nullptr) << id;
        return e->button->gameObject();
    }
    // An index without a button throws instead of reading past the end.
    IncrementalButton& Upgrade(int i) { return *refs().IncrementalButtons.at(size_t(i)); }
    // Gives the latest floating message, which can be read after it has appeared; empty if there
    // is no manager.
    std::string FloatText() { return KxManager::Instance ? KxManager::Instance->LastFloatText() : ""; }
};

// Checks the menu first in motion and then at rest, because the positions compared with the rider
// are only meaningful once the buttons have arrived.
TEST_F(StartScreenTest, TheMenuSlidesInWithItsButtonsAndTheTapToPlayLeavesTheRiderFree) {
    StartGame();
    // StartGame has run just three frames, 0.05 s, so the slide is still under way here. StartWith
    // would have waited until it was over.
    ASSERT_EQ(ui().StartScreenStep(), std::string("Menu"));
    GameObject& shop = MenuButton("shop");
    const float rest = menu().Find("shop")->restX;
    EXPECT_TRUE(Shown(&shop));
    // The margin of one unit keeps float rounding from passing as movement.
    EXPECT_GT(RectTransform::Of(shop).anchoredPosition().x, rest + 1.0f) << "it comes in from the right";
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(RectTransform::Of(shop).anchoredPosition().x, menu().Find("shop")->restX);
    EXPECT_TRUE(Shown(&MenuButton("codes")));
    EXPECT_TRUE(Shown(refs().IncrementalsRoot));
    ASSERT_EQ(refs().IncrementalButtons.size(), size_t(gc().IncrementalCount()));
    EXPECT_EQ(Upgrade(0).PriceText->text(), std::to_string(gc().GetIncrementalPrice(0)));
    EXPECT_TRUE(Shown(refs().TapToPlayText));

    // The rider, from its board to its head, is under neither the prompt nor its hand.
    ASSERT_NE(gc().playerReference, nullptr);
    // The rider's position is taken as its feet, and points 0, 1 and 2 units above it are
    // projected onto the screen, so the whole height is tested and not just one spot.
    const glm::vec3 feet = gc().playerReference->transform().Position();
    for (float up : {0.0f, 1.0f, 2.0f}) {
        const glm::vec2 p =
            RectTransformUtility::WorldToScreenPoint(Camera::main(), feet + glm::vec3(0, up, 0));
        for (GameObject* o : {refs().TapToPlayText, refs().TutoScreen, refs().IncrementalsRoot})
            EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(RectTransform::Of(*o), p))
                << o->name;
        for (const StartMenu::Entry& e : menu().Entries())
            EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(
                RectTransform::Of(e.button->gameObject()), p))
                << e.slot.id;
    }

    // A tap on the free screen starts the level.
    TapAt(glm::vec2(540, 960));
    // The tap went to 540, 960, the centre of the 1080 x 1920 screen from SetUp, and no button may
    // take it there.
    EXPECT_TRUE(gc().IsLevelPlaying);
}

// Follows the shop from the tap to the return of the menu. The order matters: the tap to play is
// tried right after the shop button, before the shop has finished opening.
TEST_F(StartScreenTest, TheShopButtonMakesRoomOpensTheShopAndTheBackKeyBringsTheMenuBack) {
    StartWith(R"({"LevelIdx": 3, "CurrencyAmount": 100000})");
    ASSERT_TRUE(menu().Find("shop")->mark->activeSelf()) << "a skin is affordable";
    Tap(MenuButton("shop"));
    // The flag is up as soon as the button is tapped, while the shop is only expected to be open
    // half a second later. It covers that gap, in which a tap would otherwise start the level.
    EXPECT_TRUE(ui().InMenu);
    // Tapping to play while the shop opens does nothing.
    TapAt(glm::vec2(540, 960));
    EXPECT_FALSE(gc().IsLevelPlaying);
    Seconds(0.5f);
    ASSERT_TRUE(ShopManager::Instance->IsOpened());
    EXPECT_EQ(ShopManager::Instance->CurrentPage(), 1) << "ramps first when a ramp skin is affordable";
    EXPECT_FALSE(menu().AnyShown());
    EXPECT_FALSE(Shown(refs().IncrementalsRoot));
    EXPECT_FALSE(Shown(refs().TapToPlayText));

    PressBack();
    // Leaving takes longer than opening: the menu, the upgrades and the prompt are checked after a
    // full second.
    Seconds(1.0f);
    EXPECT_FALSE(ShopManager::Instance->IsOpened());
    EXPECT_FALSE(ui().InMenu);
    EXPECT_TRUE(Shown(&MenuButton("shop")));
    EXPECT_TRUE(Shown(refs().IncrementalsRoot));
    EXPECT_TRUE(Shown(refs().TapToPlayText));
}

// Taps the first upgrade twice in each case and compares coins and level. With exactly 200 coins
// the purchase leaves 200 - 200 = 0 and level 1; with 199 nothing is paid and the level stays 0;
// at level 30 even 1000000 coins buy nothing.
TEST_F(StartScreenTest, AnUpgradeButtonShowsItsStateAndPaysOnce) {
    const int price = 200;  // incremental 0 at level 0 (assets/data/incrementals.json)
    struct Case {
        const char* name;
        int coins;
        bool videos;
        int level;  // the upgrade's level in the save
        // Affordable is false at the maximum level too, whatever the balance, and the video is
        // offered only when coins are short and a video is ready.
        bool affordable, videoShown;
        std::string floatText;  // after a tap
        int coinsAfter, levelAfter;
    } cases[] = {
        {"exactly the price (the second tap finds no coins left)", price, false, 0, true, false, "金币不足!",
         0, 1},
        {"too poor, no video", price - 1, false, 0, false, false, "金币不足!", price - 1, 0},
        {"too poor, a video", price - 1, true, 0, false, true, "金币不足!", price - 1, 0},
        {"at its maximum", 1000000, true, 30, false, false, "已升到满级!", 1000000, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Instance().Reset();
        Tweens::Reset();
        // The setting is the negative of the case's flag and must be in place before the game
        // starts and the button chooses its look.
        Settings::SetBool("Desktop.AdsNeverReady", !c.videos);
        // For the first case this gives {"LevelIdx": 2, "CurrencyAmount": 200,
        // "IncrementalLevels": [0, 0]}; the first entry of the list is the upgrade under test.
        StartWith(R"({"LevelIdx": 2, "CurrencyAmount": )" + std::to_string(c.coins) +
                  R"(, "IncrementalLevels": [)" + std::to_string(c.level) + ", 0]}");
        IncrementalButton& b = Upgrade(0);
        EXPECT_EQ(b.active, c.affordable);
        EXPECT_EQ(Shown(b.FingerObj), c.affordable);
        EXPECT_EQ(Shown(b.AdButton_), c.videoShown);
        // The maximum is level 30, where the price with its coin gives way to a word.
        EXPECT_EQ(Shown(b.CoinImage), c.level < 30);
        if (c.level >= 30) {
            EXPECT_EQ(b.PriceText->text(), "满级");
        }
        // Read before the taps, so it shows the level from the save and not the one bought below.
        EXPECT_EQ(b.NameText->text(), "冰量+" + std::to_string(c.level));
        Tap(b.gameObject());
        Tap(b.gameObject());  // a second press within the spam guard
        Seconds(1.0f);
        EXPECT_EQ(FloatText(), c.floatText);
        EXPECT_EQ(save().CurrencyAmount, c.coinsAfter);
        EXPECT_EQ(gc().StoredIncrementalLevel(0), c.levelAfter);
        if (c.videoShown) {
            // The two taps above left the level at 0 although a video was ready, so the video is
            // reached only through its own button. The upgrade then goes from 0 to 1 and the 199
            // coins stay.
            Tap(b.AdButton_->gameObject());
            Seconds(1.0f);  // the video plays to its end
            EXPECT_EQ(gc().StoredIncrementalLevel(0), 1) << "the video upgrades for free";
            EXPECT_EQ(save().CurrencyAmount, c.coinsAfter);
        }
    }
}

// The second upgrade is saved at level 1, for which both languages must show 10%.
TEST_F(StartScreenTest, TheOfflineUpgradeNamesItsBonusInEachLanguage) {
    struct Case {
        const char* language;
        const char* text;
    };
    // Chinese comes first and relies on the language the game starts in; only the other case
    // changes it.
    for (const Case& c : {Case{"ChineseSimplified", "离线收益x10%\n在线收益x10%"},
                          Case{"English", "Offline x10%\nOnline x10%"}}) {
        SCOPED_TRACE(c.language);
        Application::Instance().Reset();
        Tweens::Reset();
        StartWith(R"({"LevelIdx": 2, "IncrementalLevels": [0, 1]})");
        // Converted to std::string because comparing two char pointers would compare addresses and
        // not text.
        if (std::string(c.language) != "ChineseSimplified") {
            ASSERT_TRUE(CommandRegistry::Instance().Execute(std::string("ChangeLanguage ") + c.language));
            // The label has to follow the change in the running game, without a restart.
            Seconds(0.5f);
        }
        EXPECT_EQ(Upgrade(1).NameText->text(), c.text);
    }
}

// Level 10 is the first of the second world. Its screen is expected only when the player comes
// from a normal level and the save has not recorded level 10 yet; each of the other cases breaks
// one of these conditions.
TEST_F(StartScreenTest, ReachingANewWorldShowsItsScreenOnceBeforeTheMenu) {
    struct Case {
        const char* name;
        int level, lastUnlocked;
        bool fromGameplay, bonus;
        bool shown;
    } cases[] = {
        {"first level of world 2", 10, 0, true, false, true},
        {"already shown", 10, 10, true, false, false},
        {"at app start", 10, 0, false, false, false},
        {"back from a bonus level", 10, 0, true, true, false},
        {"inside a world", 11, 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application::Instance().Reset();
        Tweens::Reset();
        StartWith(R"({"LevelIdx": )" + std::to_string(c.level) + R"(, "LastLevelWorldUnlocked": )" +
                  std::to_string(c.lastUnlocked) + "}");
        // The flag is cleared again before the start screen is asked for, so the game has to
        // remember from the start of the level that a bonus level was played.
        if (c.bonus) {
            gc().IsBonusLevel = true;
            ui().OnStartScreenClicked(false);
            gc().IsBonusLevel = false;
        }
        ui().ShowScreen(ScreenType::StartScreen, false, c.fromGameplay);
        Frame();
        EXPECT_EQ(Shown(refs().NewWorldScreen), c.shown);
        if (!c.shown) {
            EXPECT_EQ(ui().StartScreenStep(), std::string("Menu"));
            continue;
        }
        EXPECT_FALSE(menu().AnyShown());
        // The level is recorded as soon as the screen shows, before the tap that closes it.
        EXPECT_EQ(save().LastLevelWorldUnlocked, c.level);
        Tap(*refs().NewWorldScreen);
        Seconds(0.6f);
        EXPECT_FALSE(Shown(refs().NewWorldScreen));
        EXPECT_EQ(ui().StartScreenStep(), std::string("Menu"));
        EXPECT_TRUE(menu().AnyShown());
        // Asked for again, it is not shown twice; the back key leaves it the same way.
        ui().ShowScreen(ScreenType::StartScreen, false, true);
        Frame();
        EXPECT_FALSE(Shown(refs().NewWorldScreen));
        // Wiping the record makes the world new again, so the way out by the back key can be tried
        // in the same game.
        save().LastLevelWorldUnlocked = 0;
        ui().ShowScreen(ScreenType::StartScreen, false, true);
        Frame();
        ASSERT_TRUE(Shown(refs().NewWorldScreen));
        PressBack();
        Seconds(0.6f);
        EXPECT_FALSE(Shown(refs().NewWorldScreen));
        EXPECT_TRUE(menu().AnyShown());
    }
}

// Replaces the hooks of the start screen, so the test decides what is claimable and counts the
// displays without opening the real popups. The lambdas hold references to the locals, so changing
// a flag takes effect at the next request.
TEST_F(StartScreenTest, TheDailyPopupsInterruptTheChainOnlyWhenDue) {
    StartWith(R"({"LevelIdx": 5})");
    int missionsShown = 0, rewardsShown = 0;
    bool missionReward = false, rewardClaimable = false;
    StartScreenHooks& h = ui().startHooks;
    h.DailyMissionsHasReward = [&] { return missionReward; };
    h.DailyRewardsHasReward = [&] { return rewardClaimable; };
    h.ShowDailyMissions = [&] { ++missionsShown; };
    h.ShowDailyRewards = [&] { ++rewardsShown; };
    // Asks for the start screen again and returns the step at which the chain stopped; "Menu"
    // means that nothing interrupted it.
    auto chain = [&](bool fromGameplay) {
        ui().ShowScreen(ScreenType::StartScreen, false, fromGameplay);
        Frame();
        return std::string(ui().StartScreenStep());
    };
    // The baseline: nothing is claimable, so even a return from a level goes straight to the menu.
    EXPECT_EQ(chain(true), "Menu");

    // A claimable mission after a level, then not again within the cool-down.
    missionReward = true;
    EXPECT_EQ(chain(false), "Menu") << "only after a level";
    // A last display 31 s ago lets the popup through, and 10 s ago, as set below, holds it back,
    // so the cool-down ends somewhere between the two.
    ui().LastDailyMissionPopupSeen = DateTime::Now().AddSeconds(-31);
    EXPECT_EQ(chain(true), "DailyMissions");
    EXPECT_EQ(missionsShown, 1);
    ui().LastDailyMissionPopupSeen = DateTime::Now().AddSeconds(-10);
    EXPECT_EQ(chain(true), "Menu");
    // Switched off so that a due mission cannot stop the chain before the daily reward is reached.
    missionReward = false;

    // The first display of a day shows a claimable reward even at app start, once (only the
    // days of the month are compared, so on the first of a month yesterday does not count).
    rewardClaimable = true;
    // On the 15th this stores the 14th, which counts as an earlier day. On the 1st it stores a 28
    // to 31, which does not, and the expectations below allow for that.
    save().FirstTimeDailyRewardsShownToday = DateTime::Now().AddDays(-1);
    const bool firstOfMonth = DateTime::Now().Day() == 1;
    EXPECT_EQ(chain(false), firstOfMonth ? "Menu" : "DailyRewards");
    EXPECT_EQ(rewardsShown, firstOfMonth ? 0 : 1);
    // The request before this one was the day's first display, so at app start the reward is not
    // shown again although it can still be claimed.
    EXPECT_EQ(chain(false), "Menu");
    EXPECT_EQ(chain(true), "DailyRewards") << "after a level it is due whenever claimable";
    // Two displays in all, or one on the first of a month, when the app-start display did not
    // happen.
    EXPECT_EQ(rewardsShown, firstOfMonth ? 1 : 2);
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

// Taps the button with an empty pot, with a filled one and with the pot just emptied. Only the
// second tap pays, and the menu stays in place throughout, unlike with the shop button.
TEST_F(StartScreenTest, TheOnlineRewardButtonCollectsThePotInPlace) {
    StartWith(R"({"LevelIdx": 2})");
    GameObject& button = MenuButton("onlineReward");
    auto* panel = button.GetComponent<KxStartSceen>();
    ASSERT_NE(panel, nullptr);
    Tap(button);
    EXPECT_EQ(FloatText(), UiText::Get("NoOnlineReward")) << "an empty pot";
    EXPECT_TRUE(menu().AnyShown()) << "the button acts in place";
    // Waits by the game clock and not by frames, so a slowed time scale cannot cut the wait short.
    // The extra 0.1 s puts it safely past 30 s, when the pot holds 10.
    GameSeconds(30.1);
    EXPECT_EQ(panel->moneyTxt->text(), "+10");
    EXPECT_TRUE(menu().Find("onlineReward")->mark->activeSelf());
    Tap(button);
    Tap(button);  // the pot is already empty: nothing more
    Seconds(1.0f);
    // The save began without coins, so 10 means that the pot was paid exactly once; a second
    // payment would give 20.
    EXPECT_EQ(save().CurrencyAmount, 10);
    EXPECT_EQ(OnlineRewardManager::Instance->OnlineMoney(), 0);
    EXPECT_EQ(panel->moneyTxt->text(), "+0");
    // Collecting must not leave the menu flag up, since with it a tap on the free screen would not
    // start the level.
    EXPECT_FALSE(ui().InMenu);
    EXPECT_TRUE(Shown(&MenuButton("shop")));

    // The state dump shows the start screen, the pot and the clock.
    const auto dump = nlohmann::json::parse(StateDump::Json(), nullptr, false);
    EXPECT_EQ(dump["startScreen"]["step"], "Menu");
    EXPECT_EQ(dump["startScreen"]["buttons"]["shop"]["shown"], true);
    EXPECT_EQ(dump["startScreen"]["incrementals"].size(), size_t(gc().IncrementalCount()));
    EXPECT_EQ(dump["onlineReward"]["pot"], 0);
    EXPECT_EQ(dump["internetTime"]["synchronised"], false) << "tests have no network";
}

}  // namespace
}  // namespace vorlin::testing
