// Redemption codes through the real loop: eggs reveal digits, a video the whole code, the keypad
// unlocks the skin through the shop; damaged settings hide the codes again.
#include <fstream>
#include <sstream>

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/ui/Text.h"
#include "game/publisher/CDKManager.h"
#include "game/publisher/KxDataManager.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/PublisherContent.h"
#include "game/shop/NewSkinPopUp.h"
#include "game/shop/ShopManager.h"
#include "game/ui/CustomButton.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

// A code's place in cdk().codes also picks its skin in cdk().skins and its reveal state, kept in
// Settings under CURCDK plus that index. SetUp asserts that the list is not empty because the
// tests index into it.
class Codes : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        StartGame();
        Frame(2);
        ASSERT_NE(CDKManager::Instance, nullptr);
        ASSERT_EQ(cdk().codes.size(), PublisherContent::Game().codes.size());
        ASSERT_FALSE(cdk().codes.empty());
    }
    CDKManager& cdk() { return *CDKManager::Instance; }
    KxManager& kx() { return *KxManager::Instance; }
    bool Owned(int i) {
        ShopManager& shop = *ShopManager::Instance;
        return shop.IsSkinUnlocked(shop.CharacterSkinNamed(cdk().skins[size_t(i)]));
    }
    // Goes straight to the shop, with no code typed. A code counts as used once its skin is
    // unlocked, whichever way that happened.
    void OwnAllCodeSkins() {
        for (const std::string& s : cdk().skins)
            ShopManager::Instance->UnlockSkin(ShopManager::Instance->CharacterSkinNamed(s), false, nullptr);
    }
    // Hidden digits are stored as stars: six mean an untouched code, none a fully known one.
    static int Stars(const std::string& s) { return int(std::count(s.begin(), s.end(), '*')); }
    // Keys 1 to 9 sit at places 0 to 8 and the zero key at 9, so '7' taps btnRoot[6] and '0' taps
    // btnRoot[9]. The text may hold digits only, as another character would give a wrong place.
    void TypeOnKeypad(const std::string& digits) {
        for (char c : digits) {
            const int d = c - '0';
            Tap(cdk().rewardView.btnRoot[size_t(d == 0 ? 9 : d - 1)]->gameObject());
        }
    }
    // Reads the save back from disk, so it shows what was really written. A missing file gives
    // empty text, in which no skin name is found.
    std::string SaveText() {
        std::ifstream in(dir / "save.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
};

TEST_F(Codes, AnEggRevealsADigitTheVideoTheRestAndTheKeypadUnlocksTheSkin) {
    CommandRegistry::Instance().Execute("FindEgg");
    EXPECT_EQ(kx().LastFloatText(), "获得一枚彩蛋!");
    Frame();
    // The start screen opens the reveal view for the waiting egg.
    ASSERT_TRUE(cdk().popupView.root->activeInHierarchy());
    EXPECT_FALSE(cdk().GetEgg);
    EXPECT_FALSE(ui().refs().StartScreen->activeSelf());
    EXPECT_FALSE(kx().PushItemVisible());
    // The egg picks the code, so the test asks which one it was and derives the digits and the
    // skin from it.
    const int index = cdk().curIndex;
    ASSERT_GE(index, 0);
    const std::string digits = KxDataManager::Digits(cdk().codes[size_t(index)]);
    const std::string one = Settings::GetString("CURCDK" + std::to_string(index));
    // One of the six digits is known after the first egg, which leaves five stars; unlockIndex
    // says where it stands.
    EXPECT_EQ(Stars(one), 5);
    const int at = cdk().popupView.unlockIndex;
    ASSERT_GE(at, 0);
    EXPECT_EQ(one[size_t(at)], digits[size_t(at)]);
    EXPECT_EQ(cdk().popupView.msgTxt->text(), "恭喜，又解锁了一位兑换码!");
    Seconds(2.0f);  // the digit fades in
    EXPECT_EQ(cdk().popupView.txtRoot[size_t(at)].codeTxt->text(), std::string(1, digits[size_t(at)]));
    ASSERT_TRUE(cdk().popupView.videoIcon->activeSelf());

    // The video reveals the whole code; the video controls go.
    Tap(cdk().popupView.getBtn->gameObject());
    Seconds(1.0f);
    EXPECT_EQ(Settings::GetString("CURCDK" + std::to_string(index)), digits);
    EXPECT_EQ(cdk().popupView.msgTxt->text(), "兑换码已解锁!");
    EXPECT_FALSE(cdk().popupView.videoIcon->activeSelf());
    EXPECT_FALSE(cdk().popupView.msgTxt2->activeSelf());
    EXPECT_TRUE(cdk().popupView.gotoGet->activeSelf());

    // On to the keypad: type the code, redeem.
    Tap(cdk().popupView.getBtn->gameObject());
    ASSERT_TRUE(cdk().rewardView.root->activeInHierarchy());
    EXPECT_FALSE(cdk().popupView.root->activeInHierarchy());
    TypeOnKeypad(digits);
    EXPECT_EQ(cdk().rewardView.codeTxt->text(), digits);
    TypeOnKeypad("1");  // a seventh digit is refused
    EXPECT_EQ(kx().LastFloatText(), "兑换码为6位数字!");
    EXPECT_EQ(cdk().rewardView.typed, digits);
    ASSERT_FALSE(Owned(index));
    Tap(cdk().rewardView.getBtn->gameObject());
    EXPECT_TRUE(Owned(index));
    // The quotes keep a longer skin name that merely contains this one from matching.
    EXPECT_NE(SaveText().find("\"" + cdk().skins[size_t(index)] + "\""), std::string::npos);
    EXPECT_EQ(cdk().KeypadShakes(), 0);

    // The shop's new-skin popup shows over the keypad; the back key closes it first.
    Seconds(1.0f);
    ASSERT_NE(NewSkinPopUp::Instance, nullptr);
    EXPECT_EQ(NewSkinPopUp::Instance->ShownSkin(), cdk().skins[size_t(index)]);
    PressBack();
    Seconds(0.5f);
    ASSERT_FALSE(NewSkinPopUp::Instance->IsShown());
    ASSERT_TRUE(cdk().rewardView.root->activeInHierarchy());

    // The same code again: owned already, nothing changes.
    Tap(cdk().rewardView.getBtn->gameObject());
    EXPECT_EQ(kx().LastFloatText(), "该兑换码已兑换!");
    EXPECT_EQ(cdk().KeypadShakes(), 0);

    // The back key leaves the views for the start screen.
    PressBack();
    EXPECT_FALSE(cdk().ViewsShown());
    EXPECT_TRUE(ui().refs().StartScreen->activeSelf());
}

TEST_F(Codes, AWrongCodeShakesTheKeypadAndUnlocksNothing) {
    Tap(ui().refs().StartScreen->transform().Find("Menu/CodesButton")->gameObject());
    ASSERT_TRUE(cdk().rewardView.root->activeInHierarchy());
    std::string wrong = "100000";
    // Raises the last digit until no code matches: if 100000 and 100001 were codes, 100002 would
    // be typed. One of 100000 to 100009 has to be free, since the digit cannot go past 9.
    while (std::find(cdk().codes.begin(), cdk().codes.end(), std::stoi(wrong)) != cdk().codes.end())
        wrong[5]++;
    for (const std::string& typed : {wrong, std::string("12"), std::string()}) {
        SCOPED_TRACE(typed);
        // Empties the entry first, so digits from the round before do not count towards the limit
        // of six.
        Tap(cdk().rewardView.retxtBtn->gameObject());
        TypeOnKeypad(typed);
        // The count runs on over the rounds, so each round checks for exactly one shake more than
        // before it.
        const int shakes = cdk().KeypadShakes();
        Tap(cdk().rewardView.getBtn->gameObject());
        EXPECT_EQ(kx().LastFloatText(), "请输入正确的兑换码!");
        EXPECT_EQ(cdk().KeypadShakes(), shakes + 1);
    }
    for (int i = 0; i < int(cdk().codes.size()); ++i) EXPECT_FALSE(Owned(i));
    Tap(cdk().rewardView.closeBtn->gameObject());
    EXPECT_FALSE(cdk().ViewsShown());
    EXPECT_TRUE(kx().PushItemVisible());
}

TEST_F(Codes, ARevealedCodeStaysAndOwnedCodesHoldNoEggs) {
    int back = 0;
    (void)cdk().UnlockRandomCode(back);
    const int index = cdk().curIndex;
    const std::string all = cdk().UnlockAllCode();
    // The next egg shows the same, fully known code with nothing new.
    EXPECT_EQ(cdk().UnlockRandomCode(back), all);
    // The out argument gives the place of the newly revealed digit, or -1 when the egg had nothing
    // left to reveal.
    EXPECT_EQ(back, -1);
    EXPECT_EQ(cdk().curIndex, index);

    OwnAllCodeSkins();
    EXPECT_FALSE(cdk().CheckUnuseCode());
    // The last two draws would give an egg otherwise; with every skin owned there is no code left
    // for it.
    for (float draw : {0.0f, 0.41f, 1.0f}) EXPECT_FALSE(cdk().ChestHoldsEgg(draw));
    EXPECT_EQ(cdk().UnlockRandomCode(back), "");
}

TEST_F(Codes, ChestsHoldEggsOnDrawsAboveFourTenthsWhileEggsAreOn) {
    // The limit itself holds no egg: 0.4 gives none and 0.41 does.
    for (auto [draw, egg] : {std::pair{0.0f, false}, {0.4f, false}, {0.41f, true}, {1.0f, true}})
        EXPECT_EQ(cdk().ChestHoldsEgg(draw), egg) << draw;
    Rng rng(7);
    int eggs = 0;
    for (int i = 0; i < 2000; ++i) eggs += cdk().ChestHoldsEgg(rng.Value());
    // Even draws from 0 to 1 lie above 0.4 in 60 of 100 cases, so about 1200 eggs are expected,
    // give or take 100. The fixed seed makes every run draw the same numbers.
    EXPECT_NEAR(eggs / 2000.0, 0.6, 0.05);
    kx().OpenEgg = false;
    for (float draw : {0.41f, 1.0f}) EXPECT_FALSE(cdk().ChestHoldsEgg(draw));
}

TEST_F(Codes, DamagedRevealStatesAndIndexAreReset) {
    const std::string digits = KxDataManager::Digits(cdk().codes[0]);
    std::string wrongDigit = "******";
    // Puts a digit in first place that cannot be the right one: 4 becomes 5, and 9 becomes 1
    // because the next character is no digit.
    wrongDigit[0] = digits[0] == '9' ? '1' : char(digits[0] + 1);
    struct Case {
        std::string stored, read;
    };
    // A stored state is kept only if it has six places and each one is a star or the code's own
    // digit there. Two or seven places, a wrong digit or letters make the whole code hidden again.
    const Case cases[] = {
        {"******", "******"},   {digits.substr(0, 1) + "*****", digits.substr(0, 1) + "*****"},
        {digits, digits},       {"12", "******"},
        {wrongDigit, "******"}, {"*******", "******"},
        {"abcdef", "******"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Settings::SetString("CURCDK0", c.stored);
        EXPECT_EQ(KxDataManager::GetCurCDK(0, cdk().codes[0]), c.read);
        EXPECT_EQ(Settings::GetString("CURCDK0"), c.read);  // a damaged value is written back hidden
    }
    // Text in place of a number, an index past the end and one below zero all read as -1, meaning
    // no code chosen. The second relies on there being fewer than 100 codes.
    for (const char* stored : {"\"x\"", "99", "-5"}) {
        SCOPED_TRACE(stored);
        // Asserts that the settings text was accepted, so the -1 below comes from the stored value
        // and not from text that could not be read.
        ASSERT_TRUE(Settings::UseText(std::string("{\"CDKINDEX\": ") + stored + "}"));
        EXPECT_EQ(KxDataManager::GetCdkIndex(int(cdk().codes.size())), -1);
    }
}

}  // namespace
}  // namespace vorlin::testing
