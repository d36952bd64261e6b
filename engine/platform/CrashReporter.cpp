/*
 * Writes one text report with cause, time, process id and backtrace when the process gets a fatal
 * signal or calls std::terminate. Install checks and stores the folder and app id in static
 * buffers, then sets the handlers; both handlers go through WriteReport, and the process still
 * ends afterwards. g_reported lets only the first caller write. Uninstall puts back the handlers
 * saved by Install.
 */
#include "engine/platform/CrashReporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>

#include "engine/core/Log.h"

namespace vorlin {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kPathCapacity = 1024;

// Everything the handler needs is prepared at install time: no allocation once crashing.
char g_folder[kPathCapacity] = {};
char g_appId[64] = {};
// Same order as kSignals: entry i is the action that signal i had before Install.
struct sigaction g_previous[sizeof(kSignals) / sizeof(kSignals[0])];
std::terminate_handler g_previousTerminate = nullptr;
bool g_installed = false;
// A stack overflow leaves no room to run a handler on the normal stack, so the handler gets this
// one.
[[maybe_unused]] alignas(16) char g_altStack[64 * 1024];
// Set by the first report; a later signal (the abort after terminate, a fault in the handler)
// writes nothing more.
std::atomic<bool> g_reported{false};

// Async-signal-safe text building.
struct Line {
    // The extra 128 bytes hold the file name that WriteReport adds to the longest accepted folder.
    char buf[kPathCapacity + 128];
    size_t n = 0;
    void Add(const char* s) {
        while (*s && n + 1 < sizeof(buf)) buf[n++] = *s++;
        buf[n] = '\0';
    }
    // Digits come out lowest first and are copied backwards: 507 is stored as 7, 0, 5. The do loop
    // makes 0 print as one digit, and 24 places are enough for the 20 digits of a 64-bit value.
    void AddNumber(unsigned long long v) {
        char digits[24];
        int k = 0;
        do {
            digits[k++] = char('0' + v % 10);
            v /= 10;
        } while (v && k < 24);
        while (k > 0 && n + 1 < sizeof(buf)) buf[n++] = digits[--k];
        buf[n] = '\0';
    }
};

void WriteAll(int fd, const char* s, size_t len) {
    // write may take only part of the data, so the loop goes on from where it stopped and gives up
    // on an error.
    while (len > 0) {
        const ssize_t w = ::write(fd, s, len);
        if (w <= 0) return;
        s += w;
        len -= size_t(w);
    }
}
void WriteText(int fd, const char* s) {
    WriteAll(fd, s, std::strlen(s));
}

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV:
            return "SIGSEGV";
        case SIGABRT:
            return "SIGABRT";
        case SIGBUS:
            return "SIGBUS";
        case SIGFPE:
            return "SIGFPE";
        case SIGILL:
            return "SIGILL";
        default:
            return "signal";
    }
}

