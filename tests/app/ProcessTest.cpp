// The game as the system treats it: started with bad arguments, stopped by signals, killed in the
// middle of its saves, held to a file size limit. Each run has its own data folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "tests/support/LocalHttpServer.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kGame = VORLIN_BINARY_DIR "/app/vorlin";

class GameProcess : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vorlin-process-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Starts the game with args; stderr goes to dir/err.log. fileLimit > 0 sets RLIMIT_FSIZE.
    pid_t Start(std::vector<std::string> args, long fileLimit = 0) {
        args.insert(args.begin(), kGame);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string err = (dir / "err.log").string();
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, 2);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            if (fileLimit > 0) {
                const rlimit limit{rlim_t(fileLimit), rlim_t(fileLimit)};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execve(argv[0], argv.data(), environ);
            ::_exit(127);
        }
        return pid;
    }
    // Waits for the process; its exit status, or 128 + the signal that ended it.
    static int Wait(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Run(std::vector<std::string> args, long fileLimit = 0) {
        return Wait(Start(std::move(args), fileLimit));
    }
    std::vector<std::string> ErrorLines() const {
        std::ifstream in(dir / "err.log");
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    std::string Data() const { return (dir / "data").string(); }
    nlohmann::json SavedGame() const {
        std::ifstream in(dir / "data" / "save.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    int Count(std::string_view part) const {
        int n = 0;
        for (auto& e : fs::directory_iterator(dir / "data"))
            n += e.path().filename().string().find(part) != std::string::npos;
        return n;
    }
    // Waits until the game has written its save since `after` (the game scene runs), up to 10 s.
    bool WaitForSave(fs::file_time_type after) const {
        const fs::path save = dir / "data" / "save.json";
        for (int i = 0; i < 500; ++i) {
            std::error_code ec;
            if (fs::exists(save, ec) && fs::last_write_time(save, ec) > after) return true;
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }
    static fs::file_time_type Now() { return fs::file_time_type::clock::now(); }

    fs::path dir;
};

}  // namespace

TEST_F(GameProcess, BadArgumentsGiveOneShortLineAndStatusTwo) {
    const std::string longName(5000, 'a');
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--frames", "abc"}, "\"abc\" is not a number; give a whole number of frames from 0 to 2147483647"},
        {{"--frames", "99999999999"}, "is out of range"},
        {{"--frames", "-1"}, "is out of range"},
        {{"--screen", "4294967360x100"}, "--screen must be WxH with whole numbers from 64 to 16384"},
        {{"--screen", "16385x100"}, "from 64 to 16384"},
        {{"--screen", "100"}, "from 64 to 16384"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--input", longName}, "--input: no readable file"},
        {{"--input", (dir / "missing.input").string()}, "--input: no readable file"},
        {{"--no-such-option"}, "no-such-option"},
        {{"--qa", "5"}, "--qa must be FIRST-LAST"},
        {{"--qa", "0-3"}, "levels from 1 to 100000"},
        {{"--qa", "9-3"}, "FIRST no more than LAST"},
        {{"--qa", "1-100001"}, "levels from 1 to 100000"},
        {{"--qa", "1-3", "--attempts", "0"},
         "--attempts: \"0\" is out of range; give a whole number from 1 to 100"},
        {{"--qa", "1-3", "--attempts", "x"}, "is not a number"},
        {{"--attempts", "2"}, "--attempts needs --qa"},
        {{"--report", "r.json"}, "--report needs --qa"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1].substr(0, 40) : ""));
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), 2);
        const auto lines = ErrorLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        EXPECT_LE(lines[0].size(), 320u);
    }
}

TEST_F(GameProcess, AnInputScriptMayStartWithAByteOrderMark) {
    std::ofstream(dir / "bom.input") << "\xEF\xBB\xBF# a comment\n5 exec GainKey 1\n";
    EXPECT_EQ(
        Run({"--headless", "--data-dir", Data(), "--frames", "400", "--input", (dir / "bom.input").string()}),
        0);
    EXPECT_EQ(SavedGame()["GameSave"]["KeyAmount"], 1);
}

TEST_F(GameProcess, TermHupAndIntRunTheQuitPath) {
    int session = 0;
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        const auto started = Now();
        const pid_t pid = Start({"--headless", "--data-dir", Data(), "--exec", "GainKey 0"});
        ASSERT_TRUE(WaitForSave(started));
        std::this_thread::sleep_for(100ms);
        ::kill(pid, sig);
        EXPECT_EQ(Wait(pid), 0);
        EXPECT_EQ(SavedGame()["GameSave"]["SessionNumber"], ++session);
    }
}

