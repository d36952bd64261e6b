/*
 * Plays rewarded videos on the desktop platform, moving time on by whole frames, and checks how
 * often each request is answered and with what. A request goes from AdsManager to the platform
 * last given to Kx::SetPlatform, and its answer comes back through the callback; some tests swap
 * in a platform that stays silent or answers at once. Settings, platform and isPingCe are shared
 * between tests, so SetUp sets them afresh before the game starts. The remaining tests cover the
 * analytics file, channel names, web addresses and the loading button.
 */
#include <nlohmann/json.hpp>

#include <fstream>

#include "GameFixture.h"
#include "engine/io/Settings.h"
#include "game/publisher/KxChannel.h"
#include "game/publisher/KxManager.h"
#include "game/services/AdsManager.h"
#include "game/ui/RVLoadingButton.h"

using namespace vorlin;

namespace {

class RewardedVideos : public vorlin::testing::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Settings::Reload();
        // The waits in the tests follow from these two lengths: Seconds(0.6f) outlasts a load and
        // Seconds(2.5f) a whole video.
        Settings::SetFloat("Desktop.AdLoadSeconds", 0.5f);
        Settings::SetFloat("Desktop.VideoSeconds", 2.0f);
        Kx::SetPlatform(std::make_unique<Kx::DesktopKxPlatform>());
        KxChannel::Instance().isPingCe = false;
        StartGame();
        ASSERT_NE(AdsManager::Instance, nullptr);
        ASSERT_NE(KxManager::Instance, nullptr);
    }
    void TearDown() override {
        // The channel instance outlives the test; left on, the flag would make later requests
        // succeed without a video.
        KxChannel::Instance().isPingCe = false;
        GameFixture::TearDown();
    }
    // Adding a half rounds to the nearest frame, so 0.6 s is 36 frames even if the float product
    // falls just under.
    void Seconds(float s) { Frame(int(s * 60.0f + 0.5f)); }
    AdsManager& ads() { return *AdsManager::Instance; }
};

}  // namespace

