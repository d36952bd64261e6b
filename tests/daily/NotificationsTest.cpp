// The notifications left behind: the plan of five days, the manager's text rules and refresh,
// and the file the desktop stand-in writes when the game quits.
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/debug/CommandRegistry.h"
#include "engine/io/Settings.h"
#include "game/daily/DailyManager.h"
#include "game/daily/DailyNotifications.h"
#include "game/daily/GameClock.h"
#include "game/services/LocalizationManager.h"
#include "game/services/NotificationManager.h"
#include "tests/game_core/GameFixture.h"

namespace vorlin {
namespace {

// Every text but the offline one is a title and a body split by a bar. All of them differ, so a
// test can tell from the text which line was planned.
NotificationTexts Texts() {
    NotificationTexts t;
    for (size_t i = 0; i < 5; ++i) t.notifications[i] = "G|n" + std::to_string(i + 1);
    t.daily = "G|daily";
    t.newMissions = "G|missions";
    t.offline = "offline";
    return t;
}

TEST(NotificationPlan, TwoDifferentLinesADayInTheirHoursAndTheLastPairRepeats) {
    // Late in the evening, after both windows of the day. The first pair belongs to the next day,
    // the 11th.
    const DateTime now = DateTime::FromParts(2026, 3, 10, 21, 30);
    // The times and lines are drawn at random, so the limits are checked over forty seeds.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Rng rng(seed);
        NotificationPlanInput in;
        in.now = now;
        // Both daily events are already past, so neither adds a line of its own and the plan has 5
        // * 2 + 1 entries.
        in.missionsEnd = now.AddHours(-1);
        in.rewardStart = now.AddHours(-1);
        const auto plan = PlanNotifications(in, Texts(), rng);
        ASSERT_EQ(plan.size(), 11u);  // five pairs and the offline line
        for (int day = 0; day < 5; ++day) {
            // Pairs are stored in day order: day 0 at 0 and 1, day 4 at 8 and 9, and the offline
            // line at 10.
            const PlannedNotification& morning = plan[size_t(2 * day)];
            const PlannedNotification& evening = plan[size_t(2 * day + 1)];
            // The windows are measured from the midnight of the pair's own day: 09:30 to 13:00 and
            // 15:00 to 20:30.
            const DateTime midnight = now.Date().AddDays(day + 1);
            EXPECT_GE(morning.time.SecondsSince(midnight), 9.5 * 3600);
            EXPECT_LE(morning.time.SecondsSince(midnight), 13.0 * 3600);
            EXPECT_GE(evening.time.SecondsSince(midnight), 15.0 * 3600);
            EXPECT_LE(evening.time.SecondsSince(midnight), 20.5 * 3600);
            EXPECT_NE(morning.text, evening.text);
            // Only the fifth day repeats, so a player who stays away longer still gets two lines a
            // day.
            EXPECT_EQ(morning.repeatEveryDay, day == 4);
            EXPECT_EQ(evening.repeatEveryDay, day == 4);
            if (day == 0) {
                for (const auto* n : {&morning, &evening}) {
                    EXPECT_TRUE(n->text != "G|daily" && n->text != "G|missions")
                        << "only from the second day";
                }
            }
        }
        EXPECT_EQ(plan.back().text, "offline");
        // This is 09:30 on the 11th, before most of the pairs, so the plan is not sorted by time
        // and must be read by position.
        EXPECT_EQ(plan.back().time, now.AddHours(12));
    }
}

TEST(NotificationPlan, TheNextDailyEventComesFirstWhenItIsAhead) {
    const DateTime now = DateTime::FromParts(2026, 3, 10, 12, 0);
    struct Case {
        const char* name;
        // Hours from now; a negative value is an event already past.
        double missionsIn, rewardIn;
        bool shortTerm;
        const char* expected;  // the line after the five pairs, or null
    } cases[] = {
        {"missions end first", 3, 5, true, "G|missions"},         {"reward first", 6, 2, true, "G|daily"},
        {"missions ended, reward ahead", -1, 2, true, "G|daily"}, {"both past", -2, -1, true, nullptr},
        {"short-term lines off", 3, 5, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rng rng(7);
        NotificationPlanInput in;
        in.now = now;
        in.missionsEnd = now.AddHours(c.missionsIn);
        in.rewardStart = now.AddHours(c.rewardIn);
        in.useShortTerm = c.shortTerm;
        const auto plan = PlanNotifications(in, Texts(), rng);
        // At most one event line is added, the nearest one still ahead. With missions at 15:00 and
        // the reward at 17:00, only the missions line comes in, between the five pairs and the
        // offline line.
        ASSERT_EQ(plan.size(), c.expected ? 12u : 11u);
        if (c.expected) {
            EXPECT_EQ(plan[10].text, c.expected);
            EXPECT_EQ(plan[10].time,
                      now.AddHours(std::string(c.expected) == "G|missions" ? c.missionsIn : c.rewardIn));
        }
    }
}

// Runs the whole game and looks at its notifications in two places: the list pending in the
// desktop service and the file it writes.
class NotificationsScene : public testing::GameFixture {
protected:
    void TearDown() override {
        GameClock::SetClockOffsetHours(0);
        // The environment belongs to the whole process, so the values a test removed are put back.
        // A variable that had no value needs nothing, as it is still unset.
        for (auto& [name, value] : env_)
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
        Settings::DeleteAll();
        GameFixture::TearDown();
    }
    // The file holds one JSON object per line, in the order of the plan. A file that cannot be
    // opened gives an empty list, so the size checks catch it.
    std::vector<nlohmann::json> FileLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "notifications.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> env_;
    // Needs a started game. The cast to a reference throws std::bad_cast if the manager runs on
    // another service.
    const DesktopNotificationService& Desktop() {
        return dynamic_cast<const DesktopNotificationService&>(NotificationManager::Instance->service());
    }
};

TEST_F(NotificationsScene, QuittingWritesTheNextNotificationsInChineseByDefault) {
    // A device that names no language.
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The value is copied before the variable is removed, because the pointer from getenv may
        // not stay valid after that.
        env_.emplace_back(var, v ? std::optional<std::string>(v) : std::nullopt);
        ::unsetenv(var);
    }
    // Comes after the variables are removed, so that the game starts without a language from the
    // device.
    StartGame();
    ASSERT_NE(NotificationManager::Instance, nullptr);
    // The missions run out in four hours, before the next daily reward.
    save().dailyMissions.reset();
    // The set was just dropped, so this call draws one that starts 20 hours ago. With a period of
    // 24 hours, it ends in four.
    DailyManager::Instance->missions->Get(save(), DailyManager::Instance->Now().AddHours(-20));
    Application::Instance().Quit();
    const auto lines = FileLines();
    ASSERT_EQ(lines.size(), 12u);  // five pairs, the new missions, the offline coins
    EXPECT_EQ(lines[0]["title"], "冰道骑手");
    EXPECT_EQ(lines[0]["channel"], "channel_id");
    EXPECT_EQ(lines[10]["body"], "新的每日任务等你来挑战!");
    // The minute of tolerance covers the time the test itself takes to run.
    EXPECT_NEAR(DateTime::Parse(lines[10]["time"].get<std::string>())->SecondsSince(DateTime::Now()),
                4 * 3600, 60);
    EXPECT_EQ(lines[11]["title"], "Vorlin") << "the offline line has no title: the product's name";
    EXPECT_NE(lines[11]["body"].get<std::string>().find("冰道骑手"), std::string::npos);
    EXPECT_TRUE(lines[9]["repeatEveryDay"]);
    EXPECT_FALSE(lines[7]["repeatEveryDay"]);

    // Coming back cancels them and leaves a fresh set.
    Application::Instance().SetPaused(true);
    // Still 12 and not 24: the file is written anew, not added to.
    EXPECT_EQ(FileLines().size(), 12u);
    EXPECT_EQ(Desktop().Pending().size(), 12u);
}

TEST_F(NotificationsScene, TextsAreTitleBarBodyAndTheTestOneSurvivesRefreshes) {
    StartGame();
    NotificationManager& m = *NotificationManager::Instance;
    m.RefreshNotification();
    // The planned count depends on the game's state, so the checks below compare with it and not
    // with a fixed number.
    const size_t planned = Desktop().Pending().size();
    NotificationManager::ScheduleNotification("a|b|c", DateTime::Now(), false);
    EXPECT_TRUE(Logged("Invalid Push Notification text"));
    NotificationManager::ScheduleNotification("only a body", DateTime::Now(), false);
    // One more, not two: the text with two bars was refused, and the one without a bar went in
    // with the product's name as its title.
    ASSERT_EQ(Desktop().Pending().size(), planned + 1);
    EXPECT_EQ(Desktop().Pending().back().Title, "Vorlin");
    EXPECT_EQ(Desktop().Pending().back().Body, "only a body");

    // A negative number, a NaN and a delay that is too long must each leave test mode off.
    for (const char* bad : {"TestNotification -5", "TestNotification nan", "TestNotification 99999"}) {
        CommandRegistry::Instance().Execute(bad);
        EXPECT_FALSE(NotificationManager::TestMode) << bad;
    }
    ASSERT_TRUE(CommandRegistry::Instance().Execute("TestNotification 2"));
    EXPECT_TRUE(NotificationManager::TestMode);
    // The test notification is added last, so it is found at the back. Its argument is in minutes:
    // 2 gives 120 seconds.
    const DateTime fire = Desktop().Pending().back().FireTime;
    EXPECT_NEAR(fire.SecondsSince(DateTime::Now()), 120.0, 2.0);
    // Pausing and coming back both happen while test mode is on, and the test notification must
    // still be last after them.
    Application::Instance().SetPaused(true);
    Application::Instance().SetPaused(false);
    ASSERT_FALSE(Desktop().Pending().empty());
    EXPECT_EQ(Desktop().Pending().back().Body, "Test") << "test mode keeps it through the pause";
}

}  // namespace
}  // namespace vorlin
