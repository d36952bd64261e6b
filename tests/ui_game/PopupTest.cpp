// The popup framework: the registry and the dark background under stacked popups, message boxes
// with one or two answers, and the button's clickable look, handlers, feedback and save.
#include "engine/debug/CommandRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/publisher/KxManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/PopUp.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiText.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

using PopupTest = ScreensFixture;

// Opens two messages and closes them from the top down, checking after each step who holds the
// dark background, what the registry lists and which answers came back.
TEST_F(PopupTest, StackedPopupsMoveTheDarkBackgroundAndLeaveTheRegistryInOrder) {
    StartGame();
    DarkBG& dark = *DarkBG::Instance;
    // The parent is noted before any popup opens, so the end of the test can check that the
    // background returns to it.
    Transform* home = dark.transform().Parent();
    EXPECT_FALSE(Shown(dark.DarkBGVisual));

    std::vector<bool> answers;
    PopUpInfo* lower =
        ui().ShowMessage("", "lower", "OK", "No", nullptr, [&](bool a) { answers.push_back(a); });
    PopUpInfo* upper =
        ui().ShowMessage("", "upper", "OK", "No", nullptr, [&](bool a) { answers.push_back(a); });
    ASSERT_TRUE(lower && upper);
    Frame();
    // The registry keeps opening order, with the newest popup last, and the background belongs to
    // that last one.
    EXPECT_EQ(ui().OpenedPopUps, (std::vector<PopUp*>{lower, upper}));
    EXPECT_EQ(dark.transform().Parent(), &upper->transform());
    EXPECT_EQ(dark.transform().SiblingIndex(), 0) << "behind the popup's own content";
    EXPECT_TRUE(Shown(dark.DarkBGVisual));

    Tap(upper->AcceptButton->gameObject());
    Frame();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(ui().OpenedPopUps, std::vector<PopUp*>{lower});
    // Closing the upper popup hands the background down to the one still open instead of hiding
    // it.
    EXPECT_EQ(dark.transform().Parent(), &lower->transform());
    EXPECT_TRUE(Shown(dark.DarkBGVisual));

    Tap(lower->DeclineButton->gameObject());
    Frame();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_TRUE(ui().OpenedPopUps.empty());
    EXPECT_FALSE(ui().IsPopupOpened());
    EXPECT_EQ(dark.transform().Parent(), home);
    EXPECT_GT(dark.transform().SiblingIndex(), ui().PopUpRoot->SiblingIndex()) << "back above every screen";
    EXPECT_FALSE(Shown(dark.DarkBGVisual));
}

// Registration is not counted. The second activation registers the popup again after the hide, the
// direct call is then a duplicate that adds nothing, and a single hide empties the list.
TEST_F(PopupTest, ShowingAPopupTwiceRegistersItOnceAndOneHideUnregistersIt) {
    StartGame();
    GameObject& pause = *refs().PausePopUp;
    pause.SetActive(true);
    pause.SetActive(false);
    pause.SetActive(true);
    ui().RegisterPopup(pause.GetComponent<PopUp>());
    EXPECT_EQ(ui().OpenedPopUps.size(), 1u);
    pause.SetActive(false);
    EXPECT_TRUE(ui().OpenedPopUps.empty());
}

TEST_F(PopupTest, AnEmptyDeclineLabelLeavesOneButton) {
    StartGame();
    struct Case {
        std::string decline;
        bool declineShown;
    };
    // The only difference between the cases is the decline label: an empty one hides the button, a
    // filled one shows it with that text.
    for (const Case& c : {Case{"", false}, Case{"No", true}}) {
        PopUpInfo* info = ui().ShowMessage("Title", "Text", "OK", c.decline);
        ASSERT_NE(info, nullptr);
        Frame();
        EXPECT_TRUE(Shown(info->AcceptButton)) << c.decline;
        EXPECT_EQ(Shown(info->DeclineButton), c.declineShown) << c.decline;
        EXPECT_EQ(info->AcceptButtonText->text(), "OK");
        EXPECT_EQ(info->DescriptionText->text(), "Text");
        if (c.declineShown) {
            EXPECT_EQ(info->DeclineButtonText->text(), "No");
        }
        // The message is closed before the next case, so that the cases do not stack.
        info->ClosePopup(true);
        Frame();
    }
}

// Being unclickable changes the colours only: the tap still reaches the subscribed handler and the
// save still follows.
TEST_F(PopupTest, AnUnclickableButtonStillRunsItsHandlersWithTheInactiveColours) {
    StartGame();
    uikit::ButtonStyle style;
    style.face = Color(0.2f, 0.8f, 0.2f);
    CustomButton& button = uikit::Button(*refs().UIRectTransform, "TestButton", uikit::kCenter,
                                         glm::vec2(0, -600), glm::vec2(400, 160), style);
    Text& label = uikit::ButtonLabel(RectTransform::Of(button.gameObject()), "Go", 60, Icon::Play, false);
    button.UnactiveColor = Color(0.5f, 0.5f, 0.5f);
    button.ButtonTextInactiveColor = Color(0.9f, 0.1f, 0.1f);
    button.SetIsClickable(false);
    EXPECT_EQ(button.face()->color, button.UnactiveColor);
    EXPECT_EQ(label.color, button.ButtonTextInactiveColor);

    int clicks = 0;
    button.OnButtonClicked.Subscribe([&] { ++clicks; });
    // Any earlier save is deleted first, so a file found after the tap must have been written
    // since.
    std::filesystem::remove(dir / "save.json");
    Frame();
    Tap(button.gameObject());
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "save.json")) << "the game is saved after the handlers";

    // Switching back must restore the active colours of both the face and the label.
    button.SetIsClickable(true);
    EXPECT_EQ(button.face()->color, button.ActiveColor);
    EXPECT_EQ(label.color, button.ButtonTextActiveColor);
}

