// The screens around the levels on a phone, a tall phone and a tablet: the start menu's controls
// keep apart and on screen, and what should fill the screen fills it.
#include "engine/debug/CommandRegistry.h"
#include "game/publisher/KxManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "tests/ui_game/LayoutBoxes.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

// Height to width is about 1.78, 2.17 and 1.33. The first has the proportions of the fixture's
// default 1080 x 1920, the others are clearly taller and clearly wider.
constexpr glm::ivec2 kSizes[] = {{540, 960}, {1080, 2340}, {1200, 1600}};

class ScreenLayoutTest : public ScreensFixture {
protected:
    // Restarts the game at another size. The size is set after the reset and before the scene
    // loads, so the interface is built for it; SetUp's 1080 x 1920 would otherwise apply to every
    // shape.
    void StartAt(glm::ivec2 size) {
        Application::Instance().Reset();
        Tweens::Reset();
        Screen::SetSize(size.x, size.y);
        StartGame();
        Seconds(1.0f);  // the menu has slid in
    }
    GameObject& Named(std::string_view name) {
        GameObject* o = Application::Instance().scene().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
};

// Compares the controls under readable labels, so a failure can name the pair. The controls are
// looked up anew for every size because StartAt builds a new scene.
TEST_F(ScreenLayoutTest, StartMenuControlsKeepApartOnEveryShape) {
    for (const glm::ivec2 size : kSizes) {
        SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
        StartAt(size);
        ASSERT_EQ(ui().CurrentScreen(), ScreenType::StartScreen);
        ASSERT_NE(KxManager::Instance, nullptr);
        GameObject* pushItem = KxManager::Instance->pushItem;
        // The tile has to be visible here, or its entry in the comparison would say nothing about
        // the space it takes on the menu.
        ASSERT_TRUE(pushItem && pushItem->activeInHierarchy()) << "the cross-promotion tile shows";
        ExpectApart({{"settings", Pieces(refs().SettingsButton->gameObject())},
                     {"coins", Pieces(*refs().CurrencyRoot)},
                     {"world map", Pieces(Named("WorldMap"))},
                     {"shop", Pieces(Named("ShopButton"))},
                     {"codes", Pieces(Named("CodesButton"))},
                     {"online reward", Pieces(Named("OnlineRewardButton"))},
                     {"daily rewards", Pieces(Named("DailyRewardsButton"))},
                     {"daily missions", Pieces(Named("DailyMissionsButton"))},
                     {"cross-promotion", Pieces(*pushItem)},
                     {"tap to play", Pieces(*refs().TapToPlayText)},
                     {"upgrades", Pieces(*refs().IncrementalsRoot)}},
                    size);
    }
}

// Tall phones leave a band above the interface for the notch; tablets are wider than a phone.
TEST_F(ScreenLayoutTest, FullScreenBackgroundsCoverEveryShape) {
    // One game per size goes through four screens. The first three are closed with the back key
    // before the next is opened; the chest room stays open and therefore comes last, and the reset
    // in StartAt clears it away.
    for (const glm::ivec2 size : kSizes) {
        SCOPED_TRACE(::testing::Message() << size.x << "x" << size.y);
        StartAt(size);

        Tap(refs().SettingsButton->gameObject());
        Seconds(0.5f);
        ASSERT_NE(DarkBG::Instance, nullptr);
        ASSERT_TRUE(DarkBG::Instance->gameObject().activeInHierarchy());
        EXPECT_TRUE(BoxOf(DarkBG::Instance->gameObject()).Covers(size))
            << "the dim under a popup " << BoxOf(DarkBG::Instance->gameObject());
        PressBack();
        Seconds(0.5f);

        // The codes view is opened by command, so this step does not depend on the menu button's
        // position.
        ASSERT_TRUE(CommandRegistry::Instance().Execute("OpenCodes"));
        Seconds(0.5f);
        GameObject& codes = Named("CDKRewardView");
        ASSERT_TRUE(codes.activeInHierarchy());
        EXPECT_TRUE(BoxOf(codes).Covers(size)) << "the codes' dim " << BoxOf(codes);
        PressBack();
        Seconds(0.5f);

        Tap(Named("ShopButton"));
        Seconds(1.0f);
        // Three edges are checked: left, right and the one at y = 0. At 540 x 960 the panel must
        // reach from x <= 0 to x >= 540, while its upper end is left free, unlike the other
        // backgrounds, which must cover the full size.
        const Box shop = BoxOf(Named("WhiteBG"));
        EXPECT_TRUE(shop.min.x <= 0.0f && shop.max.x >= float(size.x) && shop.min.y <= 0.0f)
            << "the shop's panel " << shop;
        PressBack();
        Seconds(1.0f);

        ASSERT_TRUE(CommandRegistry::Instance().Execute("TestChestRoom"));
        Seconds(1.0f);
        ASSERT_EQ(ui().CurrentScreen(), ScreenType::ChestRoom);
        // The lookup starts at the chest room's own root, so another object called "Background"
        // elsewhere in the scene cannot be measured by mistake.
        Transform* room = refs().ChestRoomRoot->transform().Find("Background");
        ASSERT_NE(room, nullptr);
        EXPECT_TRUE(BoxOf(room->gameObject()).Covers(size)) << "the chest room " << BoxOf(room->gameObject());
    }
}

}  // namespace
}  // namespace vorlin::testing