TEST_F(RewardedVideos, PlacementsLoadThenSuccessReachesOnlyItsCallerOnce) {
    EXPECT_FALSE(ads().IsRewardedAdAvailable(KxVideoStr::level_fail_kvrn));
    Seconds(0.6f);
    ASSERT_TRUE(ads().IsRewardedAdAvailable(KxVideoStr::level_fail_kvrn));
    std::vector<bool> answers;
    int rewards = 0;
    ads().ShowRewarded(KxVideoStr::level_fail_kvrn, [&](bool ok) {
        answers.push_back(ok);
        if (ok) ++rewards;
    });
    // A second request while one plays is refused and never answered to the first caller.
    int second = 0;
    ads().ShowRewarded(KxVideoStr::double_kvrn, [&](bool) { ++second; });
    ASSERT_TRUE(Desk().CurrentOverlay());
    Seconds(1.0f);
    EXPECT_TRUE(answers.empty());  // not before the end of the video
    // With the second before, 2.2 s have passed, just beyond the end of the 2 s video.
    Seconds(1.2f);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(second, 0);
    // Leaves time for a repeated answer to show up, which would raise the size to 2.
    Seconds(5.0f);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(RewardedVideos, SkippingOrFailingGrantsNothing) {
    Seconds(0.6f);
    (void)ads().IsRewardedAdAvailable(KxVideoStr::double_kvrn);
    // Waits out another full load after the question above, so the video is ready even if its
    // loading starts only when asked for.
    Seconds(0.6f);
    std::vector<bool> answers;
    ads().ShowRewarded(KxVideoStr::double_kvrn, [&](bool ok) { answers.push_back(ok); });
    Seconds(0.5f);
    // Half a second into a 2 s video. No frame runs before the check, so the false answer has to
    // arrive inside this call.
    Desk().SkipOrClose();
    EXPECT_EQ(answers, std::vector<bool>{false});

    Settings::SetBool("Desktop.VideosFail", true);
    Seconds(0.6f);
    ads().ShowRewarded(KxVideoStr::double_kvrn, [&](bool ok) { answers.push_back(ok); });
    // Longer than the whole video, so the failure is seen whether it comes at the start or at the
    // end. It adds a second false behind the one from the skip.
    Seconds(3.0f);
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    Settings::SetBool("Desktop.VideosFail", false);
}

TEST_F(RewardedVideos, NotReadyShowsTheMessageAndOpensNothing) {
    Settings::SetBool("Desktop.AdsNeverReady", true);
    // Drops the calls made while the game started, so that front() below is the first call of this
    // request.
    Desk().ClearCalls();
    int answers = 0;
    ads().ShowRewarded(KxVideoStr::buff_kvrn, [&](bool) { ++answers; });
    Seconds(10.0f);
    // Not ready is not the same as failed: the callback is not called at all, and the player only
    // gets the message.
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(KxManager::Instance->LastFloatText(), "暂无视频广告，请稍后重试!");
    EXPECT_FALSE(Desk().CurrentOverlay());
    for (auto& c : Desk().Calls()) EXPECT_NE(c.method, "openAd");
    // The native ad is always closed first, even when no video is ready.
    EXPECT_EQ(Desk().Calls().front().method, "closeAd");
    Settings::SetBool("Desktop.AdsNeverReady", false);
}

TEST_F(RewardedVideos, ReviewBuildSucceedsAtOnceAndOffersNothing) {
    KxChannel::Instance().isPingCe = true;
    Seconds(1.0f);
    EXPECT_FALSE(ads().IsRewardedAdAvailable(KxVideoStr::level_fail_kvrn));
    bool answered = false;
    // The variable takes the value of the answer, so the check below needs both a call before
    // ShowRewarded returns and a true in it.
    ads().ShowRewarded(KxVideoStr::level_fail_kvrn, [&](bool ok) { answered = ok; });
    EXPECT_TRUE(answered);
    EXPECT_FALSE(Desk().CurrentOverlay());
}

TEST_F(RewardedVideos, AnswersAfterTheCallerIsGoneOrTooLateDoNothing) {
    Seconds(0.6f);
    (void)ads().IsRewardedAdAvailable(KxVideoStr::shop_kvrn);
    Seconds(0.6f);
    struct Screen : Object {};
    auto screen = std::make_unique<Screen>();
    int answers = 0;
    // The last argument ties the answer to the screen. The callback itself touches only the
    // counter, which outlives the screen, so an answer delivered by mistake would be counted.
    ads().ShowRewarded(KxVideoStr::shop_kvrn, [&](bool) { ++answers; }, screen.get());
    screen.reset();
    Seconds(3.0f);
    EXPECT_EQ(answers, 0);

    // An SDK that never answers: the request counts as failed after the length plus a margin.
    struct SilentPlatform : Kx::DesktopKxPlatform {
        // Drops the callback, which leaves the time limit as the only way for the request to end.
        void openAd(const std::string&, Kx::AdCallback) override {}
        bool isAdReady(const std::string&) override { return true; }
    };
    Kx::SetPlatform(std::make_unique<SilentPlatform>());
    std::vector<bool> late;
    ads().ShowRewarded(KxVideoStr::shop_kvrn, [&](bool ok) { late.push_back(ok); });
    // Stops one second short of the limit, which is the 2 s video plus the margin; the two seconds
    // after the check go one second past it.
    Seconds(2.0f + KxManager::Instance->RewardedAnswerMargin - 1.0f);
    EXPECT_TRUE(late.empty());
    Seconds(2.0f);
    EXPECT_EQ(late, std::vector<bool>{false});
    Kx::SetPlatform(std::make_unique<Kx::DesktopKxPlatform>());
}

TEST_F(RewardedVideos, AnalyticsFileHoldsAPlayedLevelInOrder) {
    gc().StartLevel(false);
    gc().LevelComplete(4.0f);
    // Read while the game is still running, so the events must have reached the file by now and
    // not only at shutdown.
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> names;
    std::string line;
    nlohmann::json success;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        names.push_back(j["event"]);
        if (j["event"] == "levelSuccess") success = j;
    }
    const std::vector<std::string> expected{"PlayWithSkin", "levelStarted", "levelSuccess"};
    ASSERT_GE(names.size(), expected.size());
    // Compares only the last three events, since others may have been written before the level.
    // The size check above keeps end() - 3 inside the list.
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), expected);
    EXPECT_EQ(success["dimensions"]["Level"], 0);
    EXPECT_EQ(success["dimensions"]["Attempts"], 1);
    EXPECT_EQ(success["value"], 0.0);
}

