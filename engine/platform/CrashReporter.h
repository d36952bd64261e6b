#pragma once
// The desktop crash reporter: on a fatal signal (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) or
// std::terminate it writes one report with a backtrace to "<folder>/crash-<time>-<pid>.txt",
// then lets the crash take its normal course (default action, re-raised), so the exit status and
// core dumps stay as they were. The handler runs on its own stack and only uses calls that are
// safe inside a signal handler; a fault inside the handler itself falls through to the default
// action instead of looping. Sanitizer builds (VORLIN_SANITIZE) never install it: their own
// reports must not be hidden. Termination signals of the normal quit path are not its business.
#include <string>

namespace vorlin {

struct CrashReporter {
    // Creates the folder and installs the handlers; false (and a log line) when it cannot, or in
    // a sanitizer build. Calling it again moves the reports to the new folder.
    static bool Install(const std::string& folder, const std::string& appId);
    static bool Installed();
    // Puts back the handlers that were there before.
    static void Uninstall();
};

}  // namespace vorlin
