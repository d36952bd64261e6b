#pragma once
// The one thread that runs the internet clock's synchronisations: it waits for a request, tries
// the sites in turn, leaves its result and waits again. A retry reuses the thread and the result
// record instead of starting a new thread each time. The thread shares its state with the worker,
// so a thread stuck in a name lookup that gets no answer can be let go instead of waited for.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/DateTime.h"
#include "game/services/InternetTime.h"

namespace vorlin {

class InternetTimeWorker {
public:
    struct Result {
        bool found = false;
        DateTime server;           // the accepted date, UTC
        int64_t answeredAtNs = 0;  // steady clock of the answer
        std::string site;
        int attempts = 0;
        std::vector<std::string> notes;  // one line per failed site
    };

    InternetTimeWorker() = default;
    InternetTimeWorker(const InternetTimeWorker&) = delete;
    InternetTimeWorker& operator=(const InternetTimeWorker&) = delete;
    ~InternetTimeWorker() { Stop(); }

    // Starts a synchronisation over the sites from index start (the thread on the first one);
    // false while one is still running or unread.
    bool Request(const InternetTimeConfig& config, int start);
    // True from a request until its result is taken.
    bool Busy() const;
    // The finished synchronisation's result, once (valid until the next request); null otherwise.
    const Result* TakeFinished();
    // Stops a running synchronisation, waits for it and drops its result.
    void Cancel();
    // Ends the thread (cancelling what runs); a later request starts it again.
    void Stop();
    static int64_t SteadyNs();

private:
    enum class State { Idle, Requested, Running, Finished };
    struct Core {
        mutable std::mutex mutex;
        std::condition_variable wake;
        State state = State::Idle;
        bool quit = false;
        std::atomic<bool> cancel{false};
        InternetTimeConfig config;  // assigned at each request, reusing its strings
        int start = 0;
        Result result;
        void Run();
        void Synchronise();
    };
    // Asks a running synchronisation to stop and waits a moment for it; a thread still inside a
    // lookup after that is detached with its state, and the worker starts afresh.
    void StopRunning(bool quit);

    std::shared_ptr<Core> core_ = std::make_shared<Core>();
    std::thread thread_;
};

}  // namespace vorlin
