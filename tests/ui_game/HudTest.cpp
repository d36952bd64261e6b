// The screen controller's HUD: device classes and the header offset, the restart control, flying
// keys, the no-more-ice warning's timing, the level label and the counters.
#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/decor/MiniMap.h"
#include "game/ui/CustomButton.h"
#include "tests/ui_game/LayoutBoxes.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

using HudTest = ScreensFixture;

// Each case starts a fresh game at its own resolution and reads three results from the controller:
// the device class, the top edge offset and the scaler's match value. Only the 1080x2340 screen
// lowers the interface, by 90 units, and only the 4:3 tablet switches the match from 0 to 1.
TEST_F(HudTest, DeviceClassFollowsTheAspectAndTallPhonesLowerTheInterface) {
    struct Case {
        int width, height;
        DeviceType type;
        float topOffset;
        float match;
    };
    const Case cases[] = {
        {1080, 1920, DeviceType::iPhone, 0.0f, 0.0f},     // 16:9
        {1080, 2340, DeviceType::iPhoneX, -90.0f, 0.0f},  // 19.5:9
        {1536, 2048, DeviceType::iPad, 0.0f, 1.0f},       // 4:3
    };
    for (const Case& c : cases) {
        // The old game and its running tweens go first, then the size is set, so that StartGame
        // builds the interface with the new size already in place.
        Application::Instance().Reset();
        Tweens::Reset();
        Screen::SetSize(c.width, c.height);
        StartGame();
        EXPECT_EQ(ui().deviceType, c.type) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(RectTransform::Of(ui().gameObject()).offsetMax().y, c.topOffset)
            << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(ui().scaler->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
    }
}

// Shows as many HUD elements at once as a level can hold and compares their screen boxes pairwise,
// first during the run and then past the end line. The three sizes are 16:9, 19.5:9 and 4:3, so a
// layout that works on one shape alone fails here.
TEST_F(HudTest, NothingInTheLevelsHudOverlapsOnPhonesTallPhonesAndTablets) {
    for (const glm::ivec2 size : {glm::ivec2(540, 960), glm::ivec2(1080, 2340), glm::ivec2(1200, 1600)}) {
        SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
        Application::Instance().Reset();
        Tweens::Reset();
        Screen::SetSize(size.x, size.y);
        StartGame();
        save().LevelIdx = 10;
        gc().IsBonusLevel = true;  // the bonus coin counter shows too
        ui().OnStartScreenClicked(false);
        Frame();
        ui().RefreshKeyDisplay();  // as when a key is picked up
        // Both timers are switched on by hand, so the most crowded row is measured without either
        // item being picked up.
        for (GameObject* timer : {refs().snowItem, refs().magnetItem}) timer->SetActive(true);
        refs().TutoTextRoot->SetActive(true);  // the tutorial's words, in its levels
        Frame();

        // The minimap with its running man anywhere on its course.
        ASSERT_NE(MiniMap::Instance, nullptr);
        MiniMap& map = *MiniMap::Instance;
        std::vector<Box> minimap = Pieces(map.gameObject());
        // The marker is measured where it stands at the start and again after Refresh(1.0f), and
        // the two boxes are merged. A marker 20 pixels wide going from x 100 to x 300 gives a
        // course from 100 to 320, so positions between the two ends are covered without stepping
        // through them.
        Box course = BoxOf(map.RunningMan->gameObject());
        map.Refresh(1.0f);
        Frame();
        const Box end = BoxOf(map.RunningMan->gameObject());
        course.min = glm::min(course.min, end.min);
        course.max = glm::max(course.max, end.max);
        minimap.push_back(course);

        // The label's parent is measured instead of the label, so the pill's background counts as
        // well as the number.
        GameObject& levelPill = refs().LevelText->transform().Parent()->gameObject();
        ExpectApart({{"restart", Pieces(refs().PauseButton->gameObject())},
                     {"level", Pieces(levelPill)},
                     {"bonus coins", Pieces(*refs().CoinCounter)},
                     {"boost", Pieces(*refs().BoostBarRoot)},
                     {"minimap", minimap},
                     {"keys", Pieces(*refs().KeyRoot)},
                     {"snow", Pieces(*refs().snowItem)},
                     {"magnet", Pieces(*refs().magnetItem)},
                     {"tutorial", Pieces(*refs().TutoTextRoot)}},
                    size);

        // Past the end line the gauges and timers go and the final stroke's prompt shows.
        for (GameObject* o :
             {refs().BoostBarRoot, refs().snowItem, refs().magnetItem, refs().KeyRoot, refs().TutoTextRoot})
            o->SetActive(false);
        ui().SetFinalTxtImg(true);
        Frame();
        // The elements hidden above must stay out of this list, because ExpectApart fails on an
        // element with no visible piece. The prompt is measured by its words, since its rectangle
        // can be much wider than what is drawn.
        ExpectApart({{"level", Pieces(levelPill)},
                     {"bonus coins", Pieces(*refs().CoinCounter)},
                     {"minimap", minimap},
                     {"final prompt", {Words(*refs().FinalTxtImg->GetComponent<Text>())}}},
                    size);
    }
}

// Completes a level, spawns the face and looks at it twice, after one frame and 0.8 s later, to
// show that it does not vanish along with the game screen.
TEST_F(HudTest, TheReactionFaceShowsAsTheLevelEndsAboveTheScreens) {
    StartGame();
    ui().OnStartScreenClicked(false);
    Frame(2);
    gc().LevelComplete(20.0f);  // hides the game screen; the end screen follows
    ui().SpawnWowFace();
    Frame();
    const GameObject& face = refs().WowFace->gameObject();
    EXPECT_TRUE(Shown(&face));
    EXPECT_FALSE(Shown(refs().GameScreen));
    Seconds(0.8f);
    EXPECT_TRUE(Shown(&face));
    // Drawn after the end screen, so an end screen that comes early never covers it.
    const Transform& end = refs().EndScreen->transform();
    // Sibling indices can only be compared under one parent, so this must hold before the next
    // check means anything.
    ASSERT_EQ(face.transform().Parent(), end.Parent());
    EXPECT_GT(face.transform().SiblingIndex(), end.SiblingIndex());
}

// Counts attempts and ad calls after two taps in a row, then waits for the start screen and begins
// another level.
TEST_F(HudTest, TwoTapsOnRestartRestartTheLevelOnce) {
    StartGame();
    ui().OnStartScreenClicked(false);
    Frame();
    ASSERT_TRUE(gc().IsLevelPlaying);
    ASSERT_TRUE(Shown(refs().PauseButton));
    const int attempts = gc()._currentLevelAttempts;
    // The test does not wait between the taps, so the second one comes while the first restart is
    // still pending. The attempt is already counted at this point, before the 2.5 s wait below.
    Tap(refs().PauseButton->gameObject());
    Tap(refs().PauseButton->gameObject());
    EXPECT_EQ(gc()._currentLevelAttempts, attempts + 1);
    EXPECT_EQ(CountAdCalls("openAd", "level_win"), 1);
    // The delayed restart brings the start screen back, and a new level can restart again.
    Seconds(2.5f);
    EXPECT_EQ(ui().CurrentScreen(), ScreenType::StartScreen);
    ui().OnStartScreenClicked(false);
    Frame();
    EXPECT_FALSE(ui().restart);
}

TEST_F(HudTest, FlyingKeysAimAtTheNextSlotAndTheFourthAtTheThird) {
    StartGame();
    struct Case {
        int keysHeld;
        int slot;
        int keysAfter;
    };
    // With no key held the target is slot 0, with one it is slot 1. With three held the slot stops
    // at 2, the last one, and the count stays at 3. The cases share one game, so each key has to
    // land before the next case sets the amount.
    for (const Case& c : {Case{0, 0, 1}, Case{1, 1, 2}, Case{3, 2, 3}}) {
        save().KeyAmount = c.keysHeld;
        EXPECT_EQ(ui().FlyingKeyTargetSlot(), c.slot);
        ui().FlyKey(0.0f, 0.5f);
        Transform& space = refs().UIRectTransform->transform();
        // FlyKey returns nothing that is used here, so the key is looked up as the newest child of
        // the UI rectangle. The name check turns any other last child into null, which the
        // assertion below reports.
        GameObject* key = space.GetChild(space.ChildCount() - 1)->gameObject().name == "FlyingKey"
                              ? &space.GetChild(space.ChildCount() - 1)->gameObject()
                              : nullptr;
        ASSERT_NE(key, nullptr);
        // At 0.45 s the key is still in flight but nearly there, so its distance to the slot can
        // be measured. The further 0.2 s let it land and raise the count.
        Seconds(0.45f);
        // The slot sits elsewhere in the hierarchy, so its pivot is converted to the space the key
        // moves in. Without that the two positions could not be subtracted.
        const glm::vec2 target = RectTransformUtility::PivotInLocalSpace(
            refs().KeyImages[size_t(c.slot)]->rectTransform(), *refs().UIRectTransform);
        const glm::vec2 at = RectTransform::Of(*key).anchoredPosition();
        EXPECT_LT(glm::length(at - target), 40.0f) << "held " << c.keysHeld;
        Seconds(0.2f);
        EXPECT_EQ(save().KeyAmount, c.keysAfter);
        // Slots fill from the left: with two keys, slots 0 and 1 have the active colour and slot 2
        // the inactive one.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(refs().KeyImages[size_t(i)]->color,
                      i < c.keysAfter ? ui().ActiveKeyColor : ui().UnactiveKeyColor);
    }
}

