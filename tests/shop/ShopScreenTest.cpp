// The shop played through the real loop: taps on what the screen shows, the back key, the save
// read back from disk.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterController.h"
#include "game/character/CharacterSkinModifier.h"
#include "game/core/StateDump.h"
#include "game/publisher/KxManager.h"
#include "game/ramps/RampDrawer.h"
#include "game/ramps/RampSkin.h"
#include "game/shop/NewSkinPopUp.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopView.h"
#include "game/shop/SkinRules.h"
#include "game/shop/UnlockSkinPopUp.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

// Plays the shop as a player would: taps on named scene objects, the back key and stretches of
// game time, then checks of the save in memory, the save file and what the screen shows. The
// helpers reach the shop and its popup through their static instances, so a test starts the game
// before it uses them. A test that needs a value to pass through loading writes it into the save,
// saves, resets the application and starts again. Other tests edit the running game's save
// directly, before the step that reads it.
class ShopScreenTest : public ScreensFixture {
protected:
    GameObject& Named(std::string_view name) {
        GameObject* o = Application::Instance().scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    // A hidden target fails the test and is not tapped. The assertion leaves only this helper, so
    // the calling test still goes on to its next line.
    void TapNamed(std::string_view name) {
        GameObject& o = Named(name);
        ASSERT_TRUE(Shown(&o)) << name << " is not on screen";
        Tap(o);
    }
    ShopManager& shop() { return *ShopManager::Instance; }
    NewSkinPopUp& popup() { return *NewSkinPopUp::Instance; }
    // A fresh game started from a save with these coins.
    void StartWithCoins(int coins) {
        // The first start gives a save to edit. After the reset the second start has to load it
        // again, and the closing assertion proves that the coins came back from the file.
        StartGame();
        save().CurrencyAmount = coins;
        gc().SaveGame();
        Application::Instance().Reset();
        StartGame();
        ASSERT_EQ(save().CurrencyAmount, coins);
    }
    // A missing file gives a null value instead of an error. The game's own fields sit one level
    // down, under "GameSave".
    nlohmann::json SaveOnDisk() {
        auto text = ReadFile((dir / "save.json").string());
        return text ? nlohmann::json::parse(*text) : nlohmann::json();
    }
    // A null list has nothing to loop over, so a field absent from the save counts as not holding
    // the name.
    static bool Has(const nlohmann::json& list, const std::string& name) {
        for (const auto& n : list)
            if (n == name) return true;
        return false;
    }
    // Reads the name of the template the rider is made from, not the save's selection, so the two
    // can be compared. With no rider or template it returns an empty string.
    std::string RiderSkin() {
        GameObject* rider = gc().playerReference.Get();
        return rider && gc().playerBase ? gc().playerBase->Name() : "";
    }
};

TEST_F(ShopScreenTest, TapsBuySkinsAtThePanelsPriceAndTheSaveListsThem) {
    StartWithCoins(20000);
    TapNamed("ShopButton");
    // The shop counts as opened only once it has slid in, so the wait has to come before the
    // check.
    Seconds(0.5f);
    ASSERT_TRUE(shop().IsOpened());
    EXPECT_EQ(shop().CurrentPage(), 1) << "the shop opens on an affordable page, ramps first";
    TapNamed("Tab0");
    EXPECT_EQ(shop().CurrentPage(), 0);
    EXPECT_EQ(shop().CurrentPrice(), 3000);

    // Rarity 0 of the characters: three locked skins, so the wheel turns.
    TapNamed("UnlockRandomSkinButton");
    EXPECT_TRUE(shop().InUnlockAnimation());
    // The price leaves the balance when the wheel starts: 20000 - 3000 = 17000. The same figure
    // after the wheel stops shows that the second press charged nothing.
    EXPECT_EQ(save().CurrencyAmount, 17000);
    TapNamed("UnlockRandomSkinButton");  // a second press while the wheel turns does nothing
    TapNamed("CloseButton");             // nor can the shop close
    EXPECT_TRUE(shop().IsOpened());
    Seconds(3.0f);
    EXPECT_FALSE(shop().InUnlockAnimation());
    EXPECT_EQ(shop().WheelStepsRun, 30);
    EXPECT_EQ(save().CurrencyAmount, 17000);
    const std::string won = shop().LastRandomUnlock;
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().ShownSkin(), won);
    TapNamed("YesButton");
    EXPECT_FALSE(popup().IsShown());
    EXPECT_EQ(save().SelectedCharacterSkin, won);
    // The save holds the choice right after the tap; the rider is looked at two frames later, once
    // it has been made again from the new template.
    Frame(2);
    EXPECT_EQ(RiderSkin(), won) << "the equipped skin is the rider's template";

