/*
 * Gives the game named entry points to the SDK, split by subject: ads, core, exit and more games,
 * level statistics, and promotion. The classes hold no state; a call looks up Platform() and
 * passes its arguments on, and the private constructors leave Instance() as the way in.
 */
#pragma once
// The game's side of the publisher's SDK: one singleton per SDK manager, created on first use,
// each forwarding to the platform chosen at start-up.
#include <string>

#include "game/publisher/KxPlatform.h"

namespace vorlin::Kx {

class ADManager {
public:
    static ADManager& Instance();
    bool IsAdReady(const std::string& adName) { return Platform().isAdReady(adName); }
    // Without a callback the platform receives an empty function, as with KxManager's banner.
    // Calling an empty std::function throws, so a platform has to test it first.
    void OpenAd(const std::string& adName, AdCallback callback = nullptr) { Platform().openAd(adName, std::move(callback)); }
    void OpenAdYs(const AdRect& rect, const std::string& adName) { Platform().openYsAd(rect, adName); }
    // Ads are closed by the name they were opened with: "load_msg" goes to OpenAdYs and later
    // here.
    void CloseAd(const std::string& adName) { Platform().closeAd(adName); }

private:
    ADManager();
};

class CoreManager {
public:
    static CoreManager& Instance();
    std::string GetChannel() { return Platform().getChannel(); }
    void OpenPrivacyPolicy() { Platform().openPrivacyPolicy(); }

private:
    CoreManager();
};

class PayManager {
public:
    static PayManager& Instance();
    // Decides which exit path KxManager::ShowQuit takes: OpenExitGame when true, the shell's own
    // dialog when false.
    bool IsSupportExit() { return Platform().isSupportExit(); }
    void OpenExitGame() { Platform().openExitGame(); }
    void OpenMoreGame() { Platform().openMoreGame(); }

private:
    PayManager();
};

class TjManager {
public:
    static TjManager& Instance();
    void StartLevel(const std::string& tag) { Platform().startLevel(tag); }
    void FinishLevel(const std::string& tag, const std::string& detail) { Platform().finishLevel(tag, detail); }
    void FailLevel(const std::string& tag, const std::string& detail) { Platform().failLevel(tag, detail); }
    void TJCustomEvent(const std::string& name, const std::string& value) { Platform().TJCustomEvent(name, value); }

private:
    TjManager();
};

class XyxManager {
public:
    static XyxManager& Instance();
    bool IsHaveHotPushItem() { return Platform().isHaveHotPushItem(); }

private:
    XyxManager();
};

}  // namespace vorlin::Kx
