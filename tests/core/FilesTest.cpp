// The data folder as a crash, a full disk and a hostile file leave it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/QuitSignals.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "engine/io/Settings.h"

using namespace vorlin;
namespace fs = std::filesystem;

namespace {

// Gives each test a data folder of its own, named after the process and the test so that parallel
// runs do not meet, and collects the log lines written meanwhile. Log sink, echo, folder path and
// log reserve are shared by the whole process, so what one test changes can reach the next.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("vorlin-files-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what an earlier run with the same pid and test name may have left behind.
        fs::remove_all(dir);
        fs::create_directories(dir);
        DataFolder::SetPath(dir.string());
        // The sink holds this fixture, so TearDown has to remove it before the fixture is gone.
        sink = Log::AddSink([this](LogLevel, std::string_view m) { logs.emplace_back(m); });
        Log::SetEcho(false);
    }
    void TearDown() override {
        Log::RemoveSink(sink);
        Log::SetEcho(true);
        // One test raises the reserve so far that no log line can be written; left like that, it
        // would stop logging in later tests.
        LogReserveBytes = 8 * 1024 * 1024;
        fs::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file when
    // this returns.
    void Touch(const std::string& name, const std::string& text = "x") { std::ofstream(dir / name) << text; }
    bool Exists(const std::string& name) const { return fs::exists(dir / name); }
    // The file must exist, as the result is dereferenced.
    std::string Read(const std::string& name) const { return *ReadFile((dir / name).string()); }

    fs::path dir;
    std::vector<std::string> logs;
    int sink = 0;
};

// A pid that belonged to a process that has ended.
pid_t DeadPid() {
    const pid_t child = ::fork();
    // Leaves at once, without running the exit handlers or the rest of the tests in the child.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // The wait above is what frees the pid: an ended child that nobody has waited for still exists
    // as a zombie and would count as alive.
    return child;
}

}  // namespace

TEST_F(DataFolderTest, StartUpRemovesOnlyTheTemporaryFilesOfEndedRuns) {
    const std::string dead = std::to_string(DeadPid());
    // The parent process is running for as long as it waits for this test, and it is not the
    // process doing the clean-up.
    const std::string alive = std::to_string(::getppid());
    Touch("save.json.tmp-" + dead);
    Touch("settings.json.tmp-" + dead);
    Touch("save.json.tmp-" + alive);  // a run that is still writing
    Touch("save.json");
    Touch("notes.tmp-abc");           // not our naming
    Touch("save.json.corrupt-2026");  // kept for the player
    EXPECT_EQ(DataFolder::RemoveStaleTemporaryFiles(), 2);
    EXPECT_FALSE(Exists("save.json.tmp-" + dead));
    EXPECT_FALSE(Exists("settings.json.tmp-" + dead));
    // The entries are spelled as std::string because a braced list in a loop needs one common
    // type.
    for (const std::string& kept : {"save.json.tmp-" + alive, std::string("save.json"),
                                    std::string("notes.tmp-abc"), std::string("save.json.corrupt-2026")})
        EXPECT_TRUE(Exists(kept)) << kept;
}

TEST_F(DataFolderTest, CommandsCannotNameTheGamesOwnFiles) {
    DataFolder::ReserveName("save.json");
    // Reserving a name also covers its temporary and corrupt copies. settings.json is refused
    // without being reserved here.
    for (const char* name : {"save.json", "settings.json", "save.json.tmp-12", "save.json.corrupt-x"}) {
        EXPECT_FALSE(DataFolder::Resolve(name)) << name;
        EXPECT_NE(DataFolder::WhyRefused(name).find("one of the game's own files"), std::string::npos)
            << name;
        // The same names stay open to the game itself through ResolveOwned.
        EXPECT_TRUE(DataFolder::ResolveOwned(name)) << name;
    }
    // Names that merely begin or end like a reserved one are allowed, so a plain prefix or suffix
    // match would not do.
    for (const char* name : {"save.json2", "mysave.json", "dump.json"})
        EXPECT_TRUE(DataFolder::Resolve(name)) << name;
    // The length is given because a view made from the literal alone would stop at the NUL and
    // hold just "a".
    EXPECT_FALSE(DataFolder::Resolve(std::string_view("a\0b", 3)));
    EXPECT_EQ(DataFolder::WhyRefused(std::string_view("a\0b", 3)),
              "a file name may not hold a NUL character");
    // The refusal text has to stay short even when the refused name has 5000 characters.
    EXPECT_LE(DataFolder::WhyRefused(std::string(5000, '/')).size(), 260u);
}

TEST_F(DataFolderTest, LogsWriteWholeLinesRotateAndGiveWayToTheSave) {
    const std::string log = (dir / "events.jsonl").string();
    // Ten lines of 9 bytes and twenty of 10, newlines included, make 290 bytes, so a limit of 200
    // forces at least one rotation.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(AppendLogLine(log, "{\"n\": " + std::to_string(i) + "}", 200));
    EXPECT_TRUE(Exists("events.jsonl.1"));
    for (const char* name : {"events.jsonl", "events.jsonl.1"}) {
        const std::string text = Read(name);
        EXPECT_LE(text.size(), 200u);
        EXPECT_EQ(text.back(), '\n');
    }

    // Under the reserve the log stops with one warning, and the save still writes.
    LogReserveBytes = SIZE_MAX;
    logs.clear();
    const std::string before = Read("events.jsonl");
    EXPECT_FALSE(AppendLogLine(log, "{\"n\": 99}", 200));
    EXPECT_FALSE(AppendLogLine(log, "{\"n\": 100}", 200));
    EXPECT_EQ(Read("events.jsonl"), before);
    // Two refused lines, but one warning.
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_TRUE(WriteFileAtomically((dir / "save.json").string(), "{}"));
}