// Counted from the first request alone the text would go at 2.5 s. The second request at 1.5 s
// moves that to 4.0 s, so the check at 3.8 s tells the two rules apart.
TEST_F(HudTest, NoMoreIceTextStaysUntilTwoAndAHalfSecondsAfterTheLastRequest) {
    StartGame();
    ui().OnStartScreenClicked(false);
    Frame();
    GameObject* text = refs().NoMoreIceText;
    ui().ShowNoMoreIceText();
    GameSeconds(0.5);
    ui().HideNoMoreIceText();  // finger lifted: too early, the text waits
    GameSeconds(1.0);
    EXPECT_TRUE(Shown(text));
    ui().ShowNoMoreIceText();  // asked again at 1.5 s
    ui().HideNoMoreIceText();
    GameSeconds(2.3);  // 3.8 s: 2.3 s after the last request
    EXPECT_TRUE(Shown(text));
    GameSeconds(0.25);  // past 4.0 s: the shrink starts, on real time
    Seconds(0.3f);
    EXPECT_FALSE(Shown(text));
    // The shrink must leave the scale at 1 once the text is hidden, or the next warning would
    // appear at the shrunken size.
    EXPECT_FLOAT_EQ(text->transform().LocalScale().x, 1.0f);
}

TEST_F(HudTest, LevelLabelAndBonusCounter) {
    StartGame();
    // The index counts from zero while the label counts from one, so 4 reads as "5".
    save().LevelIdx = 4;
    ui().OnStartScreenClicked(false);
    Frame();
    EXPECT_EQ(refs().LevelText->text(), "5");
    EXPECT_FALSE(Shown(refs().CoinCounter));
    EXPECT_FALSE(Shown(refs().CurrencyRoot));
    // The offer holds the game in pause while it is open, so it is closed before the restart.
    ui().OnSuperPowerClose();

    gc().RestartGame();
    Seconds(2.5f);
    // The flag is set before the start click, because that click fills in the label and decides on
    // the counter and the offer.
    gc().IsBonusLevel = true;
    Desk().ClearCalls();
    ui().OnStartScreenClicked(false);
    Frame();
    EXPECT_EQ(refs().LevelText->text(), "S");
    EXPECT_TRUE(Shown(refs().CoinCounter));
    EXPECT_EQ(refs().BonusCoinText->text(), "0");
    EXPECT_FALSE(Shown(refs().SuperPowerPopup)) << "no super-power offer in a bonus level";
}

