// The chest room played through the real loop: taps on its chests and buttons, the back key, the
// rewarded refill, the save read back from disk; and the room's values file.
#include <gtest/gtest.h>

#include <numeric>

#include <nlohmann/json.hpp>

#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "engine/ui/Text.h"
#include "game/shop/ChestRoom.h"
#include "game/shop/ChestRoomWiring.h"
#include "game/shop/NewSkinPopUp.h"
#include "game/shop/ShopManager.h"
#include "game/ui/CollectButton.h"
#include "game/ui/UiText.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

class ChestRoomTest : public ScreensFixture {
protected:
    ChestRoom& room() { return *ChestRoom::Instance; }
    void EnterRoom() {
        StartGame();
        CommandRegistry::Instance().Execute("TestChestRoom");
        Frame(2);
        ASSERT_TRUE(room().IsShown());
        ASSERT_EQ(save().KeyAmount, 3);
        ASSERT_EQ(room().Cells().size(), 9u);
    }
    void TapCell(int i) {
        Tap(room().Cells()[size_t(i)]->gameObject());
        Frame(15);  // past the spam guard
    }
    // Closes the new-skin popup when the skin was found, so the next taps reach the room.
    void DismissSkinPopup() {
        if (NewSkinPopUp::Instance && NewSkinPopUp::Instance->IsShown())
            NewSkinPopUp::Instance->OnNoButtonClicked();
        Frame(2);
    }
    int Opened() const {
        int n = 0;
        for (const ChestCell* c : ChestRoom::Instance->Cells()) n += c->Opened();
        return n;
    }
    int CoinsWon() const {
        int n = 0;
        for (const ChestCell* c : ChestRoom::Instance->Cells()) n += c->Prize() > 0 ? c->Prize() : 0;
        return n;
    }
    bool RefusalShown() {
        return room().NoThanksText &&
               room().NoThanksText->transform().Parent()->gameObject().activeInHierarchy();
    }
};

TEST_F(ChestRoomTest, ThreeKeysOpenThreeChestsAndPayTheirCoinsOnce) {
    EnterRoom();
    const int coins = save().CurrencyAmount;
    room()._chanceToGetBestItem = 0.0f;  // coins only, so every opening is counted in coins
    TapCell(0);
    TapCell(0);  // an opened chest gives nothing more
    TapCell(4);
    Tap(room().Cells()[8]->gameObject());
    Tap(room().Cells()[7]->gameObject());  // within the spam guard: ignored
    Seconds(1.5f);
    EXPECT_EQ(Opened(), 3);
    EXPECT_EQ(save().KeyAmount, 0);
    EXPECT_EQ(save().CurrencyAmount, coins + CoinsWon());
    EXPECT_GT(CoinsWon(), 0);

    // No key: a chest tap does nothing, and the refusal shows two seconds after the last key.
    TapCell(2);
    EXPECT_EQ(Opened(), 3);
    EXPECT_EQ(save().KeyAmount, 0);
    Seconds(2.2f);
    EXPECT_TRUE(RefusalShown());
    const nlohmann::json disk = nlohmann::json::parse(*ReadFile((dir / "save.json").string()))["GameSave"];
    EXPECT_EQ(disk["KeyAmount"], 0);
    EXPECT_EQ(disk["CurrencyAmount"], coins + CoinsWon());

    PressBack();  // the refusal shows: the back key leaves for the start screen
    EXPECT_FALSE(room().IsShown());
    EXPECT_TRUE(Shown(refs().StartScreen));
    EXPECT_EQ(save().KeyAmount, 0);
}

TEST_F(ChestRoomTest, TheLastClosedChestHoldsTheSkinAndEachPrizeComesOnce) {
    EnterRoom();
    room()._chanceToGetBestItem = 0.0f;
    std::vector<int> given;
    for (int i = 0; i < 8; ++i) given.push_back(room().ChoseGift());
    std::vector<int> prizes = room().Prizes;
    std::sort(given.begin(), given.end());
    std::sort(prizes.begin(), prizes.end());
    EXPECT_EQ(given, prizes);
    room().ccs.resize(1);
    EXPECT_EQ(room().ChoseGift(), -1);
    room()._bestItemPicked = true;
    room()._chanceToGetBestItem = 1.0f;
    room()._prizes = {7};
    EXPECT_EQ(room().ChoseGift(), 7) << "a found skin is not given twice";
}

TEST_F(ChestRoomTest, TheSkinChestUnlocksTheSkinAndAllOpenLeavesThroughGreat) {
    EnterRoom();
    ASSERT_NE(room()._skinbestObject, nullptr);
    const std::string skin = room()._skinbestObject->Name;
    room()._chanceToGetBestItem = 1.0f;
    TapCell(3);
    Seconds(0.6f);
    EXPECT_EQ(room().Cells()[3]->Prize(), -1);
    EXPECT_TRUE(room()._bestItemPicked);
    ASSERT_TRUE(NewSkinPopUp::Instance && NewSkinPopUp::Instance->IsShown());
    EXPECT_TRUE(ShopManager::Instance->IsSkinUnlocked(room()._skinbestObject));
    DismissSkinPopup();
    // Open the rest with keys granted by hand; the skin never comes a second time.
    for (int i = 0; i < 9; ++i) {
        if (room().Cells()[size_t(i)]->Opened()) continue;
        save().KeyAmount = 1;
        TapCell(i);
    }
    Seconds(1.5f);
    EXPECT_EQ(Opened(), 9);
    int best = 0;
    for (const ChestCell* c : room().Cells()) best += c->Prize() == -1;
    EXPECT_EQ(best, 1);
    EXPECT_TRUE(Shown(room().GreatButtonRoot));
    EXPECT_FALSE(Shown(room().ClassicButtonRoot));
    Tap(*room().GreatButtonRoot);
    Frame(2);
    EXPECT_FALSE(room().IsShown());
    EXPECT_TRUE(Shown(refs().StartScreen));
    (void)skin;
}

