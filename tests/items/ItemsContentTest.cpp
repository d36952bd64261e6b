// The items data file: the shipped values, and clear errors for wrong entries.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/items/ItemsContent.h"

using namespace vorlin;

namespace {

// Tests ParseItemsContent with the shipped items file and with small JSON texts written here. The
// call fills an ItemsContent and returns true, or returns false with an error that names the
// section and the entry. The shipped file is read from the assets folder, so changing one of the
// values checked here means changing this test as well.
TEST(ItemsContent, TheShippedFileParsesWithItsValues) {
    std::ifstream in(std::string(VORLIN_ASSETS_DIR) + "/data/items.json");
    std::stringstream text;
    text << in.rdbuf();
    ItemsContent c;
    c.MagnetTime = -1.0f;  // every value comes from the file
    std::string error;
    ASSERT_TRUE(ParseItemsContent(text.str(), c, error)) << error;
    EXPECT_FLOAT_EQ(c.MagnetTime, 10.0f);
    EXPECT_FLOAT_EQ(c.BoostTime, 5.0f);
    EXPECT_EQ(c.BasePoolSize, 1000);
    EXPECT_LE(c.BoostIncreaseSpeedMin, c.BoostIncreaseSpeedMax);
    EXPECT_EQ(c.KeyMinCoolDown, 3);
    EXPECT_EQ(c.KeyMaxCoolDown, 6);
}

TEST(ItemsContent, WrongEntriesAreNamedAndChangeNothing) {
    struct Case {
        const char* json;
        const char* error;  // empty: accepted
    };
    // Entries may be left out: an empty object and a lone MagnetTime both pass. A pair is also
    // checked together, so cooldowns of 5 and 4 are each acceptable but fail because the maximum
    // is below the minimum.
    const Case cases[] = {
        {R"({})", ""},
        {R"({"magnet": {"MagnetTime": 7}})", ""},
        {R"({"magnet": {"MagnetTime": "long"}})", "items.json: magnet.MagnetTime: expected a number"},
        {R"({"magnet": {"MagnetTime": 0}})", "items.json: magnet.MagnetTime: out of range"},
        {R"({"boost": {"UseBoost": 1}})", "items.json: boost.UseBoost: expected true or false"},
        {R"({"collectibles": {"BasePoolSize": 2.5}})",
         "items.json: collectibles.BasePoolSize: expected an integer"},
        {R"({"collectibles": {"BasePoolSize": -1}})", "items.json: collectibles.BasePoolSize: out of range"},
        {R"({"spawning": [1, 2]})", "items.json: spawning: expected an object"},
        {R"({"spawning": {"KeyMinCoolDown": 5, "KeyMaxCoolDown": 4}})",
         "items.json: spawning.KeyMaxCoolDown: below KeyMinCoolDown"},
        {R"({"boost": {"BoostIncreaseSpeedMin": 0.5, "BoostIncreaseSpeedMax": 0.1}})",
         "items.json: boost.BoostIncreaseSpeedMax: below BoostIncreaseSpeedMin"},
        {R"([1])", "items.json: expected an object"},
        {R"({"boost": )", "items.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        // Fresh content for each case, so a value accepted earlier, such as the 7, cannot reach
        // the check below, which expects the starting 10.
        ItemsContent content;
        std::string error;
        const bool ok = ParseItemsContent(c.json, content, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
        if (!ok) {
            EXPECT_FLOAT_EQ(content.MagnetTime, 10.0f) << "left as it was: " << c.json;
        }
    }
}

}  // namespace
