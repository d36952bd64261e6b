// The catalogue as loaded, its refusals, and the pure rules of owning and giving skins.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/io/Files.h"
#include "game/core/Save.h"
#include "game/shop/SkinCatalogue.h"
#include "game/shop/SkinRules.h"

namespace vorlin {
namespace {

using nlohmann::json;

// Checks the parsing of the shop catalogue and the rules for owning, giving and pricing skins,
// using the shipped data/shop.json as test data. The catalogue tests parse that file as it is, and
// then with one edit at a time that must be refused. The rules tests parse it into items and
// combine it with a save filled by hand and a seeded random generator. Names, positions, rarities
// and prices expected below are therefore those of the shipped file, and changing it can mean
// changing the tests.
json ShippedJson() {
    return json::parse(*ReadFile(AssetsPath() + "/data/shop.json"));
}

TEST(CatalogueTest, TheShippedCatalogueHasEnoughVariedSkins) {
    ShopItems items;
    std::string error;
    ASSERT_TRUE(ParseShopItems(ShippedJson().dump(), items, error)) << error;
    EXPECT_GE(items.CharacterSkins.size(), 12u);
    EXPECT_GE(items.RampSkins.size(), 8u);
    std::set<int> rarities;
    std::set<std::string> descriptions;
    for (const auto& c : items.CharacterSkins) {
        rarities.insert(c->Rarity);
        descriptions.insert(c->Description);
        EXPECT_NE(c->Skin, nullptr) << c->Name;
    }
    // The comparison is exact: each rarity from 0 to 3 must occur, and no other may.
    EXPECT_EQ(rarities, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(descriptions.size(), items.CharacterSkins.size()) << "every character skin looks different";
    std::set<const RampSkin*> ramps;
    // The set holds addresses, so two items that share one RampSkin object would make it smaller
    // than the list.
    for (const auto& r : items.RampSkins) ramps.insert(r->Skin.get());
    EXPECT_EQ(ramps.size(), items.RampSkins.size());
    // The rarity-0 panels hold more than one skin, so the random unlock has a wheel to turn.
    EXPECT_GE(std::count_if(items.CharacterSkins.begin(), items.CharacterSkins.end(),
                            [](const auto& c) { return c->Rarity == 0; }),
              3);
}

TEST(CatalogueTest, ABrokenEntryIsRefusedWithItsName) {
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* expected;
    };
    // Edits pick an entry by its index, and the expected text repeats that index with the entry's
    // name, so reordering shop.json breaks both. In the duplicate case the name reported is the
    // edited one, Base.
    const Case cases[] = {
        {"unknown rarity", [](json& j) { j["CharacterSkins"][4]["Rarity"] = 7; },
         "character skin 4 (Viking): unknown rarity 7"},
        {"negative rarity", [](json& j) { j["RampSkins"][1]["Rarity"] = -1; },
         "ramp skin 1 (Lava): unknown rarity -1"},
        {"missing rider template", [](json& j) { j["CharacterSkins"][2].erase("Look"); },
         "character skin 2 (Grape): needs its rider template"},
        {"ramp template not in the ramp skins", [](json& j) { j["RampSkins"][0]["Skin"] = "Marble"; },
         "ramp skin 0 (Ice): the ramp skin \"Marble\""},
        {"unknown hat", [](json& j) { j["CharacterSkins"][1]["Description"] = "FFFFFFFF;0;Sombrero"; },
         "character skin 1 (Mint): unknown hat \"Sombrero\""},
        {"name used twice", [](json& j) { j["CharacterSkins"][3]["Name"] = "Base"; },
         "character skin 3 (Base): the name is used twice"},
        {"start skin not sold", [](json& j) { j["StartRampSkin"] = "Nope"; }, "\"StartRampSkin\" Nope"},
        {"price out of range",
         [](json& j) {
             // Only the -5 in the middle is out of range; one bad price is enough to refuse the
             // whole list.
             j["CharacterSkinCosts"] = {3000, -5, 10};
         },
         "\"CharacterSkinCosts\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case edits a fresh copy, so an earlier fault cannot cause a later refusal.
        json j = ShippedJson();
        c.edit(j);
        ShopItems items;
        std::string error;
        EXPECT_FALSE(ParseShopItems(j.dump(), items, error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ParseShopItems(ShippedJson().dump(), items, error)) << error;
        save.UnlockedCharacterSkins = {"Base"};
        save.UnlockedRampSkins = {"Ice"};
    }
    // Lists the character skins up to and including rarityMax, in catalogue order; 3 covers the
    // whole range the catalogue uses.
    std::vector<std::string> OwnedAll(int rarityMax) {
        std::vector<std::string> out;
        for (const auto& c : items.CharacterSkins)
            if (c->Rarity <= rarityMax) out.push_back(c->Name);
        return out;
    }
    ShopItems items;
    VorlinSave save;
    // The fixed seed makes the random picks repeat from run to run.
    Rng rng{1234};
};

TEST_F(RulesTest, NamesResolveWhateverTheirCaseAndSpaces) {
    EXPECT_EQ(skins::StandardizeName("  Rein Deer "), "reindeer");
    // Returns the catalogue's own spelling for a loosely typed name, and an empty string for one
    // it does not hold.
    EXPECT_EQ(skins::CheckName(items, " rEIN deer"), "Reindeer");
    EXPECT_EQ(skins::CheckName(items, "GALAXY"), "Galaxy");
    EXPECT_EQ(skins::CheckName(items, "Yeti"), "");
    EXPECT_EQ(skins::GetSkinWithName(items, "reindeer"), nullptr) << "exact names only";
    EXPECT_EQ(skins::GetSkinIndexWithName(items, "Lava"), 1);
    EXPECT_EQ(skins::GetSkinIndexWithName(items, "Nope"), -1);
}

TEST_F(RulesTest, AnUnlockOrderGivesTheFirstSkinNotOwnedProposedOrReserved) {
    save.UnlockedCharacterSkins.push_back("Viking");
    save.ProposedItems = {"King"};
    save.dailyMissionsGift = "Angel";
    // The order is walked from the left: Viking is owned, King already proposed, Angel reserved,
    // Yeti not in the catalogue, so Wizard is the first that may be given. It is then added to
    // ProposedItems.
    SkinObject* s =
        skins::GetLockedItemInRarityRange(items, save, 1, 2, " viking ; KING,  angel;Yeti; wizard", {}, rng);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Name, "Wizard");
    EXPECT_EQ(save.ProposedItems, (std::vector<std::string>{"King", "Wizard"}));
    // Without the reservation flag the daily-missions gift may be given.
    save.ProposedItems = {"King"};
    // The first flag guards dailyMissionsGift. With it off, the walk passes Viking and King and
    // stops at Angel.
    skins::GiftReservations open{false, true, true};
    EXPECT_EQ(skins::GetLockedItemInRarityRange(items, save, 1, 2, "Viking;King;Angel", open, rng)->Name,
              "Angel");
}

TEST_F(RulesTest, AnExhaustedOrderFallsBackToARandomLockedSkinOfTheRange) {
    // With every character skin owned, only ramp skins are left to draw from.
    save.UnlockedCharacterSkins = OwnedAll(3);
    save.nextProgressionGift = "Candy";
    std::set<std::string> seen;
    // Only three skins can come up, so 200 draws repeat them many times, and a skin given by an
    // earlier draw must not make a later one fail.
    for (int i = 0; i < 200; ++i) {
        SkinObject* s = skins::GetLockedItemInRarityRange(items, save, 1, 2, "Base;Mint", {}, rng);
        ASSERT_NE(s, nullptr);
        seen.insert(s->Name);
    }
    // Ramp skins of rarities 1..2 only, never the reserved one, never the rarest (codes give those).
    EXPECT_EQ(seen, (std::set<std::string>{"Gold", "Disco", "Neon"}));
    // Now every skin of the range is owned except the reserved Candy, so the result is null until
    // the second flag, which guards nextProgressionGift, is turned off.
    save.UnlockedRampSkins = {"Ice", "Gold", "Disco", "Neon"};
    EXPECT_EQ(skins::GetLockedItemInRarityRange(items, save, 1, 2, "", {}, rng), nullptr);
    EXPECT_EQ(skins::GetLockedItemInRarityRange(items, save, 1, 2, "", {true, false, true}, rng)->Name,
              "Candy");
}

TEST_F(RulesTest, AffordabilityPrefersTheRampPage) {
    struct Case {
        int coins;
        std::vector<std::string> ramps;
        int expected;
    };
    // The result is a page: 1 for ramps, 0 for characters, -1 when nothing is affordable. With
    // only Ice owned, 3000 coins buy a ramp skin. Once Lava and Meadow are owned too, even 5999
    // buy no further one, and the character page is chosen.
    const Case cases[] = {
        {2999, {"Ice"}, -1},
        {3000, {"Ice"}, 1},
        {3000, {"Ice", "Lava", "Meadow"}, 0},
        {5999, {"Ice", "Lava", "Meadow"}, 0},
    };
    for (const Case& c : cases) {
        save.CurrencyAmount = c.coins;
        save.UnlockedRampSkins = c.ramps;
        EXPECT_EQ(skins::EnoughMoneyToBuyFromPage(items, save), c.expected) << c.coins;
    }
    // The save still owns the three ramp skins of the last case, so neither page has anything left
    // at the lowest price.
    save.UnlockedCharacterSkins = OwnedAll(0);
    save.CurrencyAmount = 5999;
    EXPECT_EQ(skins::EnoughMoneyToBuyFromPage(items, save), -1) << "rarity 1 costs 6000";
    EXPECT_EQ(skins::PriceOf(items, SkinKind::Character, 3), 10000) << "rarer panels cost the rarity-2 price";
}

}  // namespace
}  // namespace vorlin