    // The next panel costs the rarity-1 price; the ramp page starts again at rarity 0.
    TapNamed("RightArrow");
    Seconds(0.4f);
    EXPECT_EQ(shop().CurrentPanel(), 1);
    EXPECT_EQ(shop().CurrentPrice(), 6000);
    TapNamed("Tab1");
    EXPECT_EQ(shop().CurrentPage(), 1);
    EXPECT_EQ(shop().CurrentPanel(), 0);
    TapNamed("UnlockRandomSkinButton");
    Seconds(3.0f);
    const std::string ramp = shop().LastRandomUnlock;
    ASSERT_TRUE(popup().IsShown());
    TapNamed("NoButton");  // kept but not worn
    // Declining only leaves the selection alone. The ramp skin stays bought, so two purchases at
    // 3000 bring 20000 down to 14000.
    EXPECT_EQ(save().SelectedRampSkin, "Ice");
    EXPECT_EQ(save().CurrencyAmount, 14000);

    // The test has not saved since the coins were set up, so these entries reach the disk only if
    // buying and equipping save by themselves.
    const nlohmann::json disk = SaveOnDisk()["GameSave"];
    EXPECT_TRUE(Has(disk["UnlockedCharacterSkins"], won));
    EXPECT_TRUE(Has(disk["UnlockedRampSkins"], ramp));
    EXPECT_EQ(disk["SelectedCharacterSkin"], won);
    EXPECT_EQ(disk["CurrencyAmount"], 14000);
    EXPECT_FALSE(disk["NeverBought"].get<bool>());

    // Leaving: the shop closes on the back key and the start screen comes back.
    PressBack();
    EXPECT_FALSE(shop().IsOpened());
    EXPECT_TRUE(Shown(refs().StartScreen));
}

TEST_F(ShopScreenTest, TheEndLevelOfferGivesItsSkinForAVideo) {
    StartGame();
    ASSERT_TRUE(save().nextProgressionGift) << "the gift gauge has a skin to lead to";
    // Copied out because the save's gift is emptied once the offer is taken, while the name is
    // still needed for the later checks.
    const std::string gift = *save().nextProgressionGift;
    EXPECT_GE(shop().GetSkinWithName(gift)->Rarity, 1);
    save().LevelIdx = 3;
    save().GiftRatio = -1;  // the reveal's gift step brings it to 0: the new-skin offer
    ui().OnStartScreenClicked(false);
    ui().OnSuperPowerClose();
    gc().LevelComplete(20.0f);
    Seconds(7.0f);  // the reveal, then the collect goes straight to the offer
    ASSERT_EQ(ui().LastRoute, "NewSkinOffer");
    UnlockSkinPopUp& offer = *UnlockSkinPopUp::Instance;
    ASSERT_TRUE(offer.IsShown());
    EXPECT_EQ(offer.UnlockableSkin(), gift);
    EXPECT_FALSE(Shown(&Named("NoThanksButton")));
    // Just over the two seconds after which the refusal appears; the check before this wait pins
    // down that it starts hidden.
    Seconds(2.1f);
    EXPECT_TRUE(Shown(&Named("NoThanksButton"))) << "the refusal shows two seconds after the offer";

    TapNamed("TakeItButton");
    Seconds(1.0f);  // the video
    // The video's overlay may already be gone after the wait, so it is closed only if one is still
    // up.
    if (Desk().CurrentOverlay()) Desk().SkipOrClose();
    Seconds(0.5f);
    ASSERT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().ShownSkin(), gift);
    TapNamed("YesButton");
    Seconds(0.5f);
    // The gift can be a character or a ramp skin, so a match in either selection will do.
    EXPECT_EQ(save().SelectedCharacterSkin == gift || save().SelectedRampSkin == gift, true);
    EXPECT_FALSE(save().nextProgressionGift);
    EXPECT_EQ(ui().CurrentScreen(), ScreenType::StartScreen);
    EXPECT_FALSE(offer.IsShown());
}

TEST_F(ShopScreenTest, TheFreeCoinsVideoPaysAndHidesWithoutAVideo) {
    StartWithCoins(100);
    TapNamed("ShopButton");
    Seconds(0.5f);
    TapNamed("GetFreeCurencyButton");
    Seconds(1.0f);  // the video
    if (Desk().CurrentOverlay()) Desk().SkipOrClose();
    Seconds(0.6f);
    // The video pays 1000 on top of the 100 the game started with.
    EXPECT_EQ(save().CurrencyAmount, 1100);
    Settings::SetBool("Desktop.AdsNeverReady", true);
    Desk().Update(100.0f);
    // Adding zero makes the shop refresh its buttons without touching the balance.
    shop().GainCurrency(0);  // any refresh of the shop
    EXPECT_FALSE(Shown(&Named("GetFreeCurencyButton"))) << "no video, no button that does nothing";
}