TEST_F(GameProcess, KillsDuringSavesLeaveAReadableSaveAndNoTemporaryFiles) {
    // Every frame saves (GainKey 0 writes the record), so most kills land inside a write.
    {
        std::ofstream script(dir / "saves.input");
        for (int f = 1; f < 20000; ++f) script << f << " exec GainKey 0\n";
    }
    const char* env = std::getenv("VORLIN_KILL_RESTARTS");
    const int restarts = env ? std::max(1, std::atoi(env)) : 20;
    std::mt19937 rng(24);
    int leftovers = 0;
    for (int i = 0; i < restarts; ++i) {
        const auto started = Now();
        const pid_t pid =
            Start({"--headless", "--data-dir", Data(), "--input", (dir / "saves.input").string()});
        if (i == 0) {
            ASSERT_TRUE(WaitForSave(started));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + rng() % 400));
        ::kill(pid, SIGKILL);
        ASSERT_EQ(Wait(pid), 128 + SIGKILL);
        leftovers += Count(".tmp-");
        const nlohmann::json saved = SavedGame();
        ASSERT_FALSE(saved.is_discarded()) << "after kill " << i;
        ASSERT_TRUE(saved["GameSave"].is_object()) << "after kill " << i;
    }
    EXPECT_EQ(Run({"--headless", "--data-dir", Data(), "--frames", "5"}), 0);
    EXPECT_EQ(Count(".tmp-"), 0);
    EXPECT_EQ(Count(".corrupt-"), 0);  // no save was ever unreadable
    // How often a kill landed inside a write (the next start cleaned up after it).
    std::printf("%d kills, %d left a temporary file\n", restarts, leftovers);
}

TEST_F(GameProcess, AFileSizeLimitFailsWritesWithoutKillingTheGame) {
    // 1 KB: less than one save record, so every save hits the limit.
    EXPECT_EQ(Run({"--headless", "--data-dir", Data(), "--frames", "400", "--exec", "GainKey 0"}, 1024), 0);
    bool reported = false;
    for (const auto& l : ErrorLines()) reported |= l.find("File too large") != std::string::npos;
    EXPECT_TRUE(reported);
}

// The bot plays a short range from a fresh save: every level is cleared at the first attempt and
// both reports say what happened in each.
TEST_F(GameProcess, LevelQaClearsTheFirstLevelsAndReportsEach) {
    constexpr int kLevels = 20;
    const std::string report = (dir / "qa.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", Data(), "--qa", "1-20", "--report", report}), 0);
    std::ifstream in(report);
    const auto json = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(json.is_object());
    ASSERT_EQ(json["levels"].size(), size_t(kLevels));
    int coins = 0;
    for (size_t i = 0; i < size_t(kLevels); ++i) {
        const auto& level = json["levels"][i];
        SCOPED_TRACE(i);
        EXPECT_EQ(level["level"], int(i) + 1);
        EXPECT_EQ(level["cleared"], true);
        EXPECT_EQ(level["attempts"], 1);
        EXPECT_GT(level["gameSeconds"].get<double>(), 5.0);
        EXPECT_GE(level["iceLeft"].get<int>(), 0);
        EXPECT_GT(level["panel"].get<float>(), 0.0f);
        coins += level["coins"].get<int>();
    }
    EXPECT_GT(coins, 0);
    EXPECT_EQ(json["summary"], "QA levels 1-20: 20 of 20 cleared, 20 attempts, 0 deaths");
    std::ifstream csv(dir / "qa.csv");
    int rows = 0;
    for (std::string line; std::getline(csv, line);) ++rows;
    EXPECT_EQ(rows, kLevels + 1);
    int progress = 0;
    for (const auto& line : ErrorLines()) progress += line.rfind("qa: level ", 0) == 0;
    EXPECT_EQ(progress, kLevels);
}

