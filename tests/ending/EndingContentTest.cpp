// The ending's tunables file: the shipped one loads, and a wrong entry names itself and changes
// nothing.
#include <gtest/gtest.h>

#include "engine/io/Files.h"
#include "game/ending/EndingContent.h"

namespace vorlin {
namespace {

// Reads the asset from the directory compiled in as VORLIN_ASSETS_DIR. Retuning either number
// checked below in ending.json means changing it here too.
TEST(EndingContent, ShippedFileLoads) {
    const std::optional<std::string> text = ReadFile(std::string(VORLIN_ASSETS_DIR) + "/data/ending.json");
    ASSERT_TRUE(text);
    EndingContent c;
    std::string error;
    // Asserted, not expected: after a failed parse the values below would say nothing about the
    // file. The parser's message is printed on failure.
    ASSERT_TRUE(ParseEndingContent(*text, c, error)) << error;
    EXPECT_EQ(c.MinCapacityToTriggerInteractiveEnd, 50);
    EXPECT_FLOAT_EQ(c.MaxAnimDuration, 3.5f);
    EXPECT_FALSE(c.EndingColors.empty());
}

// One broken input, and a piece of text that the error must contain. It is matched as a substring,
// so the rest of the message may change freely.
struct BadCase {
    const char* json;
    const char* where;
};

class EndingContentErrors : public ::testing::TestWithParam<BadCase> {};

TEST_P(EndingContentErrors, NameTheEntryAndKeepTheValues) {
    EndingContent c;
    // A marker that no case sets. Two cases carry a valid SecondPerRamp of 0.5 beside their bad
    // entry, so a parser that stored values before checking them all would leave 0.5 here.
    c.SecondPerRamp = 0.123f;
    std::string error;
    EXPECT_FALSE(ParseEndingContent(GetParam().json, c, error));
    EXPECT_NE(error.find(GetParam().where), std::string::npos) << error;
    EXPECT_FLOAT_EQ(c.SecondPerRamp, 0.123f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndingContentErrors,
    ::testing::Values(
        BadCase{"[1, 2]", "expected an object"}, BadCase{"{", "not valid JSON"},
        BadCase{R"({"finish": {"SecondPerRamp": 0.5, "MaxAnimDuration": "long"}})", "finish.MaxAnimDuration"},
        BadCase{R"({"finish": {"SecondPerRamp": 0.5, "MinCapacityToTriggerInteractiveEnd": 2.5}})",
                "finish.MinCapacityToTriggerInteractiveEnd"},
        BadCase{R"({"scorePanels": {"EndingPanelStepValue": 0}})", "scorePanels.EndingPanelStepValue"},
        BadCase{R"({"scorePanels": {"EndingColors": [[1, 0, 2]]}})", "scorePanels.EndingColors[0]"},
        BadCase{R"({"scorePanels": {"EndingColors": []}})", "scorePanels.EndingColors"},
        BadCase{R"({"endWidget": {"GoodColor": [1, 1]}})", "endWidget.GoodColor"},
        BadCase{R"({"revive": 5})", "revive"}));

}  // namespace
}  // namespace vorlin
