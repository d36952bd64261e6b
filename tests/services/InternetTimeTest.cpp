// The internet clock against servers this test runs on 127.0.0.1: one telling the time, one
// lying by decades, one without a date header, one that never answers, and a refused port. No
// request leaves the machine.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "game/services/InternetTime.h"
#include "game/services/OnlineRewardManager.h"
#include "tests/services/ServicesFixture.h"
#include "tests/support/LocalHttpServer.h"

namespace vorlin::testing {
namespace {

// A port that refuses connections: bound, then closed.
std::string RefusedUrl() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname then writes the chosen
    // port back into a. The socket never listens.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/";
}

// Builds a clock aimed at the given local servers and runs frames until a condition holds. The
// clock's timeout and retry delay are cut short to keep the tests quick, and the slowest frame is
// remembered to show that network work stays off the frame thread.
class InternetTimeTest : public ServicesFixture {
public:
    void SetUp() override {
        ServicesFixture::SetUp();
        // The flag is static and outlives a test; left set, it would silence the notice that later
        // tests look for in the log.
        InternetTime::OfflineNoticeGiven = false;
    }
    InternetTime& Clock(const std::vector<std::string>& sites) {
        GameObject* o = scene().CreateGameObject("InternetTime");
        // Kept inactive until the sites, delays and reachability check are in place, so the
        // component does not start on its defaults.
        o->SetActive(false);
        InternetTime* t = o->AddComponent<InternetTime>();
        t->NetworkReachable = [] { return true; };  // the servers are local
        t->config.sites = sites;
        t->config.timeoutSeconds = 0.4f;
        t->config.retrySeconds = 1.0f;
        o->SetActive(true);
        return *t;
    }
    // Frames (1/60 s of the frame clock each) while the worker runs on the wall clock; the
    // slowest frame is kept.
    void FramesUntil(const std::function<bool()>& done, double wallSeconds = 10.0) {
        // Running out of time is not reported here: the loop just ends, so callers check the
        // condition again afterwards. The steady clock keeps the limit right even if the system
        // time is changed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done() && std::chrono::steady_clock::now() < end) {
            const auto t0 = std::chrono::steady_clock::now();
            Frame();
            slowest = std::max(slowest,
                               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            // Gives the worker and the servers time to run, and is not counted in slowest. Frame
            // time passes faster than wall time: a 1 s retry delay is about 60 frames, which takes
            // far less than a second here.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    double slowest = 0.0;
};

TEST(HttpDate, OnlyTheServersFormIsRead) {
    // The refused rows each break one thing: the zone name, the older long form, a day February
    // lacks, an unknown month, hour 24, a letter among the digits, and no text at all.
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", true},   {"Sun, 06 Nov 1994 08:49:37 UTC", false},
        {"Sunday, 06-Nov-94 08:49:37 GMT", false}, {"Sun, 31 Feb 1994 08:49:37 GMT", false},
        {"Sun, 06 Foo 1994 08:49:37 GMT", false},  {"Sun, 06 Nov 1994 24:49:37 GMT", false},
        {"Sun, 06 Nov 1994 08:4x:37 GMT", false},  {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = ParseHttpDate(c.text);
        ASSERT_EQ(d.has_value(), c.ok);
        if (c.ok) {
            // The first 19 characters are the date and time down to the second; whatever follows
            // is left out of the comparison.
            EXPECT_EQ(d->ToIsoString().substr(0, 19), "1994-11-06T08:49:37");
        }
    }
}

TEST_F(InternetTimeTest, ItSynchronisesWithTheHonestServerAndIgnoresTheOthers) {
    // An hour off the device clock, so a correct result cannot be mistaken for the device's own
    // time.
    const DateTime ahead = DateTime::UtcNow().AddHours(1);
    LocalHttpServer honest(LocalHttpServer::Mode::Date, HttpDate(ahead));
    LocalHttpServer liar(LocalHttpServer::Mode::Date, HttpDate(DateTime::UtcNow().AddDays(-365.0 * 20)));
    LocalHttpServer nodate(LocalHttpServer::Mode::NoDate);
    // The honest server comes last, so the clock has to get past a refusal, a false date and a
    // missing one before it can synchronise.
    InternetTime& clock = Clock({RefusedUrl(), liar.Url(), nodate.Url(), honest.Url()});
    Frame();
    EXPECT_TRUE(clock.Loading());
    EXPECT_FALSE(clock.GetInternetTime().has_value());
    FramesUntil([&] { return clock.Synched(); });
    ASSERT_TRUE(clock.Synched());
    EXPECT_FALSE(clock.Loading());
    EXPECT_EQ(clock.LastSite(), honest.Url());
    // One hour is 3600 s. The two seconds of slack cover the HTTP date, which holds whole seconds
    // only, and the time the request takes.
    EXPECT_NEAR(double(clock.TicksOffset()) / double(DateTime::TicksPerSecond), 3600.0, 2.0);
    const auto now = clock.GetInternetTime();
    ASSERT_TRUE(now.has_value());
    EXPECT_NEAR(now->SecondsSince(DateTime::Now()), 3600.0, 2.0);
    // Waiting out even one 0.4 s timeout inside a frame would go far over 16 ms.
    EXPECT_LT(slowest, 0.016) << "a frame waited on the network";
}

TEST_F(InternetTimeTest, WithNoSiteAnsweringItRunsOnTheDeviceClockAndTriesAgain) {
    LocalHttpServer silent(LocalHttpServer::Mode::Silent);
    // Thirty years ahead, where the liar of the previous test was twenty years behind: a false
    // date must be refused in both directions.
    LocalHttpServer liar(LocalHttpServer::Mode::Date, HttpDate(DateTime::UtcNow().AddDays(365.0 * 30)));
    InternetTime& clock = Clock({silent.Url(), liar.Url(), RefusedUrl()});
    FramesUntil([&] { return clock.Attempts() == 4 && !clock.Loading(); });
    ASSERT_FALSE(clock.Loading());
    EXPECT_FALSE(clock.Synched());
    EXPECT_FALSE(clock.GetInternetTime().has_value());
    EXPECT_TRUE(Logged("runs on the device clock"));
    EXPECT_TRUE(Logged(liar.Url() + ": its date"));
    EXPECT_LT(slowest, 0.016) << "a frame waited for the silent server";
    // After the retry delay (1 s of the frame clock here) it asks again, twice, and says nothing
    // more: neither the notice nor the sites' failures again.
    logs.clear();
    for (int retry = 0; retry < 2; ++retry) {
        // The server's own request count proves that a new round really went out; the second wait
        // then lets that round finish.
        const int before = liar.Requests();
        FramesUntil([&] { return liar.Requests() > before; });
        EXPECT_GT(liar.Requests(), before);
        FramesUntil([&] { return !clock.Loading(); });
        EXPECT_FALSE(clock.Loading());
    }
    EXPECT_FALSE(Logged("runs on the device clock"));
    EXPECT_FALSE(Logged(liar.Url()));
    // Going to the background ends the attempt at once; coming back starts one.
    clock.OnApplicationPause(true);
    EXPECT_TRUE(clock.Loading());
    clock.OnApplicationPause(false);
    EXPECT_TRUE(clock.Loading());
}

TEST_F(InternetTimeTest, WithoutANetworkItSaysSoAndUseMachineTimeAnswersTheDeviceClock) {
    InternetTime& clock = Clock({RefusedUrl()});
    // Replaces the check set by Clock() before the first frame runs, so no attempt has begun yet.
    clock.NetworkReachable = [] { return false; };
    Frame();
    EXPECT_FALSE(clock.Loading());
    EXPECT_TRUE(Logged("runs on the device clock")) << "no network: said once";
    // With this set the clock answers although it never synchronised, and what it gives is the
    // device's time.
    clock.UseMachineTime = true;
    const auto t = clock.GetInternetTime();
    ASSERT_TRUE(t.has_value());
    EXPECT_NEAR(t->SecondsSince(DateTime::Now()), 0.0, 1.0);
}

TEST_F(InternetTimeTest, TheOnlinePotFillsEveryIntervalUpToItsCap) {
    auto* m = scene().CreateGameObject("Online")->AddComponent<OnlineRewardManager>();
    m->BeginTimeLoop();
    // Slightly over 30 s, so the frame that completes the interval is included.
    RunGameSeconds(30.05);
    EXPECT_EQ(m->OnlineMoney(), 10) << "incremental 1 at level 0: 10 coins a payment";
    // 24 more payments of 10 on top of the first make 250. Each may come up to a frame late, 24/60
    // = 0.4 s in all, which the extra second covers.
    RunGameSeconds(24 * 30.0 + 1.0);  // each payment waits for the frame that reaches 30 s
    EXPECT_EQ(m->OnlineMoney(), 250);
    // 250 + 260 would be 510, so the cap of 500 has to cut this payment.
    m->config.basePayment = 260;
    RunGameSeconds(30.0);
    EXPECT_EQ(m->OnlineMoney(), 500) << "a payment past the cap is cut to it";
    RunGameSeconds(10.0);
    EXPECT_EQ(m->OnlineTime(), 0.0f) << "a full pot keeps the progress empty";
    m->ClearMoney();
    RunGameSeconds(10.0);
    // The count starts again from zero once the pot is emptied; 10 s is short of the 30 s
    // interval, so nothing is paid yet. The tolerance is three frames of 1/60 s.
    EXPECT_NEAR(m->OnlineTime(), 10.0f, 0.05f);
    EXPECT_EQ(m->OnlineMoney(), 0);
}

}  // namespace
}  // namespace vorlin::testing