TEST_F(ChestRoomTest, TheRefillVideoGivesThreeKeysAndMoreChanceAndAFailedOneLeaves) {
    EnterRoom();
    room()._chanceToGetBestItem = 0.0f;
    for (int i : {0, 1, 2}) TapCell(i);
    Seconds(3.0f);  // the videos have loaded
    room().RefreshUnlockButton();
    ASSERT_TRUE(Shown(room().MoreKeysButtonRoot));
    EXPECT_EQ(room().NoThanksText->text(), UiText::Get("NoThanks"));
    Tap(*room().MoreKeysButtonRoot);
    Seconds(1.5f);
    EXPECT_EQ(save().KeyAmount, 3);
    EXPECT_NEAR(room()._chanceToGetBestItem, room().ChanceToGetBestItemIncrement, 1e-5f);
    EXPECT_FALSE(Shown(room().MoreKeysButtonRoot));
    EXPECT_TRUE(Shown(room().ClassicButtonRoot));

    // The main button opens a random closed chest.
    room()._chanceToGetBestItem = 0.0f;
    for (int i = 0; i < 3; ++i) {
        Tap(*room().ClassicButtonRoot);
        Frame(15);
    }
    EXPECT_EQ(Opened(), 6);
    EXPECT_EQ(save().KeyAmount, 0);
    Seconds(3.0f);
    Settings::SetBool("Desktop.VideosFail", true);
    room().RefreshUnlockButton();
    Tap(*room().MoreKeysButtonRoot);
    Seconds(1.5f);
    EXPECT_EQ(save().KeyAmount, 0);
    EXPECT_FALSE(room().IsShown()) << "a failed refill leaves the room";
}

// A won level with three keys: the collect button leads to the room, three taps on chests
// spend the keys, and the save on disk holds the prizes and no key.
TEST_F(ChestRoomTest, AfterALevelThreeKeysOpenThreeChestsFromTheEndScreen) {
    StartGame();
    save().KeyAmount = 3;
    gc().SaveGame();
    CommandRegistry::Instance().Execute("WinLevel 30");
    for (int i = 0; i < 60 * 10 && !(refs().Collect && Shown(refs().Collect)); ++i) Frame();
    ASSERT_TRUE(Shown(refs().Collect));
    EXPECT_EQ(refs().Collect->Type, CollectButtonType::ChestRoom);
    Seconds(0.5f);
    Tap(refs().Collect->gameObject());
    for (int i = 0; i < 60 * 5 && !room().IsShown(); ++i) Frame();
    ASSERT_TRUE(room().IsShown());
    EXPECT_EQ(ui().LastRoute, "ChestRoom");
    const int coins = save().CurrencyAmount;
    for (int i : {2, 4, 6}) {
        TapCell(i);
        Seconds(0.6f);
        DismissSkinPopup();
    }
    Seconds(1.5f);
    EXPECT_EQ(Opened(), 3);
    const nlohmann::json disk = nlohmann::json::parse(*ReadFile((dir / "save.json").string()))["GameSave"];
    EXPECT_EQ(disk["KeyAmount"], 0);
    EXPECT_EQ(disk["CurrencyAmount"], coins + CoinsWon());
    if (room()._bestItemPicked) {
        bool owned = false;
        for (const auto& n : disk["UnlockedCharacterSkins"]) owned |= n == room()._skinbestObject->Name;
        for (const auto& n : disk["UnlockedRampSkins"]) owned |= n == room()._skinbestObject->Name;
        EXPECT_TRUE(owned);
    }
}

TEST(ChestRoomValues, RangesAreClampedAndBadPrizesSkipped) {
    ChestRoom room;
    std::string error;
    ASSERT_TRUE(ReadChestRoomValues(R"({"Prizes": [10, -5, 2.5, "x", 200000, 30],
        "ChanceToGetBestItemFirstTime": 3, "ChanceToGetBestItemIncrement": "a", "ChestStep": 10,
        "RotSpeed": -500})",
                                    room, error));
    EXPECT_EQ(room.Prizes, (std::vector<int>{10, 30}));
    EXPECT_FLOAT_EQ(room.ChanceToGetBestItemFirstTime, 1.0f);
    EXPECT_FLOAT_EQ(room.ChanceToGetBestItemIncrement, 0.1f);
    EXPECT_FLOAT_EQ(room.ChestStep, 100.0f);
    EXPECT_FLOAT_EQ(room.RotSpeed, -90.0f);
    EXPECT_FALSE(ReadChestRoomValues("[1, 2]", room, error));
    EXPECT_FALSE(ReadChestRoomValues("not json", room, error));
}

}  // namespace
}  // namespace vorlin::testing