namespace {

// A hand-drawn run of level 3: a tap on the start screen, then strokes drawn in screen pixels just
// ahead of where the rider stands on screen, rising over the floor, as a player would.
void WriteHandDrawnRun(const fs::path& file) {
    std::ofstream script(file);
    script << "110 down 270 700\n112 up 270 700\n";
    for (int start : {300, 600, 900, 1200}) {
        script << start << " down 150 585\n";
        for (int i = 1; i <= 15; ++i)
            script << start + i << " move " << 150 + 20 * i << " " << 585 - 4 * i << "\n";
        script << start + 16 << " up 450 525\n";
    }
}

std::string FinalHashOf(const fs::path& recording) {
    std::ifstream in(recording);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    return j.is_object() ? j.value("finalHash", std::string()) : std::string();
}

bool SaysLine(const std::vector<std::string>& lines, std::string_view part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// The fresh data folder a replay played in, as its crash reporter names it in the log.
fs::path FreshFolderOf(const std::vector<std::string>& lines) {
    const std::string_view mark = "Crash reporter installed (";
    for (const auto& l : lines) {
        const size_t at = l.find(mark);
        if (at == std::string::npos) continue;
        const fs::path crashes = l.substr(at + mark.size(), l.rfind(')') - at - mark.size());
        return crashes.parent_path();
    }
    return {};
}

}  // namespace

// Recorded headless, the run replays in a fresh data folder to the same state every 60 frames
// and at the end, headless and in an offscreen window; with one stroke moved, the replay says
// from which frame on the state differs and fails.
TEST_F(GameProcess, ARecordedRunReplaysToTheSameStateHeadlessAndOffscreen) {
    WriteHandDrawnRun(dir / "hand.input");
    const std::string recording = (dir / "run.replay.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", Data(), "--exec", "SetSaveLevel 2", "--input",
                   (dir / "hand.input").string(), "--frames", "1500", "--record", recording}),
              0);
    const std::string finalHash = FinalHashOf(recording);
    ASSERT_EQ(finalHash.size(), 16u);
    ASSERT_TRUE(SaysLine(ErrorLines(), "record: 1500 frames")) << ErrorLines().back();

    EXPECT_EQ(Run({"--headless", "--replay", recording}), 0);
    EXPECT_FALSE(SaysLine(ErrorLines(), "differs"));
    // A replay that played as recorded leaves no folder behind.
    const fs::path played = FreshFolderOf(ErrorLines());
    ASSERT_NE(played.string().find("/tmp/vorlin-replay-"), std::string::npos) << played;
    EXPECT_FALSE(fs::exists(played));
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    EXPECT_EQ(Run({"--replay", recording, "--screenshot", (dir / "end.png").string()}), 0);
    EXPECT_FALSE(SaysLine(ErrorLines(), "differs"));
    EXPECT_TRUE(fs::exists(dir / "end.png"));

    // The third stroke starts 40 pixels lower.
    std::ifstream in(recording);
    auto j = nlohmann::json::parse(in, nullptr, false);
    int downs = 0;
    for (auto& e : j["events"])
        if (e[1] == 0 && ++downs == 4) e[3] = e[3].get<double>() + 40.0;
    std::ofstream(dir / "moved.replay.json") << j.dump();
    EXPECT_EQ(Run({"--headless", "--replay", (dir / "moved.replay.json").string()}), 1);
    EXPECT_TRUE(SaysLine(ErrorLines(), "replay: the state differs at frame")) << ErrorLines().front();
    // One that did not keeps its folder to look into and says where it is.
    const fs::path kept = FreshFolderOf(ErrorLines());
    EXPECT_TRUE(SaysLine(ErrorLines(), "its data folder is kept at " + kept.string()));
    EXPECT_TRUE(fs::exists(kept / "save.json"));
    if (kept.string().find("/tmp/vorlin-replay-") == 0) fs::remove_all(kept);
}