TEST_F(ShopScreenTest, TooFewCoinsOnlyShowsTheRefusal) {
    // One coin short of the 3000 that a rarity 0 panel costs, so the test sits right at the edge
    // of the price check.
    StartWithCoins(2999);
    TapNamed("ShopButton");
    Seconds(0.5f);
    EXPECT_FALSE(Shown(&Named("ButtonNotificationRoot")));
    TapNamed("UnlockRandomSkinButton");
    Frame(2);
    EXPECT_FALSE(shop().InUnlockAnimation());
    EXPECT_FALSE(popup().IsShown());
    EXPECT_EQ(save().CurrencyAmount, 2999);
    EXPECT_EQ(save().UnlockedCharacterSkins, std::vector<std::string>{"Base"});
    // The floating text tells the player that there are not enough coins.
    EXPECT_EQ(KxManager::Instance->LastFloatText(), "金币不足!");
}

TEST_F(ShopScreenTest, TheLastLockedSkinOfAPanelUnlocksWithoutTheWheel) {
    StartWithCoins(5000);
    // Leaves Lemon as the one locked rarity 0 character, so the result is known beforehand. The
    // list is changed before the shop opens, and 5000 coins cover the 3000 price.
    save().UnlockedCharacterSkins = {"Base", "Mint", "Grape"};
    TapNamed("ShopButton");
    Seconds(0.5f);
    TapNamed("Tab0");
    TapNamed("UnlockRandomSkinButton");
    EXPECT_FALSE(shop().InUnlockAnimation());
    EXPECT_EQ(shop().WheelStepsRun, 0);
    EXPECT_TRUE(popup().IsShown());
    EXPECT_EQ(popup().ShownSkin(), "Lemon");
    // The back key answers the popup with its default (equip), then closes the shop.
    PressBack();
    // The popup takes the first back press for itself, which is why the shop is still open here
    // and needs a second press to close.
    EXPECT_EQ(save().SelectedCharacterSkin, "Lemon");
    EXPECT_TRUE(shop().IsOpened());
    EXPECT_FALSE(Shown(&Named("ButtonRoot"))) << "nothing left to buy on this panel";
    PressBack();
    EXPECT_FALSE(shop().IsOpened());
}

TEST_F(ShopScreenTest, ASelectedSkinTheCatalogueDoesNotKnowFallsBackToTheStartSkin) {
    StartGame();
    save().SelectedCharacterSkin = "Yeti";
    save().SelectedRampSkin = "Marble";
    gc().SaveGame();
    Application::Instance().Reset();
    // Empties the log kept from the first start, so the message found below must come from loading
    // the unknown names.
    logs.clear();
    StartGame();
    EXPECT_EQ(save().SelectedCharacterSkin, "Base");
    EXPECT_EQ(save().SelectedRampSkin, "Ice");
    EXPECT_TRUE(Logged("Skin \"Yeti\" is not in the catalogue"));
    EXPECT_EQ(RiderSkin(), "Base");
}

TEST_F(ShopScreenTest, BuyingTheThirdDailyRewardsSkinReplacesThatReward) {
    StartGame();
    save().DailyRewards = std::vector<DailyReward>(3);
    (*save().DailyRewards)[2].SkinGift = "King";
    // A current mission set whose gift is Wizard (no new set, and no new gift, is drawn).
    save().dailyMissions =
        std::vector<DailyMissionProgression>(3, DailyMissionProgression{DailyMission{0, 2}});
    save().dailyMissionsStart = DateTime::Now();
    save().dailyMissionsGift = "Wizard";
    // Unlocking goes through the shop, not the save's list, because the shop also looks for
    // rewards that promise the same skin. Should Wizard take King's place, the second unlock has
    // to replace it again, so the check that the replacement is still locked covers both.
    shop().UnlockSkin(shop().GetSkinWithName("King"), true, nullptr);
    shop().UnlockSkin(shop().GetSkinWithName("Wizard"), true, nullptr);
    ASSERT_TRUE((*save().DailyRewards)[2].SkinGift);
    const std::string replacement = *(*save().DailyRewards)[2].SkinGift;
    EXPECT_NE(replacement, "King");
    EXPECT_FALSE(skins::IsSkinUnlocked(save(), shop().GetSkinWithName(replacement)));
    EXPECT_FALSE(save().dailyMissionsGift) << "a bought skin frees the daily-missions gift";
    EXPECT_TRUE(Logged("与每日奖励皮肤 冲突"));
    // With nothing left to give, the reward becomes coins.
    shop().UnlockEverySkin();
    (*save().DailyRewards)[2].SkinGift = "Ninja";
    // Locks Ninja again as the only skin left. Buying it then leaves no candidate for the reward,
    // which loses its skin and pays 5000 coins instead.
    save().UnlockedCharacterSkins.erase(
        std::find(save().UnlockedCharacterSkins.begin(), save().UnlockedCharacterSkins.end(), "Ninja"));
    shop().UnlockSkin(shop().GetSkinWithName("Ninja"), true, nullptr);
    EXPECT_FALSE((*save().DailyRewards)[2].SkinGift);
    EXPECT_EQ((*save().DailyRewards)[2].CoinReward, 5000);
}