TEST_F(HudTest, TheSuperPowerOfferPausesUntilClosedAndIsNotRepeatedAfterARevive) {
    StartGame();
    save().LevelIdx = 2;
    ui().OnStartScreenClicked(false);
    Frame();
    ASSERT_TRUE(Shown(refs().SuperPowerPopup));
    EXPECT_TRUE(gc().GameInPause);
    // The tap goes through the real close button while the game is paused, so it also shows that
    // the popup still takes input then.
    Tap(refs().SpCloseBtn->gameObject());
    EXPECT_FALSE(Shown(refs().SuperPowerPopup));
    EXPECT_FALSE(gc().GameInPause);
    gc().LevelFailed();
    Frame();
    // The same call with false opened the offer earlier in this test; the argument true is what
    // keeps it shut here.
    ui().OnStartScreenClicked(true);  // a revived run
    Frame();
    EXPECT_FALSE(Shown(refs().SuperPowerPopup));
}

TEST_F(HudTest, CollectedCoinsCountUpOnTheCounter) {
    StartGame();
    save().CurrencyAmount = 100;
    ui().RefreshCurrency(100);
    EXPECT_EQ(refs().CurrencyText->text(), "100");
    // Counts from 100 to 160 in 0.5 s. The check at 0.25 s asks only for a value strictly between
    // the ends, so it does not depend on the easing; at 0.6 s the number must be exact.
    ui().RefreshCurrencySmooth(100, 160, 0.5f);
    Seconds(0.25f);
    const int mid = std::stoi(refs().CurrencyText->text());
    EXPECT_GT(mid, 100);
    EXPECT_LT(mid, 160);
    Seconds(0.35f);
    EXPECT_EQ(refs().CurrencyText->text(), "160");

    // A rich player's count shrinks onto one line inside its pill; it used to break its digits.
    for (Text* counter : {refs().CurrencyText, refs().BonusCoinText}) {
        counter->SetText("100000000");
        const TextLayoutResult& layout = counter->Layout();
        EXPECT_EQ(layout.lines.size(), 1u) << counter->gameObject().name;
        EXPECT_TRUE(layout.fits) << counter->gameObject().name;
    }
}

}  // namespace
}  // namespace vorlin::testing

