#pragma once
// The one thread that runs the internet clock's synchronisations: it waits for a request, tries
// the sites in turn, leaves its result and waits again. A retry reuses the thread and the result
// record instead of starting a new thread each time.
#include <atomic>
#include <condition_variable>
#include <cstdint>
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
    void Run();
    void Synchronise();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    State state_ = State::Idle;
    bool quit_ = false;
    std::atomic<bool> cancel_{false};
    InternetTimeConfig config_;  // assigned at each request, reusing its strings
    int start_ = 0;
    Result result_;
};

}  // namespace vorlin