TEST(Channels, NamesMapToChannels) {
    EXPECT_EQ(KxChannel::FromName("oppo"), Channel::oppo);
    // Names are compared whole: this one begins with "oppo" but has a channel of its own.
    EXPECT_EQ(KxChannel::FromName("opposd"), Channel::opposd);
    EXPECT_EQ(KxChannel::FromName("vivo"), Channel::vivo);
    EXPECT_EQ(KxChannel::FromName("xiaomi"), Channel::normal);
    EXPECT_EQ(KxChannel::FromName(""), Channel::normal);
}

TEST(Browser, OnlyWebAddressesAreOpened) {
    Application::Instance().headless = true;
    EXPECT_TRUE(Kx::DesktopKxPlatform::OpenUrl("https://example.org/privacy"));
    EXPECT_FALSE(Kx::DesktopKxPlatform::OpenUrl("file:///etc/passwd"));
    // A web prefix alone is not enough: this address is refused for what follows it, and the next
    // one looks like a command-line option.
    EXPECT_FALSE(Kx::DesktopKxPlatform::OpenUrl("https://x.org/a; rm -rf /"));
    EXPECT_FALSE(Kx::DesktopKxPlatform::OpenUrl("--help"));
}

TEST_F(RewardedVideos, LoadingButtonIgnoresAPressDuringItsOwnClickAndRaisesOnEveryAnswer) {
    GameObject* go = Application::Instance().scene().CreateGameObject("RV");
    auto* button = go->AddComponent<RVLoadingButton>();
    button->Placement = KxVideoStr::double_kvrn;
    int clicks = 0;
    button->OnButtonClicked.Subscribe([&] { ++clicks; });
    Seconds(0.6f);
    (void)ads().IsRewardedAdAvailable(KxVideoStr::double_kvrn);
    Seconds(0.6f);
    button->OnClick();
    Desk().SkipOrClose();  // a skipped video still raises the click
    EXPECT_EQ(clicks, 1);
    // The click is raised for either answer, so _watched is what tells a handler whether the video
    // was seen through.
    EXPECT_FALSE(button->_watched);
    Seconds(0.6f);
    button->OnClick();
    Seconds(2.5f);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(button->_watched);

    // An SDK that answers inside the request: a press from the answer's handler is ignored.
    struct InstantPlatform : Kx::DesktopKxPlatform {
        bool isAdReady(const std::string&) override { return true; }
        // Answers before openAd returns, so the button's click handlers run while its OnClick is
        // still on the stack.
        void openAd(const std::string&, Kx::AdCallback cb) override { cb(true); }
    };
    Kx::SetPlatform(std::make_unique<InstantPlatform>());
    int nested = 0;
    button->OnButtonClicked.Subscribe([&] {
        ++nested;
        // Were this press not ignored, each answer would start another request and the calls would
        // nest without end.
        button->OnClick();
    });
    button->OnClick();
    EXPECT_EQ(nested, 1);
    button->OnClick();  // once the request returned it can be pressed again
    EXPECT_EQ(nested, 2);
    Kx::SetPlatform(std::make_unique<Kx::DesktopKxPlatform>());
}
