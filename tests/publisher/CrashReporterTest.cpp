/*
 * Crashes processes on purpose and checks what the crash reporter leaves on disk. The first two
 * tests go through CrashInChild, which forks, installs the reporter in the child and lets it die
 * there, while the parent learns the ending signal and then reads the folder with Reports. The
 * last test runs the built program instead and lets its CrashNow command bring it down. The
 * fixture names a folder after the process id and the test, and files in it are how a report gets
 * from the dying process to the test.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/CrashReporter.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Reports(const fs::path& dir) {
    std::vector<std::string> out;
    // A missing folder counts as no reports, since directory_iterator would throw on it.
    if (!fs::exists(dir)) return out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        out.push_back(ss.str());
    }
    return out;
}

// Runs the crash in a child process; returns the signal that ended it (0 when it exited).
int CrashInChild(const fs::path& dir, const std::function<void()>& crash) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Exit code 3 marks a failed install. The parent turns it into -1, which equals no signal
        // number, so the caller's comparison fails. _exit skips the exit handlers and buffered
        // output that the child inherited from the test runner.
        if (!vorlin::CrashReporter::Install(dir.string(), "0123456789")) ::_exit(3);
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return -1;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
#if defined(VORLIN_SANITIZE)
        // GTEST_SKIP returns from SetUp at once and the test body does not run. TearDown still
        // does, with dir left empty.
        GTEST_SKIP() << "no crash reporter in sanitizer builds";
#endif
        dir = fs::temp_directory_path() / ("vorlin-crash-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(CrashReporterTest, FatalSignalsLeaveOneReportWithABacktraceAndStillEndTheProcess) {
    struct Case {
        const char* name;
        std::function<void()> crash;
        int signal;
        const char* cause;
    };
    const Case cases[] = {
        {"null write",
         [] {
             volatile int* nowhere = nullptr;
             *nowhere = 1;
         },
         SIGSEGV, "cause: SIGSEGV"},
        {"abort", [] { std::abort(); }, SIGABRT, "cause: SIGABRT"},
        // terminate writes its report; the abort that follows must not write a second one.
        {"terminate with an exception",
         [] {
             try {
                 throw std::runtime_error("the ice melted");
             } catch (...) {
                 std::terminate();
             }
         },
         SIGABRT, "cause: std::terminate\ndetail: the ice melted"},
        {"bus error", [] { ::raise(SIGBUS); }, SIGBUS, "cause: SIGBUS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so that the count of exactly one report speaks for this crash
        // alone.
        fs::remove_all(dir);
        EXPECT_EQ(CrashInChild(dir, c.crash), c.signal);
        const std::vector<std::string> reports = Reports(dir);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find(c.cause), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find("app: 0123456789"), std::string::npos);
        const size_t bt = reports[0].find("backtrace:\n");
        ASSERT_NE(bt, std::string::npos);
        // The marker is 11 characters long with its newline, so a size above bt + 20 asks for at
        // least 10 characters of text after it.
        EXPECT_GT(reports[0].size(), bt + 20) << "no frames in the backtrace";
    }
}

TEST_F(CrashReporterTest, AReportThatCannotBeWrittenStillEndsTheProcess) {
    const int sig = CrashInChild(dir, [this] {
        fs::remove_all(dir);  // the folder is gone when the crash comes
        ::raise(SIGFPE);
    });
    EXPECT_EQ(sig, SIGFPE);
    EXPECT_TRUE(Reports(dir).empty());
}

TEST_F(CrashReporterTest, TheCrashNowCommandLeavesOneReportInTheDataFolder) {
    const std::string cmd = VORLIN_BINARY_DIR
                            "/app/vorlin --headless --frames 300 --exec CrashNow --data-dir '" +
                            dir.string() + "' > /dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    // std::system goes through a shell. If the shell replaces itself with the program, the signal
    // shows directly; if it waits for the program, it exits with 128 plus the signal number, 139
    // for a SIGSEGV of 11.
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGSEGV)) << status;
    const std::vector<std::string> reports = Reports(dir / "crashes");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cause: SIGSEGV"), std::string::npos);
    EXPECT_NE(reports[0].find("CommandRegistry"), std::string::npos)
        << "the backtrace names the command path";
}

}  // namespace
