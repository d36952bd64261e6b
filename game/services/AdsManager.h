#pragma once
// The game's ad manager: rewarded videos by placement, forwarded to the publisher shell.
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace vorlin {

struct KxVideoStr {
    static constexpr const char* banner = "banner";
    static constexpr const char* load_msg = "load_msg";
    static constexpr const char* mini_video = "mini_video";
    static constexpr const char* level_win = "level_win";
    static constexpr const char* level_fail = "level_fail";
    static constexpr const char* game_win = "game_win";
    static constexpr const char* exit_game = "exit_game";
    static constexpr const char* fast_kvrn = "fast_kvrn";
    static constexpr const char* add_energy_kvrn = "add_energy_kvrn";
    static constexpr const char* buff_kvrn = "buff_kvrn";
    static constexpr const char* home_kvrn = "home_kvrn";
    static constexpr const char* shop_kvrn = "shop_kvrn";
    static constexpr const char* double_kvrn = "double_kvrn";
    static constexpr const char* dj_kvrn = "dj_kvrn";
    static constexpr const char* gold_kvrn = "gold_kvrn";
    static constexpr const char* upgrade_dj_kvrn = "upgrade_dj_kvrn";
    static constexpr const char* level_fail_kvrn = "level_fail_kvrn";
};

class AdsManager : public Component {
public:
    static inline AdsManager* Instance = nullptr;
    static bool IsInitialized() { return Instance != nullptr; }

    void Awake() override;
    void OnDestroy() override;

    bool IsRewardedAdAvailable(const std::string& adname) const;
    // The reward belongs inside callback(true); an owner drops answers once it is gone.
    void ShowRewarded(const std::string& placement, std::function<void(bool)> callback,
                      const Object* owner = nullptr);
    bool IsInAd() const { return _isInRewarded || _isInInterstitial; }

    // Operations the SDK handles itself in this game; kept so callers read as on other platforms.
    bool IsInterstitialAdAvailable() const { return false; }
    void ShowInterstitial(const std::string&, std::function<void()> = nullptr, bool = false, bool = false) {}
    void RefreshBannerDisplay() {}
    void PauseBanner() { ++_bannerPauseCpt; }
    void ResumeBanner() { _bannerPauseCpt = _bannerPauseCpt > 0 ? _bannerPauseCpt - 1 : 0; }
    void TestRewarded();
    void TestInterstitial();

    bool _isInRewarded = false;
    bool _isInInterstitial = false;
    int _bannerPauseCpt = 0;
};

}  // namespace vorlin