namespace vorlin::testing {
namespace {

TEST_F(HudTest, ComingBackToTheAppPausesOnlyAPlayedLevelBeforeTheFinishLine) {
    struct Case {
        const char* name;
        bool play;
        bool crossed;
        bool paused;
    };
    // The three cases differ in whether a level was started and whether the line was crossed; only
    // a started level with the line still ahead may end up paused.
    for (const Case& c :
         {Case{"playing", true, false, true}, Case{"after the finish line", true, true, false},
          Case{"on the start screen", false, false, false}}) {
        SCOPED_TRACE(c.name);
        Application::Instance().Reset();
        Tweens::Reset();
        StartGame();
        if (c.play) ui().OnStartScreenClicked(false);
        gc().PlayerCrossTheLine = c.crossed;
        Frame();
        // Leaving and returning are separate steps: the popup must stay closed on the first and
        // may open on the second.
        Application::Instance().SetPaused(true);
        EXPECT_FALSE(Shown(refs().PausePopUp)) << "leaving the app does not open it";
        Application::Instance().SetPaused(false);
        Frame();
        EXPECT_EQ(Shown(refs().PausePopUp), c.paused);
        EXPECT_EQ(gc().GameInPause, c.paused);
        if (c.paused) {
            // Resuming has to undo both effects, since a closed popup with the pause flag still
            // set would leave the level frozen.
            Tap(refs().ResumeButton->gameObject());
            EXPECT_FALSE(Shown(refs().PausePopUp));
            EXPECT_FALSE(gc().GameInPause);
        }
    }
}

}  // namespace
}  // namespace vorlin::testing
