#pragma once
// The internet clock: the offset between the device clock and the "date" header of well-known
// web servers, learnt by HEAD requests (libcurl) on a worker thread, so a trusted current time
// can be asked for without a frame ever waiting on the network. The sites, the time-out and the
// retry delay come from assets/data/online.json; the settings key "InternetTimeSites" (addresses
// separated by spaces or commas) replaces the sites, as tests do with a local server.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Random.h"

namespace vorlin {

class InternetTimeWorker;

// "Sun, 06 Nov 1994 08:49:37 GMT" (the form servers send) as a UTC time; nothing for any other text.
std::optional<DateTime> ParseHttpDate(std::string_view text);
// An http:// or https:// address without blanks, under 512 characters.
bool IsWebAddress(const std::string& s);

struct InternetTimeConfig {
    std::vector<std::string> sites;
    float timeoutSeconds = 5.0f;
    float retrySeconds = 4.0f;
    int attempts = 4;
    float maxSkewDays = 366.0f;  // a date further than this from the device clock is a lie

    static InternetTimeConfig Defaults();
    // The "internetTime" object of online.json; numbers out of range are clamped with one log line,
    // addresses that are not http(s) are dropped with one.
    static bool FromJson(const std::string& text, InternetTimeConfig& out, std::string& error);
};

// One answer of the clock as it was applied: the offset learnt, or none after every site failed.
struct InternetTimeAnswer {
    bool found = false;
    int64_t ticksOffset = 0;  // server time minus device time
    std::string site;
    int attempts = 0;
};

// For a recorded run and its replay (the executable hands it in; empty in an ordinary run): the
// recorder hears each answer on the frame it is applied, and a replay asks no server but is handed
// the recorded answers on their frames instead, so that it runs on the same clock.
struct InternetTimeFeed {
    std::function<void(const InternetTimeAnswer&)> applied;
    std::function<std::optional<InternetTimeAnswer>()> replayed;  // this frame's answer, if any
};

class InternetTime : public Component {
public:
    static inline InternetTime* Instance = nullptr;
    InternetTime();
    ~InternetTime() override;

    bool UseMachineTime = false;
    // "Not synchronised" is said once per run of the app, across scene loads.
    static inline bool OfflineNoticeGiven = false;
    // Whether the device has a network; the desktop says no when VORLIN_OFFLINE is set (tests).
    bool (*NetworkReachable)() = DeviceHasNetwork;
    static bool DeviceHasNetwork();
    InternetTimeConfig config = InternetTimeConfig::Defaults();
    InternetTimeFeed feed;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // The device time moved by the learnt offset; nothing while not synchronised.
    std::optional<DateTime> GetInternetTime();
    bool Loading() const { return loading_; }
    bool Synched() const { return synched_; }
    int64_t TicksOffset() const { return ticksOffset_; }
    const std::string& LastSite() const { return lastSite_; }
    int Attempts() const { return attemptsMade_; }

    void RefreshTime();
    void TryAgainLater();
    std::string StateJson() const;

private:
    void StartSync();
    void SayOffline();
    void Collect();
    void Apply(const InternetTimeAnswer& answer);

    bool synched_ = false;
    bool loading_ = false;
    int64_t ticksOffset_ = 0;
    double retryAt_ = -1.0;  // real time of the pending retry; negative for none
    std::string lastSite_;
    int attemptsMade_ = 0;
    // The sites' failure notes are logged once for each run of failed synchronisations.
    bool failureNotesLogged_ = false;
    std::unique_ptr<InternetTimeWorker> worker_;
    Rng rng_{0x7173e};  // the start site; the level's generator stays untouched
};

}  // namespace vorlin
