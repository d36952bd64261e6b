/*
 * Passes rewarded video requests on to KxManager and registers two test commands for as long as
 * the component lives.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "game/publisher/KxManager.h"

namespace vorlin {

void AdsManager::Awake() {
    Instance = this;
    auto& reg = CommandRegistry::Instance();
    reg.Add(this, "TestRewarded", [this] { TestRewarded(); });
    reg.Add(this, "TestInterstitial", [this] { TestInterstitial(); });
}

void AdsManager::OnDestroy() {
    // The commands capture this, so they must go before the component does.
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

bool AdsManager::IsRewardedAdAvailable(const std::string& adname) const {
    // Without a KxManager no ad counts as ready.
    return KxManager::Instance && KxManager::Instance->IsADReady(adname);
}

void AdsManager::ShowRewarded(const std::string& placement, std::function<void(bool)> callback,
                              const Object* owner) {
    // The callback is not called in this case, so a caller must not wait for an answer.
    if (!KxManager::Instance) return;
    KxManager::Instance->ShowRewardVideo(placement, std::move(callback), owner);
}

void AdsManager::TestRewarded() {
    ShowRewarded(
        "star", [](bool ok) { Log::Info("Callback: {}", ok ? "True" : "False"); }, this);
}

void AdsManager::TestInterstitial() {
    // Only prepares the answer an interstitial would log; interstitials go through the shell.
    auto callback = [](bool ok) { Log::Info("Callback: {}", ok ? "True" : "False"); };
    (void)callback;
}

}  // namespace vorlin