// Writes the report once; returns quietly when one was written already.
void WriteReport(const char* cause, const char* detail) {
    // Test and set are one atomic step, so of two threads crashing together only one writes.
    if (g_reported.exchange(true)) return;
    const unsigned long long now = (unsigned long long)::time(nullptr);
    Line path;
    path.Add(g_folder);
    path.Add("/crash-");
    path.AddNumber(now);
    path.Add("-");
    // The process id keeps apart the reports of two processes that crash in the same second.
    path.AddNumber((unsigned long long)::getpid());
    path.Add(".txt");
    const int fd = ::open(path.buf, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    Line head;
    head.Add("Vorlin crash report\napp: ");
    head.Add(g_appId);
    head.Add("\ncause: ");
    head.Add(cause);
    if (detail && *detail) {
        head.Add("\ndetail: ");
        head.Add(detail);
    }
    head.Add("\ntime: ");
    head.AddNumber(now);
    head.Add("\npid: ");
    head.AddNumber((unsigned long long)::getpid());
    head.Add("\nbacktrace:\n");
    // Written before the backtrace, so the cause is already in the file if walking the stack
    // fails.
    WriteAll(fd, head.buf, head.n);
    void* frames[64];
    // The symbols then go straight to the file descriptor, because backtrace_symbols would
    // allocate memory for them.
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::fsync(fd);
    ::close(fd);
    WriteText(STDERR_FILENO, "vorlin: crash report written to ");
    WriteText(STDERR_FILENO, path.buf);
    WriteText(STDERR_FILENO, "\n");
}

[[maybe_unused]] void OnFatalSignal(int sig, siginfo_t* info, void*) {
    // SA_RESETHAND already put the default action back: a fault from here on ends the process.
    Line detail;
    if (info && (sig == SIGSEGV || sig == SIGBUS)) {
        detail.Add("address 0x");
        char hex[2 * sizeof(void*) + 1];
        uintptr_t a = reinterpret_cast<uintptr_t>(info->si_addr);
        // Fills from the last digit backwards, four bits at a time: 0x1f puts f last, 1 before it
        // and zeros in front.
        for (int i = int(sizeof(hex)) - 2; i >= 0; --i, a >>= 4) hex[i] = "0123456789abcdef"[a & 0xF];
        hex[sizeof(hex) - 1] = '\0';
        detail.Add(hex);
    }
    WriteReport(SignalName(sig), detail.buf);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

[[maybe_unused]] void OnTerminate() {
    const char* what = "";
    // Reading the exception is not signal-context work: terminate runs on the normal stack.
    if (std::exception_ptr e = std::current_exception()) {
        // Rethrowing is the way to get from an exception_ptr to the exception's type and message.
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            what = ex.what();
        } catch (...) {
            what = "unknown exception";
        }
    }
    WriteReport("std::terminate", what);
    std::abort();  // the abort handler sees the report is written and only re-raises
}

}  // namespace

bool CrashReporter::Install(const std::string& folder, const std::string& appId) {
#if defined(VORLIN_SANITIZE)
    (void)folder;
    (void)appId;
    Log::Info("Crash reporter not installed: sanitizer build");
    return false;
#else
    // The length must leave room for the terminator, which the memcpy below copies along.
    if (folder.empty() || folder.size() >= kPathCapacity) {
        Log::Warning("Crash reporter not installed: bad folder \"{}\"", folder);
        return false;
    }
    std::error_code ec;
    // Done now because the handler only opens a file and does not create folders. A folder that
    // already exists is no error.
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Log::Warning("Crash reporter not installed: cannot create {} ({})", folder, ec.message());
        return false;
    }
    std::memcpy(g_folder, folder.c_str(), folder.size() + 1);
    // The last byte is never written and stays zero, so an id longer than 63 characters is cut but
    // still terminated.
    std::strncpy(g_appId, appId.c_str(), sizeof(g_appId) - 1);
    g_reported = false;
    // A repeated call only changes folder and id and allows a new report. Setting the handlers
    // again would save our own as the previous ones, and Uninstall would then restore those.
    if (g_installed) return true;
    // The first backtrace() loads its unwinder; do it now, never in the handler.
    void* warm[2];
    (void)::backtrace(warm, 2);
    stack_t ss{};
    ss.ss_sp = g_altStack;
    ss.ss_size = sizeof(g_altStack);
    ::sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO selects the three-argument handler that gets the fault address, and SA_ONSTACK
    // runs it on g_altStack.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &sa, &g_previous[i]);
    g_previousTerminate = std::set_terminate(OnTerminate);
    g_installed = true;
    Log::Info("Crash reporter installed ({})", folder);
    return true;
#endif
}

bool CrashReporter::Installed() {
    return g_installed;
}

void CrashReporter::Uninstall() {
    // Without an Install there are no saved handlers to put back.
    if (!g_installed) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) ::sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_installed = false;
}

}  // namespace vorlin
