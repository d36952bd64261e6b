/*
 * Pays coins into a capped pot each time enough frame time has built up, starting with
 * BeginTimeLoop rather than with creation. Update advances the timer and calls AddOnlineMoney when
 * the interval is reached; once the pot is full the timer rests at zero until ClearMoney empties
 * it. Both setters store the value before raising their event, and raise it even when the value
 * has not changed.
 */
#include "game/services/OnlineRewardManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/JsonParse.h"
#include "game/core/GameController.h"

namespace vorlin {

// Works on a local copy and assigns out only at the end, so a failure leaves the caller's config
// as it was. A missing "onlineReward" object or number is no error and keeps the default.
bool OnlineRewardConfig::FromJson(const std::string& text, OnlineRewardConfig& out, std::string& error) {
    using nlohmann::json;
    std::string parseError;
    const json root = ParseJson(text, &parseError);
    if (root.is_discarded() || !root.is_object()) {
        error = "online.json: " + (root.is_discarded() ? parseError : std::string("not an object"));
        return false;
    }
    const json j = root.value("onlineReward", json::object());
    if (!j.is_object()) {
        error = "online.json: \"onlineReward\" is not an object";
        return false;
    }
    OnlineRewardConfig c;
    auto ranged = [&](const char* name, double& v, double lo, double hi) {
        if (!j.contains(name)) return true;
        if (!j[name].is_number()) {
            error = std::string("online.json: onlineReward.") + name + " is not a number";
            return false;
        }
        const double d = j[name].get<double>();
        // Numbers out of range are pulled to the nearest bound instead of failing: an
        // intervalSeconds of 0 becomes 1, a cap of -5 becomes 0.
        v = std::clamp(std::isfinite(d) ? d : lo, lo, hi);
        if (v != d)
            Log::Warning("online.json: onlineReward.{} {} is outside {}..{}; using {}", name, d, lo, hi, v);
        return true;
    };
    double interval = c.intervalSeconds, cap = c.cap, base = c.basePayment;
    if (!ranged("intervalSeconds", interval, 1, 3600) || !ranged("cap", cap, 0, 1000000) ||
        !ranged("basePayment", base, 0, 100000))
        return false;
    c.intervalSeconds = float(interval);
    // The cast drops the fraction, so 99.9 becomes 99; the clamping above keeps the value within
    // int.
    c.cap = int(cap);
    c.basePayment = int(base);
    out = c;
    return true;
}

void OnlineRewardManager::Awake() {
    if (!Instance) Instance = this;  // the first one created
}

void OnlineRewardManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void OnlineRewardManager::BeginTimeLoop() {
    // A repeated call must not reset a pot that is already filling.
    if (begin_) return;
    begin_ = true;
    SetOnlineTime(0.0f);
    SetOnlineMoney(0);
}

void OnlineRewardManager::Update() {
    if (!begin_) return;
    if (onlineMoney_ >= config.cap) {
        // The test raises the time event once when the pot fills, not on every frame. After a
        // collection the player waits a full interval again.
        if (onlineTime_ != 0.0f) SetOnlineTime(0.0f);
        return;
    }
    float t = onlineTime_ + Time::deltaTime();
    if (t >= config.intervalSeconds) {
        // Time beyond the interval is not carried over, and one frame makes at most one payment:
        // with an interval of 30, a frame reaching 30.4 restarts at 0.
        t = 0.0f;
        SetOnlineTime(t);
        AddOnlineMoney();
        return;
    }
    SetOnlineTime(t);
}

void OnlineRewardManager::AddOnlineMoney() {
    GameController* gc = GameController::Instance;
    // Without a controller, or with fewer than two incrementals, index 1 is not read and the level
    // counts as 0.
    const int level = gc && gc->IncrementalCount() > 1 ? gc->StoredIncrementalLevel(1) : 0;
    // Summed in a wider type so the addition cannot overflow before the cap applies. With the
    // default config, a pot of 495 and level 3 give 495 + 3 + 10 = 508, stored as 500.
    const long long sum = (long long)onlineMoney_ + level + config.basePayment;
    SetOnlineMoney(int(std::min<long long>(sum, config.cap)));
}

void OnlineRewardManager::ClearMoney() {
    SetOnlineMoney(0);
}

void OnlineRewardManager::SetOnlineTime(float t) {
    onlineTime_ = t;
    onlineTimeChange.Invoke(t);
}

void OnlineRewardManager::SetOnlineMoney(int m) {
    onlineMoney_ = m;
    onlineMoneyChange.Invoke(m);
}

std::string OnlineRewardManager::StateJson() const {
    nlohmann::json j;
    j["begun"] = begin_;
    j["pot"] = onlineMoney_;
    j["cap"] = config.cap;
    j["progress"] = onlineTime_;
    // A full pot has no next payment, hence null instead of a number of seconds.
    j["nextPaymentIn"] = onlineMoney_ >= config.cap ? nlohmann::json(nullptr)
                                                    : nlohmann::json(config.intervalSeconds - onlineTime_);
    return j.dump();
}

}  // namespace vorlin
