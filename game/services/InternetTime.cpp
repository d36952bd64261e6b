/*
 * Keeps the offset between a web server's clock and the device's and adds it to the device time on
 * request. RefreshTime starts a synchronisation on the worker; Update later collects its result,
 * or a replayed answer, and Apply stores the offset or schedules a retry. Awake must run before
 * the first request, because it initialises libcurl and reads the replacement sites. Pausing the
 * app drops the synchronisation, and resuming starts a new one.
 */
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
#include "game/services/InternetTimeWorker.h"

namespace vorlin {

namespace {

using nlohmann::json;

}  // namespace

InternetTime::InternetTime() : worker_(std::make_unique<InternetTimeWorker>()) {}
// Defined here because the header only declares InternetTimeWorker, and unique_ptr needs the full
// type to delete it.
InternetTime::~InternetTime() = default;

void InternetTime::Awake() {
    Instance = this;
    static std::once_flag curlReady;
    // The global set-up of libcurl must come before its use on the worker thread and is done once
    // per process, even if another clock is created later.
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
    rng_.Seed(uint32_t(InternetTimeWorker::SteadyNs()));
}

void InternetTime::Start() {
    RefreshTime();
}

bool InternetTime::DeviceHasNetwork() {
    const char* offline = std::getenv("VORLIN_OFFLINE");
    return !offline || std::string_view(offline) == "0" || !*offline;
}

void InternetTime::RefreshTime() {
    // Busy also covers a finished result that Update has yet to take, so no request is made over
    // an unread one.
    if (synched_ || worker_->Busy()) return;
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
    loading_ = true;
    if (feed.replayed) return;  // the recorded answers come on their frames
    const int start = config.sites.empty() ? 0 : rng_.Range(0, int(config.sites.size()));
    worker_->Request(config, start);
}

void InternetTime::Update() {
    if (feed.replayed) {
        if (std::optional<InternetTimeAnswer> answer = feed.replayed()) Apply(*answer);
    } else {
        Collect();
    }
    if (retryAt_ >= 0.0 && Time::unscaledTime() >= retryAt_) {
        retryAt_ = -1.0;
        RefreshTime();
    }
}

void InternetTime::Collect() {
    const InternetTimeWorker::Result* job = worker_->TakeFinished();
    if (!job) return;
    if (!failureNotesLogged_)
        for (const std::string& note : job->notes) Log::Info("InternetTime: {}", note);
    // Failures in a row log their notes for the first one; a success clears the flag.
    failureNotesLogged_ = !job->found;
    InternetTimeAnswer answer;
    answer.attempts = job->attempts;
    if (job->found) {
        // The server's time now: its answer plus the time since (the steady clock does not jump).
        const double since = double(InternetTimeWorker::SteadyNs() - job->answeredAtNs) / 1e9;
        const DateTime serverNow = job->server.AddSeconds(since);
        answer.found = true;
        // With a server at 12:00:10 and a device at 12:00:00 the offset is +10 s, stored in ticks;
        // Apply then logs the device as -10 s off.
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
    // A failure that follows this success is reported again.
    OfflineNoticeGiven = false;
    Log::Info("InternetTime: synchronised with {}; the device is {:.0f} s off", answer.site,
              double(-ticksOffset_) / double(DateTime::TicksPerSecond));
}

std::optional<DateTime> InternetTime::GetInternetTime() {
    if (UseMachineTime) return DateTime::Now();
    if (!synched_) return std::nullopt;
    const DateTime t = DateTime::Now().AddTicks(ticksOffset_);
    // The first synchronised time asked for with a game loaded is stamped into the save; IsMin
    // marks the field as still unset, so later calls leave it alone.
    if (GameManagerBase::IsGameInitialized())
        if (GenericSaveBase* save = GameManagerBase::Instance->GetSave();
            save && save->InstalledInternetTime.IsMin())
            save->InstalledInternetTime = t;
    return t;
}

void InternetTime::OnApplicationPause(bool paused) {
    if (paused) {
        worker_->Cancel();
        // While paused the clock counts as loading and gives no time unless UseMachineTime is set.
        // ticksOffset_ keeps its old value, but GetInternetTime does not use it until the next
        // success.
        loading_ = true;
        synched_ = false;
        retryAt_ = -1.0;
    } else {
        loading_ = false;
        RefreshTime();
    }
}

void InternetTime::OnDestroy() {
    worker_->Stop();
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
