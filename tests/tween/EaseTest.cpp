/*
 * Checks the easing curves as plain functions of progress, with no tween or clock running. One
 * test loops over the whole enum for rules that all curves share, another compares chosen points
 * with values worked out by hand, and the last samples the inside of the range for overshoot. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/tween/Ease.h"

using namespace vorlin;

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndIsFoundByItsName) {
    // The cast relies on the enumerators running from 0 without gaps up to kEaseCount.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease ease = Ease(i);
        const std::string_view name = EaseName(ease);
        EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f) << name;
        EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f) << name;
        // Progress outside 0 to 1 is clamped, so a late frame cannot push a curve past its end.
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f) << name;
        EXPECT_EQ(EaseValue(ease, 2.0f), 1.0f) << name;
        // Continuous at both ends: no jump just inside the range.
        EXPECT_NEAR(EaseValue(ease, 1e-6f), 0.0f, 0.01f) << name;
        EXPECT_NEAR(EaseValue(ease, 1.0f - 1e-6f), 1.0f, 0.01f) << name;
        // This has to be an assertion that stops the test, because the next line dereferences the
        // optional.
        ASSERT_TRUE(EaseFromName(name)) << name;
        EXPECT_EQ(*EaseFromName(name), ease);
    }
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
    // Upper and lower case are treated alike, but the whole name must match: one extra letter
    // finds nothing.
    EXPECT_EQ(EaseFromName("outquad"), Ease::OutQuad);
    EXPECT_EQ(EaseFromName("INOUTBACK"), Ease::InOutBack);
    EXPECT_FALSE(EaseFromName("OutQuadd"));
    EXPECT_FALSE(EaseFromName(""));
}

// The InOut curves are two halves: InOutQuad gives 2 * 0.25 * 0.25 = 0.125 at a quarter and 1 -
// 0.125 = 0.875 at three quarters. OutSine at a third is the sine of 30 degrees, 0.5.
TEST(Ease, KnownValuesOfThePennerCurves) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},     {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::InQuint, 0.5f, 0.03125f},    {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutSine, 1.0f / 3.0f, 0.5f}, {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutCirc, 0.5f, 0.8660254f},  {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
        {Ease::InBack, 0.5f, -0.0876975f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " " << c.t;
}

TEST(Ease, OnlyBackAndElasticLeaveTheUnitRange) {
    struct Case {
        Ease ease;
        bool below, above;  // dips under 0 / goes over 1 somewhere inside
    };
    const Case cases[] = {
        {Ease::InBack, true, false},     {Ease::OutBack, false, true},      {Ease::InOutBack, true, true},
        {Ease::InElastic, true, false},  {Ease::OutElastic, false, true},   {Ease::InOutElastic, true, true},
        {Ease::OutBounce, false, false}, {Ease::InOutBounce, false, false}, {Ease::InOutExpo, false, false},
        {Ease::InOutCirc, false, false}, {Ease::OutQuint, false, false},
    };
    for (const Case& c : cases) {
        // Starting from 0 and 1 means a curve that stays inside the range leaves both untouched.
        // The margin of 1e-4 below keeps rounding noise from counting as overshoot.
        float lo = 0.0f, hi = 1.0f;
        for (int i = 1; i < 1000; ++i) {
            const float v = EaseValue(c.ease, float(i) / 1000.0f);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        EXPECT_EQ(lo < -1e-4f, c.below) << EaseName(c.ease) << " min " << lo;
        EXPECT_EQ(hi > 1.0f + 1e-4f, c.above) << EaseName(c.ease) << " max " << hi;
    }
    // A larger overshoot pulls further past the end.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f, 3.0f), EaseValue(Ease::OutBack, 0.8f));
}
