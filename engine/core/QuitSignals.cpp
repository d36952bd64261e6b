/*
 * Records a termination signal in a flag for the application to poll; the handler does a single
 * store and nothing else.
 */
#include "engine/core/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace vorlin {
namespace {
volatile std::sig_atomic_t quitSignal = 0;

extern "C" void OnQuitSignal(int signal) {
    quitSignal = signal;
}
}  // namespace

void InstallQuitSignals() {
    struct sigaction quit {};
    quit.sa_handler = OnQuitSignal;
    sigemptyset(&quit.sa_mask);
    // SA_RESTART resumes interrupted system calls; SA_RESETHAND puts back the default action once
    // a signal has been delivered.
    quit.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaction(s, &quit, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int QuitSignal() {
    return quitSignal;
}
void ClearQuitSignal() {
    quitSignal = 0;
}

}  // namespace vorlin
