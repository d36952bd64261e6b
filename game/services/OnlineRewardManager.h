#pragma once
// The online reward: while the game runs (in menus and levels alike) every 30 seconds put coins in
// a pot, capped at 500, which the player collects on the start screen. The pot lives in memory
// only: it starts empty with each run of the app.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace vorlin {

struct OnlineRewardConfig {
    float intervalSeconds = 30.0f;
    int cap = 500;
    int basePayment = 10;  // coins a payment adds on top of the level of incremental 1
    // The "onlineReward" object of online.json, clamped with one log line per number.
    static bool FromJson(const std::string& text, OnlineRewardConfig& out, std::string& error);
};

class OnlineRewardManager : public Component {
public:
    static inline OnlineRewardManager* Instance = nullptr;

    OnlineRewardConfig config;
    Event<float> onlineTimeChange;
    Event<int> onlineMoneyChange;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void BeginTimeLoop();
    void AddOnlineMoney();
    void ClearMoney();
    bool Begun() const { return begin_; }
    float OnlineTime() const { return onlineTime_; }
    int OnlineMoney() const { return onlineMoney_; }
    void SetOnlineTime(float t);
    void SetOnlineMoney(int m);
    std::string StateJson() const;

private:
    bool begin_ = false;
    float onlineTime_ = 0.0f;
    int onlineMoney_ = 0;
};

}  // namespace vorlin