TEST_F(ShopScreenTest, DebugCommandsChangeTheRiderAndTheDumpShowsTheShop) {
    StartGame();
    // The command is given in lower case and still finds "Viking", so the case of the name does
    // not matter here.
    CommandRegistry::Instance().Execute("SetCharacterSkin viking");
    Frame(2);
    EXPECT_EQ(RiderSkin(), "Viking");
    auto* rider = gc().playerReference.Get();
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(rider->GetComponent<CharacterSkinModifier>()->ShownHats(), std::vector<std::string>{"Horns"});
    CommandRegistry::Instance().Execute("SetHiddenSkin Ghost");
    Frame(2);
    EXPECT_EQ(RiderSkin(), "Ghost");
    CommandRegistry::Instance().Execute("SetRampSkin lava");
    Frame();
    ASSERT_NE(RampDrawer::Instance->Skin, nullptr);
    EXPECT_EQ(RampDrawer::Instance->Skin->Name, "Lava");
    const nlohmann::json dump = nlohmann::json::parse(StateDump::Json());
    EXPECT_EQ(dump["rider"]["skin"], "Ghost");
    EXPECT_EQ(dump["shop"]["open"], false);
    // The rider wears Ghost while the save still selects Base: these commands change what is worn,
    // not what the player has chosen.
    EXPECT_EQ(dump["shop"]["selectedCharacterSkin"], "Base");
}

// On a phone's screen (the fixture's is 1080 x 1920) the rider keeps the rows above the shop's
// panel, and the cross-promotion item leaves with the start screen as the shop slides in.
TEST_F(ShopScreenTest, TheShopLeavesTheRiderTheRowsAboveItsPanelAndHidesTheCrossPromotion) {
    Settings::SetBool("Desktop.HasPushItem", true);
    StartGame();
    KxManager& kx = *KxManager::Instance;
    kx.ShowPushItem(true);
    Frame();
    ASSERT_TRUE(kx.pushItem && kx.pushItem->activeSelf());

    TapNamed("ShopButton");
    // Stops at the first frame on which the shop is shown, at most 60 frames on. A fixed wait
    // could run past the slide, and the check that the shop is not yet open would miss it.
    for (int i = 0; i < 60 && !shop().IsShown(); ++i) Frame();
    ASSERT_TRUE(shop().IsShown());
    EXPECT_FALSE(shop().IsOpened()) << "still sliding in";
    Frame();
    EXPECT_FALSE(kx.pushItem->activeSelf()) << "the item would cover the first skin";
    Seconds(1.0f);
    ASSERT_TRUE(shop().IsOpened());
    const Rect view = CameraRig::Instance()->Camera->rect;
    const RectTransform* panel = shop().View->PanelRoot();
    ASSERT_NE(panel, nullptr);
    // The camera's rectangle is in fractions of the screen measured from the bottom, so the
    // panel's pixel height is divided by 1920. A panel 1152 pixels high gives 0.6: the view must
    // then start at y 0.6 and be 0.4 high, ending at the top edge.
    const float panelShare = CameraRig::Instance()->RectTransformToScreenSpace(*panel).height / 1920.0f;
    EXPECT_GT(view.height, 0.2f) << "the rider has no room above the panel";
    EXPECT_NEAR(view.y, panelShare, 0.01f);
    EXPECT_NEAR(view.y + view.height, 1.0f, 1e-4f);

    TapNamed("CloseButton");
    Seconds(1.0f);
    EXPECT_TRUE(kx.pushItem->activeSelf()) << "back on the start screen";
    // With the shop closed the camera gets the full height of the screen back.
    EXPECT_EQ(CameraRig::Instance()->Camera->rect.height, 1.0f);
}

}  // namespace
}  // namespace vorlin::testing
