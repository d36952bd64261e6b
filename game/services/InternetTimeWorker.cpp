/*
 * Asks web servers for their time on one background thread. Request puts the settings into the
 * shared Core and moves its state from Idle to Requested; the thread's Run takes it through
 * Running to Finished, and TakeFinished returns it to Idle. The mutex guards the state, while
 * config and result are also used without it, as the state says which side they belong to at the
 * moment. StopRunning can break in at any point and gives up on a thread that does not react in
 * time.
 */
#include "game/services/InternetTimeWorker.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include <curl/curl.h>

namespace vorlin {

namespace {

// The device's clock as the worker may read it (the debug offset is the main thread's).
DateTime SystemUtcNow() {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    // A tick is 100 ns, so one second of 1,000,000,000 ns adds 10,000,000 ticks to those of 1970.
    return DateTime(DateTime::FromParts(1970, 1, 1).Ticks() + ns / 100, DateTimeKind::Utc);
}

struct Answer {
    std::string date;
};

// libcurl calls this for each header line; the text has no terminating zero, hence the view with
// its length.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.size() > 5 && strncasecmp(line.data(), "date:", 5) == 0) {
        line.remove_prefix(5);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.remove_suffix(1);
        static_cast<Answer*>(user)->date.assign(line);
    }
    // Any count other than the one received makes libcurl abort the transfer.
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// One HEAD request; the "date" header's text, or why there is none.
bool Head(const std::string& site, float timeout, const std::atomic<bool>& cancel, std::string& date,
          std::string& why) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        why = "no HTTP client";
        return false;
    }
    Answer answer;
    curl_easy_setopt(curl, CURLOPT_URL, site.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    // curl_easy_setopt is variadic, so the numbers must be passed as long; 5.0 s becomes 5000 ms.
    // This limit covers the whole request, connecting included.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout * 1000.0f));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeout * 1000.0f));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which must not be relied on in a program
    // with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
    // The progress callback is off by default, and without it a cancel would not reach the
    // transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &cancel);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        why = curl_easy_strerror(code);
        return false;
    }
    if (answer.date.empty()) {
        why = "no date header";
        return false;
    }
    date = answer.date;
    return true;
}

}  // namespace

int64_t InternetTimeWorker::SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool InternetTimeWorker::Request(const InternetTimeConfig& config, int start) {
    Core& core = *core_;
    {
        std::lock_guard lock(core.mutex);
        if (core.state != State::Idle) return false;
        core.config = config;
        core.start = start;
        core.cancel = false;
        core.state = State::Requested;
    }
    // After Stop or a detach there is no joinable thread. The new one holds its own shared_ptr to
    // the Core, so the state outlives the worker if the thread is let go. It cannot miss the
    // request, because Run tests the state before it waits.
    if (!thread_.joinable()) {
        core.quit = false;
        thread_ = std::thread([core = core_] { core->Run(); });
    }
    core.wake.notify_all();
    return true;
}

bool InternetTimeWorker::Busy() const {
    std::lock_guard lock(core_->mutex);
    return core_->state != State::Idle;
}

const InternetTimeWorker::Result* InternetTimeWorker::TakeFinished() {
    std::lock_guard lock(core_->mutex);
    if (core_->state != State::Finished) return nullptr;
    // The thread writes the result again only after another Request, so the caller may read it
    // without the lock.
    core_->state = State::Idle;
    return &core_->result;
}

void InternetTimeWorker::StopRunning(bool quit) {
    Core& core = *core_;
    std::unique_lock lock(core.mutex);
    core.cancel = true;
    if (quit) core.quit = true;
    core.wake.notify_all();
    // A transfer sees the cancel within a few milliseconds; a name lookup does not until it ends.
    const bool stopped = core.wake.wait_for(lock, std::chrono::milliseconds(250),
                                            [&core] { return core.state != State::Running; });
    if (stopped) {
        core.state = State::Idle;
        // Run needs the mutex to see quit and return, so joining with it held would deadlock.
        lock.unlock();
        if (quit && thread_.joinable()) thread_.join();
        return;
    }
    core.quit = true;  // the stuck thread ends once its lookup returns
    // Released before core_ is replaced, because the old Core and its mutex may be destroyed at
    // that moment.
    lock.unlock();
    if (thread_.joinable()) thread_.detach();
    core_ = std::make_shared<Core>();
}

void InternetTimeWorker::Cancel() {
    StopRunning(false);
}

void InternetTimeWorker::Stop() {
    StopRunning(true);
}

void InternetTimeWorker::Core::Run() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return quit || state == State::Requested; });
        if (quit) return;
        state = State::Running;
        // The lock is not held during the network work, so Busy and StopRunning can get in
        // meanwhile.
        lock.unlock();
        Synchronise();
        lock.lock();
        state = State::Finished;
        wake.notify_all();
    }
}

// Tries the sites in turn from start and fills the result.
void InternetTimeWorker::Core::Synchronise() {
    Result& r = result;
    r.found = false;
    r.attempts = 0;
    r.site.clear();
    r.notes.clear();
    const int n = int(config.sites.size());
    for (int i = 0; i < config.attempts && n > 0 && !cancel; ++i) {
        // With 9 sites and a start of 7, four attempts ask 7, 8, 0 and 1; more attempts than sites
        // go round again.
        const std::string& site = config.sites[size_t((i + start) % n)];
        r.attempts = i + 1;
        std::string date, why;
        if (!Head(site, config.timeoutSeconds, cancel, date, why)) {
            r.notes.push_back(site + ": " + why);
            continue;
        }
        const std::optional<DateTime> server = ParseHttpDate(date);
        if (!server) {
            r.notes.push_back(site + ": the date \"" + date.substr(0, 64) + "\" cannot be read");
            continue;
        }
        const double skew = std::fabs(server->SecondsSince(SystemUtcNow()));
        if (skew > double(config.maxSkewDays) * 86400.0) {
            r.notes.push_back(site + ": its date " + server->ToIsoString() + " is " +
                              std::to_string(int64_t(skew / 86400.0)) + " days away; ignored");
            continue;
        }
        r.server = *server;
        // Taken right after the date is accepted, so that InternetTime::Collect can add the time
        // the result lay waiting.
        r.answeredAtNs = SteadyNs();
        r.site = site;
        r.found = true;
        break;
    }
}

}  // namespace vorlin