TEST_F(PopupTest, AButtonWithoutHandlersGivesFeedbackAndDoesNotSave) {
    StartGame();
    std::vector<std::string> sounds;
    // Replaces the sound service with a recorder that notes the name and the volume in tenths, so
    // a click at volume 0.5 is stored as "Click@5". The volume is cut to a whole number, and the
    // third argument is ignored.
    ui().services.PlaySound = [&](const std::string& name, float volume, float) {
        sounds.push_back(name + "@" + std::to_string(int(volume * 10)));
    };
    CustomButton& button = uikit::Button(*refs().UIRectTransform, "Silent", uikit::kCenter,
                                         glm::vec2(0, -600), glm::vec2(400, 160), uikit::ButtonStyle{});
    // With the file gone before the tap, its absence afterwards shows that a button with no
    // subscriber does not trigger a save.
    std::filesystem::remove(dir / "save.json");
    Frame();
    Tap(button.gameObject());
    // Comparing the whole list also catches a second sound from the same tap.
    EXPECT_EQ(sounds, std::vector<std::string>{"Click@5"});
    EXPECT_TRUE(Shown(refs().RiddleImage)) << "the click ripple plays";
    EXPECT_FALSE(std::filesystem::exists(dir / "save.json"));
}

// The console's rating question: the rating box with the localized question and answers, left
// by either answer or by the back key, on the start screen and in a level alike, with no effect.
TEST_F(PopupTest, TheRatingQuestionIsLeftByATapOrTheBackKeyAndDoesNothing) {
    StartGame();
    struct Case {
        const char* name;
        bool inLevel;
        int answer;  // 1 yes, 0 no, -1 the back key
    };
    // Finds the first open message under the popup root, or null if there is none. Objects already
    // marked for destruction are skipped, because a closed popup can still be among the children
    // at that moment.
    auto shownMessage = [this]() -> PopUpInfo* {
        for (Transform* t : ui().PopUpRoot->Children())
            if (!t->gameObject().IsDestroying() && t->gameObject().activeInHierarchy())
                if (auto* info = t->gameObject().GetComponent<PopUpInfo>()) return info;
        return nullptr;
    };
    // All cases run in one game, so the start screen ones come first; once a level has begun, the
    // later cases stay in it.
    for (const Case& c : {Case{"start screen, yes", false, 1}, Case{"start screen, no", false, 0},
                          Case{"start screen, back", false, -1}, Case{"level, back", true, -1},
                          Case{"level, yes", true, 1}}) {
        SCOPED_TRACE(c.name);
        if (c.inLevel && !gc().IsLevelPlaying) {
            ui().OnStartScreenClicked(false);
            Frame();
        }
        // Read after the level has started, so that only the question itself could change the
        // amount.
        const int coins = save().CurrencyAmount;
        ASSERT_TRUE(CommandRegistry::Instance().Execute("ShowDebugMessage"));
        Frame();
        PopUpInfo* rating = shownMessage();
        ASSERT_NE(rating, nullptr);
        EXPECT_NE(rating->BG->transform().Find("Star0"), nullptr) << "the rating box, not the plain one";
        EXPECT_EQ(rating->TitleText->text(), "");
        // The expected texts come from the same table as the shown ones, so the checks hold in
        // whichever language the game starts.
        EXPECT_EQ(rating->DescriptionText->text(),
                  UiText::Format("DoYouLikeOurGame", UiText::Get("GameName")));
        EXPECT_EQ(rating->AcceptButtonText->text(), UiText::Get("Yes"));
        EXPECT_EQ(rating->DeclineButtonText->text(), UiText::Get("No"));
        EXPECT_TRUE(Shown(DarkBG::Instance->DarkBGVisual));
        // A negative answer has to be tested first, since -1 would otherwise count as true and tap
        // the accept button.
        if (c.answer < 0)
            PressBack();
        else
            Tap((c.answer ? rating->AcceptButton : rating->DeclineButton)->gameObject());
        Frame();
        EXPECT_EQ(shownMessage(), nullptr);
        EXPECT_FALSE(Shown(DarkBG::Instance->DarkBGVisual));
        EXPECT_FALSE(KxManager::Instance->showQuitGame) << "the back key answered the question only";
        // The question may neither start a level from the start screen nor end the one being
        // played.
        EXPECT_EQ(gc().IsLevelPlaying, c.inLevel);
        EXPECT_FALSE(gc().GameInPause);
        EXPECT_EQ(save().CurrencyAmount, coins);
    }
}

}  // namespace
}  // namespace vorlin::testing
