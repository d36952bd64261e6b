#pragma once
// The desktop stand-in for the publisher's SDK. Placements become ready a short while after they
// are first asked for; a rewarded video plays as a full-screen overlay with a countdown and a skip
// control (skipping answers false; only a video watched to its end answers true); interstitials
// and the exit ad show and close; the banner and the native ad are drawn in their rectangles.
// Level reports and custom events are appended as JSON lines to "publisher.jsonl" in the data
// folder. Settings-store keys tune it for tests: "Desktop.AdLoadSeconds" (1), "Desktop.VideoSeconds"
// (5), "Desktop.AdsNeverReady" (false), "Desktop.VideosFail" (false), "Desktop.HasPushItem" (true),
// "Channel" ("normal"), "PrivacyURL", "MoreGamesURL".
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/RecentList.h"
#include "engine/io/Files.h"
#include "game/publisher/KxPlatform.h"

namespace vorlin::Kx {

class DesktopKxPlatform : public KxPlatform {
public:
    DesktopKxPlatform();
    const char* Name() const override { return "DESKTOP"; }
    void Update(float realDelta) override;
    float ExpectedVideoSeconds() const override;

    bool isAdReady(const std::string& adName) override;
    void openAd(const std::string& adName, AdCallback callback) override;
    void openYsAd(const AdRect& rect, const std::string& adName) override;
    void closeAd(const std::string& adName) override;
    std::string getChannel() override;
    void openPrivacyPolicy() override;
    bool isSupportExit() override { return false; }
    void openExitGame() override;
    void openMoreGame() override;
    void startLevel(const std::string& tag) override { Report("startLevel", tag, ""); }
    void finishLevel(const std::string& tag, const std::string& detail) override {
        Report("finishLevel", tag, detail);
    }
    void failLevel(const std::string& tag, const std::string& detail) override {
        Report("failLevel", tag, detail);
    }
    void TJCustomEvent(const std::string& name, const std::string& value) override {
        Report("TJCustomEvent", name, value);
    }
    bool isHaveHotPushItem() override;
    // "publisher.jsonl" is rotated to ".1" past this size, like the analytics log.
    static inline size_t RotateBytes = 5 * 1024 * 1024;

    enum class OverlayKind { RewardedVideo, Interstitial };
    struct Overlay {
        OverlayKind kind;
        std::string placement;
        float length = 0;  // seconds of real time
        float elapsed = 0;
        bool closable = false;  // interstitials can be closed after a moment
    };
    // The full-screen ad being shown, if any (the UI draws it).
    const std::optional<Overlay>& CurrentOverlay() const { return overlay_; }
    // The overlay's skip or close control.
    void SkipOrClose();
    bool BannerShown() const { return banner_; }
    const std::optional<AdRect>& NativeAdRect() const { return nativeRect_; }

    struct Call {
        std::string method, a, b;
    };
    // The recent calls, oldest first.
    std::span<const Call> Calls() const { return calls_.Items(); }
    void ClearCalls() { calls_.Clear(); }
    // Opens an address in the system browser without a shell; only http(s) addresses.
    static bool OpenUrl(const std::string& url);

private:
    // Reports and calls allocate nothing once warm: the kept call slots and the line are reused.
    void Record(std::string_view method, std::string_view a, std::string_view b);
    void Report(const char* method, const std::string& a, const std::string& b);
    void Finish(bool watched);

    std::map<std::string, float> readyIn_;
    std::optional<Overlay> overlay_;
    AdCallback overlayCallback_;
    bool banner_ = false;
    std::optional<AdRect> nativeRect_;
    RecentList<Call> calls_;
    std::string line_;
    LogFile file_;
};

}  // namespace vorlin::Kx
