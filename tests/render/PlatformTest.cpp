// What the platform layer reads from the system, without a window.
#include <gtest/gtest.h>

#include "engine/platform/SystemInfo.h"

using namespace vorlin;

namespace {

// Codeset and modifier suffixes are dropped, and both separators work. For Chinese, script or
// country picks the variant: "zh-Hans" names no country yet yields CN, while "zh_HK" is
// traditional by country alone. "C" and "POSIX" count as English, and an unlisted language keeps
// its codes but is named Unknown.
TEST(SystemLocale, ParsesTheFormsSystemsUse) {
    struct Case {
        const char* text;
        const char* language;
        const char* country;
        const char* name;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", "zh", "CN", "ChineseSimplified"},
        {"zh-Hant-TW", "zh", "TW", "ChineseTraditional"},
        {"zh_HK", "zh", "HK", "ChineseTraditional"},
        {"zh-Hans", "zh", "CN", "ChineseSimplified"},
        {"en_US.UTF-8@euro", "en", "US", "English"},
        {"fr", "fr", "", "French"},
        {"C", "en", "", "English"},
        {"POSIX", "en", "", "English"},
        {"tlh_KX", "tlh", "KX", "Unknown"},
    };
    for (const Case& c : cases) {
        const SystemLocale l = ParseLocale(c.text);
        EXPECT_EQ(l.language, c.language) << c.text;
        EXPECT_EQ(l.country, c.country) << c.text;
        EXPECT_EQ(SystemLanguageName(l), c.name) << c.text;
    }
    // The result depends on the machine running the test, so only a non-empty language can be
    // expected.
    EXPECT_FALSE(PreferredLocale().language.empty());
}

}  // namespace
