/*
 * Loads the publisher content that ships with the game, then feeds Parse small texts and checks
 * that each rejected one gets a message naming the entry at fault.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/publisher/PublisherContent.h"

namespace {

using vorlin::PublisherContent;

TEST(PublisherContent, TheShippedFileIsValidAndBrokenOnesNameTheirEntry) {
    std::string error;
    ASSERT_TRUE(PublisherContent::Load(error)) << error;
    EXPECT_FALSE(PublisherContent::Game().codes.empty());

    const std::string id = R"("crashReporterAppId": "0123abcdef")";
    struct Case {
        std::string text, error;  // error: a part of the message, empty when valid
    };
    // The valid first row is the model for the others. A 'g' is no hex digit, and eight digits are
    // too few for the id; codes of five or seven digits fail where six pass. A code or a skin used
    // twice is blamed on the second entry, codes[1]. The last row nests 5000 arrays, which must
    // end in an error message and not in a stack overflow.
    const Case cases[] = {
        {"{" + id + R"(, "codes": [{"code": 123456, "skin": "Ninja"}]})", ""},
        {R"({"crashReporterAppId": "0123abcdeg", "codes": []})", "crashReporterAppId"},
        {R"({"crashReporterAppId": "0123abcd", "codes": []})", "crashReporterAppId"},
        {"{" + id + R"(, "codes": [{"code": 12345, "skin": "Ninja"}]})", "codes[0].code"},
        {"{" + id + R"(, "codes": [{"code": 1234567, "skin": "Ninja"}]})", "codes[0].code"},
        {"{" + id + R"(, "codes": [{"code": "123456", "skin": "Ninja"}]})", "codes[0].code"},
        {"{" + id + R"(, "codes": [{"code": 123456, "skin": ""}]})", "codes[0].skin"},
        {"{" + id + R"(, "codes": [{"code": 123456, "skin": "A"}, {"code": 123456, "skin": "B"}]})",
         "codes[1]"},
        {"{" + id + R"(, "codes": [{"code": 123456, "skin": "A"}, {"code": 654321, "skin": "A"}]})",
         "codes[1]"},
        {"{" + id + R"(, "codes": {}})", "codes"},
        {"[1, 2]", "not a JSON object"},
        {std::string(5000, '[') + std::string(5000, ']'), "not a JSON object"},
    };
    for (const Case& c : cases) {
        // Cut to 120 characters because the nested text is 10000 long.
        SCOPED_TRACE(c.text.substr(0, 120));
        PublisherContent out;
        std::string why;
        const bool ok = PublisherContent::Parse(c.text, out, why);
        EXPECT_EQ(ok, c.error.empty()) << why;
        if (!c.error.empty()) {
            EXPECT_NE(why.find(c.error), std::string::npos) << why;
            // A failed parse hands out no codes, even when the first entry was fine and only the
            // second was refused.
            EXPECT_TRUE(out.codes.empty());
        }
    }
}

}  // namespace