TEST_F(DataFolderTest, AWritePastTheFileSizeLimitFailsInsteadOfKillingTheGame) {
    // In a child: the limit applies to it alone.
    const pid_t child = ::fork();
    // The child reports through its exit code, since a failed check in it would not reach the
    // parent. It ends with _exit so that TearDown does not delete the folder the parent still has
    // to read.
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. After this
        // call the write has to fail with an error instead.
        InstallQuitSignals();
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string path = (dir / "big.json").string();
        const bool saved = WriteFileAtomically(path, std::string(10000, 'x'));
        const std::string log = (dir / "big.jsonl").string();
        // The first line takes 3001 bytes and fits in 4096; the second would bring the file to
        // 6002. The rotation limit of 1048576 is too far off to play a part.
        AppendLogLine(log, std::string(3000, 'a'), 1 << 20);
        const bool logged = AppendLogLine(log, std::string(3000, 'b'), 1 << 20);
        ::_exit(!saved && !logged && !fs::exists(path) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit code means something only if the child ended by itself, so this is settled first.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Read("big.jsonl"), std::string(3000, 'a') + "\n");  // the cut second line was undone
}

TEST_F(DataFolderTest, AnAtomicFileReplacesItsFileEachTimeAndReportsAFailedWrite) {
    AtomicFile file;
    EXPECT_FALSE(file.Write("nowhere"));  // no file named yet
    file.SetPath((dir / "record.json").string());
    ASSERT_TRUE(file.Write("first"));
    ASSERT_TRUE(file.Write("second, longer"));
    EXPECT_EQ(Read("record.json"), "second, longer");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left

    // The folder "missing" does not exist, so no file can be created in it.
    file.SetPath((dir / "missing" / "record.json").string());
    logs.clear();
    EXPECT_FALSE(file.Write("lost"));
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(DataFolderTest, SettingsRefuseDeepFilesAndNumbersNoGetterCanHold) {
    // 100000 nested arrays. The reload must refuse them without crashing and leave no file under
    // this name.
    Touch("settings.json", R"({"Deep": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
    Settings::Reload();
    EXPECT_FALSE(Settings::HasKey("Deep"));
    EXPECT_FALSE(Exists("settings.json"));

    std::string error;
    ASSERT_TRUE(Settings::UseText(
        R"({"Big": 5000000000, "Neg": -5000000000, "Huge": 1e300, "Fine": 7, "F": 0.5})", &error));
    // Five billion is beyond a 32-bit int and 1e300 beyond a float, so the getters return the
    // default they were given, not a wrapped or infinite number.
    EXPECT_EQ(Settings::GetInt("Big", 3), 3);
    EXPECT_EQ(Settings::GetInt("Neg", 3), 3);
    EXPECT_EQ(Settings::GetFloat("Huge", 2.0f), 2.0f);
    EXPECT_EQ(Settings::GetInt("Fine", 3), 7);
    EXPECT_EQ(Settings::GetFloat("F", 2.0f), 0.5f);
}

TEST(JsonDepth, TheLimitHoldsWhileParsing) {
    std::string error;
    // 64 levels are the last depth accepted, 65 the first refused.
    EXPECT_FALSE(ParseJson(std::string(64, '[') + std::string(64, ']'), &error).is_discarded()) << error;
    const auto deep = ParseJson(std::string(65, '[') + std::string(65, ']'), &error);
    EXPECT_TRUE(deep.is_discarded());
    EXPECT_EQ(error, "nested deeper than 64 levels");
    // An object has to begin with a key, so this is invalid from the second brace on. The message
    // must stay short however long the input is.
    EXPECT_TRUE(ParseJson<nlohmann::ordered_json>(std::string(1000000, '{'), &error).is_discarded());
    EXPECT_LE(error.size(), 200u);
    // A string that never ends; the error may not quote all of it.
    EXPECT_TRUE(ParseJson("\"" + std::string(5000, 'a'), &error).is_discarded());
    EXPECT_LE(error.size(), 200u);
}

TEST(QuitSignals, TermHupAndIntEndTheFrameWithTheQuitPath) {
    for (int s : {SIGTERM, SIGHUP, SIGINT}) {
        Application& app = Application::Instance();
        // Also clears the signal caught in the pass before, without which the check for no quit
        // request would fail.
        app.Reset();
        InstallQuitSignals();
        app.RunFrame(1.0f / 60.0f);
        EXPECT_FALSE(app.QuitRequested());
        // raise returns only after the handler has run, so the signal is known at once, while the
        // quit request appears with the next frame.
        std::raise(s);
        EXPECT_EQ(QuitSignal(), s);
        app.RunFrame(1.0f / 60.0f);
        EXPECT_TRUE(app.QuitRequested()) << s;
    }
    // The application is shared by the whole process, so the last signal must not stay behind for
    // later tests.
    Application::Instance().Reset();
    EXPECT_EQ(QuitSignal(), 0);
}