TEST_F(GameProcess, ReplaysAndSeedsRefuseWhatTheyCannotPlay) {
    std::ofstream(dir / "bad.json")
        << "{\"format\": 1, \"screen\": [540, 960], \"events\": [[1, 9, 0, 0, -1, 0]]}";
    std::ofstream(dir / "deep.json") << std::string(100000, '[');
    // An internet clock answer 400 days off.
    std::ofstream(dir / "far.json") << "{\"format\": 1, \"screen\": [540, 960], \"clock\": {\"utcTicks\": 1, "
                                       "\"localOffsetMinutes\": 0}, \"clockAnswers\": [[5, true, "
                                    << 400LL * 86400 * 10000000 << ", \"http://a/\", 1]]}";
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--seed", "x"}, "--seed: \"x\" is not a number"},
        {{"--seed", "4294967296"}, "is out of range"},
        {{"--replay", (dir / "missing.json").string()}, "--replay: no readable file"},
        {{"--replay", (dir / "bad.json").string(), "--autoplay"}, "--autoplay cannot go with it"},
        {{"--replay", (dir / "bad.json").string(), "--data-dir", Data()}, "--data-dir cannot go with it"},
        {{"--replay", (dir / "bad.json").string()}, "\"clock\" needs utcTicks"},
        {{"--replay", (dir / "deep.json").string()}, "not JSON"},
        {{"--replay", (dir / "far.json").string()}, "clock answer 0 is not [frame, found, offset ticks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1].substr(0, 40));
        std::vector<std::string> args{"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(Run(args), 2);
        const auto lines = ErrorLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
}

// Levels from 101 on are laid out from the clock at generation; a seed lays a level out the same
// whenever it is built, and another seed lays it out otherwise.
TEST_F(GameProcess, ASeedLaysOutALevelTheSameWheneverItIsBuilt) {
    auto layout = [&](const std::vector<std::string>& extra, const std::string& name) {
        std::vector<std::string> args{"--headless", "--data-dir", Data(), "--frames", "200"};
        args.insert(args.end(), extra.begin(), extra.end());
        args.insert(args.end(), {"--exec", "SetSaveLevel 150", "--exec", "DumpLevel " + name});
        EXPECT_EQ(Run(args), 0);
        std::ifstream in(dir / "data" / name);
        const auto j = nlohmann::json::parse(in, nullptr, false);
        return j.is_object() ? j["floors"].dump() : std::string("none");
    };
    // The later build runs three more commands first, so the clock has moved on.
    const std::vector<std::string> later{"--exec", "GainKey 0", "--exec", "GainKey 0", "--exec", "GainKey 0"};
    EXPECT_NE(layout({}, "a.json"), layout(later, "b.json"));
    const std::string seven = layout({"--seed", "7"}, "c.json");
    EXPECT_EQ(seven, layout({"--seed", "7", "--exec", "GainKey 0", "--exec", "GainKey 0"}, "d.json"));
    EXPECT_NE(seven, layout({"--seed", "8"}, "e.json"));
}

// A level QA gives up on writes the replay of its run beside the report, and the replay plays
// back to the same state (the rider is killed on purpose here).
TEST_F(GameProcess, ALevelQaGivesUpOnLeavesAReplayThatPlaysBack) {
    std::ofstream(dir / "kill.input") << "600 exec KillRider\n";
    const std::string report = (dir / "qa.json").string();
    ASSERT_EQ(Run({"--headless", "--data-dir", Data(), "--qa", "2-2", "--report", report, "--input",
                   (dir / "kill.input").string()}),
              1);
    std::ifstream in(report);
    const auto json = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(json.is_object());
    const auto& level = json["levels"][0];
    EXPECT_EQ(level["cleared"], false);
    const std::string replay = level.value("replay", std::string());
    EXPECT_EQ(replay, (dir / "qa.level-2.replay.json").string());
    ASSERT_TRUE(fs::exists(replay));
    EXPECT_EQ(Run({"--headless", "--replay", replay}), 0);
    EXPECT_FALSE(SaysLine(ErrorLines(), "differs"));
}

// The internet clock answers on a worker thread, on whatever frame the answer comes in. A run
// that got an answer (from a server on this machine telling a time three days ahead) keeps it
// with its frame, and its replay, with the server gone, runs on that same answer from that frame.
TEST_F(GameProcess, AReplayRunsOnTheInternetClockAnswerOfItsRecording) {
    std::string url;
    {
        char date[64];
        const std::time_t ahead = std::time(nullptr) + 3 * 86400;
        std::tm utc{};
        ::gmtime_r(&ahead, &utc);
        std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc);
        vorlin::testing::LocalHttpServer server(vorlin::testing::LocalHttpServer::Mode::Date, date);
        url = server.Url();
        std::ofstream(dir / "data" / "settings.json") << nlohmann::json{{"InternetTimeSites", url}}.dump();
        setenv("VORLIN_OFFLINE", "0", 1);  // the server is on this machine
        const std::string recording = (dir / "clock.replay.json").string();
        ASSERT_EQ(Run({"--headless", "--data-dir", Data(), "--frames", "3000", "--record", recording}), 0);
        setenv("VORLIN_OFFLINE", "1", 1);
        ASSERT_GE(server.Requests(), 1);
    }
    // "InternetTime: synchronised with <url>; the device is <offset> s off", or nothing.
    auto synchronised = [&](const std::vector<std::string>& lines) {
        const std::string mark = "InternetTime: synchronised with " + url;
        for (const auto& l : lines)
            if (const size_t at = l.find(mark); at != std::string::npos) return l.substr(at);
        return std::string();
    };
    const std::string recorded = synchronised(ErrorLines());
    ASSERT_NE(recorded, "") << "the recorded run got no answer";
    std::ifstream in(dir / "clock.replay.json");
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    ASSERT_EQ(j["clockAnswers"].size(), 1u);
    EXPECT_EQ(j["clockAnswers"][0][1], true);
    EXPECT_EQ(j["clockAnswers"][0][3], url);

    EXPECT_EQ(Run({"--headless", "--replay", (dir / "clock.replay.json").string()}), 0);
    EXPECT_FALSE(SaysLine(ErrorLines(), "differs"));
    // The same offset, and no server asked (it is gone: asking would only have failed).
    EXPECT_EQ(synchronised(ErrorLines()), recorded);
    EXPECT_FALSE(SaysLine(ErrorLines(), url + ": "));
}
