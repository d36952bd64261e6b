#include "game/services/InternetTime.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/JsonParse.h"
#include "engine/io/Settings.h"
#include "game/core/GameController.h"

namespace vorlin {

namespace {

using nlohmann::json;

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The device's clock as the worker may read it (the debug offset is the main thread's).
DateTime SystemUtcNow() {
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    return DateTime(DateTime::FromParts(1970, 1, 1).Ticks() + ns / 100, DateTimeKind::Utc);
}

struct Answer {
    std::string date;
};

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
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(timeout * 1000.0f));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(timeout * 1000.0f));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer);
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

// Tries the sites in turn from `start`; fills the job and marks it done.
void Synchronise(std::shared_ptr<InternetTime::Job> job, InternetTimeConfig config, int start) {
    const int n = int(config.sites.size());
    for (int i = 0; i < config.attempts && n > 0 && !job->cancel; ++i) {
        const std::string& site = config.sites[size_t((i + start) % n)];
        job->attempts = i + 1;
        std::string date, why;
        if (!Head(site, config.timeoutSeconds, job->cancel, date, why)) {
            job->notes.push_back(site + ": " + why);
            continue;
        }
        const std::optional<DateTime> server = ParseHttpDate(date);
        if (!server) {
            job->notes.push_back(site + ": the date \"" + date.substr(0, 64) + "\" cannot be read");
            continue;
        }
        const double skew = std::fabs(server->SecondsSince(SystemUtcNow()));
        if (skew > double(config.maxSkewDays) * 86400.0) {
            job->notes.push_back(site + ": its date " + server->ToIsoString() + " is " +
                                 std::to_string(int64_t(skew / 86400.0)) + " days away; ignored");
            continue;
        }
        job->server = *server;
        job->answeredAtNs = SteadyNs();
        job->site = site;
        job->found = true;
        break;
    }
    job->done = true;
}

}  // namespace

void InternetTime::Awake() {
    Instance = this;
    static std::once_flag curlReady;
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    // The settings store may point the clock elsewhere (a local server in tests).
    const std::string custom = Settings::GetString("InternetTimeSites", "");
    if (!custom.empty()) {
        std::vector<std::string> sites;
        size_t at = 0;
        while (at < custom.size() && sites.size() < 32) {
            const size_t end = std::min(custom.find_first_of(" ,;", at), custom.size());
            const std::string s = custom.substr(at, end - at);
            if (!s.empty()) {
                if (IsWebAddress(s))
                    sites.push_back(s);
                else
                    Log::Warning("InternetTimeSites: \"{}\" is not an http(s) address; dropped",
                                 s.substr(0, 80));
            }
            at = end + 1;
        }
        if (!sites.empty()) config.sites = std::move(sites);
    }
    rng_.Seed(uint32_t(SteadyNs()));
}

void InternetTime::Start() {
    RefreshTime();
}

bool InternetTime::DeviceHasNetwork() {
    const char* offline = std::getenv("VORLIN_OFFLINE");
    return !offline || std::string_view(offline) == "0" || !*offline;
}

void InternetTime::RefreshTime() {
    if (synched_ || (job_ && !job_->done)) return;
    retryAt_ = -1.0;
    if (!NetworkReachable || !NetworkReachable()) {
        loading_ = false;
        synched_ = false;
        SayOffline();
        TryAgainLater();
        return;
    }
    StartSync();
}

void InternetTime::SayOffline() {
    if (OfflineNoticeGiven) return;
    Log::Warning("InternetTime: not synchronised; the game runs on the device clock");
    OfflineNoticeGiven = true;
}

void InternetTime::TryAgainLater() {
    retryAt_ = Time::unscaledTime() + double(config.retrySeconds);
}

void InternetTime::StartSync() {
    StopWorker();
    loading_ = true;
    if (feed.replayed) return;  // the recorded answers come on their frames
    job_ = std::make_shared<Job>();
    const int start = config.sites.empty() ? 0 : rng_.Range(0, int(config.sites.size()));
    worker_ = std::thread(Synchronise, job_, config, start);
}

void InternetTime::Update() {
    if (feed.replayed) {
        if (std::optional<InternetTimeAnswer> answer = feed.replayed()) Apply(*answer);
    } else if (job_ && job_->done) {
        Collect();
    }
    if (retryAt_ >= 0.0 && Time::unscaledTime() >= retryAt_) {
        retryAt_ = -1.0;
        RefreshTime();
    }
}

void InternetTime::Collect() {
    StopWorker();
    std::shared_ptr<Job> job = std::move(job_);
    job_.reset();
    for (const std::string& note : job->notes) Log::Info("InternetTime: {}", note);
    InternetTimeAnswer answer;
    answer.attempts = job->attempts;
    if (job->found) {
        // The server's time now: its answer plus the time since (the steady clock does not jump).
        const double since = double(SteadyNs() - job->answeredAtNs) / 1e9;
        const DateTime serverNow = job->server.AddSeconds(since);
        answer.found = true;
        answer.ticksOffset = serverNow.UtcTicks() - DateTime::UtcNow().UtcTicks();
        answer.site = job->site;
    }
    Apply(answer);
}

void InternetTime::Apply(const InternetTimeAnswer& answer) {
    loading_ = false;
    attemptsMade_ = answer.attempts;
    if (feed.applied) feed.applied(answer);
    if (!answer.found) {
        synched_ = false;
        SayOffline();
        TryAgainLater();
        return;
    }
    ticksOffset_ = answer.ticksOffset;
    synched_ = true;
    lastSite_ = answer.site;
    OfflineNoticeGiven = false;
    Log::Info("InternetTime: synchronised with {}; the device is {:.0f} s off", answer.site,
              double(-ticksOffset_) / double(DateTime::TicksPerSecond));
}

std::optional<DateTime> InternetTime::GetInternetTime() {
    if (UseMachineTime) return DateTime::Now();
    if (!synched_) return std::nullopt;
    const DateTime t = DateTime::Now().AddTicks(ticksOffset_);
    if (GameManagerBase::IsGameInitialized())
        if (GenericSaveBase* save = GameManagerBase::Instance->GetSave();
            save && save->InstalledInternetTime.IsMin())
            save->InstalledInternetTime = t;
    return t;
}

void InternetTime::OnApplicationPause(bool paused) {
    if (paused) {
        StopWorker();
        job_.reset();
        loading_ = true;
        synched_ = false;
        retryAt_ = -1.0;
    } else {
        loading_ = false;
        RefreshTime();
    }
}

void InternetTime::StopWorker() {
    if (!worker_.joinable()) return;
    if (job_ && !job_->done) job_->cancel = true;
    worker_.join();
}

void InternetTime::OnDestroy() {
    if (job_) job_->cancel = true;
    if (worker_.joinable()) worker_.join();
    if (Instance == this) Instance = nullptr;
}

std::string InternetTime::StateJson() const {
    json j;
    j["synchronised"] = synched_;
    j["loading"] = loading_;
    j["offsetSeconds"] = double(ticksOffset_) / double(DateTime::TicksPerSecond);
    j["site"] = lastSite_;
    j["attempts"] = attemptsMade_;
    j["retryPending"] = retryAt_ >= 0.0;
    return j.dump();
}

}  // namespace vorlin
