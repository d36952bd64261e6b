// A seam nobody filled is visible: one warning naming it, then its neutral answer or null body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/core/Seam.h"

namespace vorlin::testing {
namespace {

// Tests what calling a Seam does before and after it is given a body. For the length of each test
// a log sink gathers the warnings, so a test can count them as well as look at the answers. The
// sink's lambda holds this fixture's pointer, so TearDown must remove it before the fixture goes.
class SeamTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink = Log::AddSink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::Warning) warnings.emplace_back(m);
        });
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        Log::SetEcho(true);
    }
    std::vector<std::string> warnings;
    int sink = 0;
};

TEST_F(SeamTest, UnfilledSeamWarnsOnceByNameAndAnswersItsNeutralValue) {
    Seam<float(int)> width{"Test.Width", 540.0f};
    EXPECT_FALSE(width.Filled());
    EXPECT_EQ(width(1), 540.0f);
    EXPECT_EQ(width(2), 540.0f);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Test.Width"), std::string::npos);

    width = [](int scale) { return 100.0f * float(scale); };
    EXPECT_EQ(width(3), 300.0f);
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SeamTest, NullBodyRunsTheContinuationAndAFilledSeamReplacesIt) {
    using Done = std::function<void()>;
    // The null body calls done itself, so a caller waiting on its continuation goes on even when
    // nobody filled the seam.
    Seam<void(Done)> unlock{"Test.Unlock", Seam<void(Done)>::NullBody{[](Done done) { done(); }}};
    int continued = 0;
    unlock([&] { ++continued; });
    EXPECT_EQ(continued, 1) << "the caller's continuation must still run";
    EXPECT_EQ(warnings.size(), 1u);

    Done held;
    // This body only stores done, so continued stays 1 until held() runs it.
    unlock = [&](Done done) { held = std::move(done); };
    unlock([&] { ++continued; });
    EXPECT_EQ(continued, 1);
    ASSERT_TRUE(held);
    held();
    EXPECT_EQ(continued, 2);
}

}  // namespace
}  // namespace vorlin::testing
