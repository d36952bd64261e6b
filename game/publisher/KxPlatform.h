#pragma once
// What the publisher's SDK must answer. The Android implementation forwards each call to the
// SDK method of the same name; the desktop stand-in behaves as the SDK does (see DesktopKxPlatform).
#include <functional>
#include <memory>
#include <string>

namespace vorlin::Kx {

struct AdRect {
    float x = 0, y = 0, width = 0, height = 0;  // screen pixels, origin top left
};

using AdCallback = std::function<void(bool)>;

class KxPlatform {
public:
    virtual ~KxPlatform() = default;
    virtual const char* Name() const = 0;
    virtual void Update(float /*realDelta*/) {}
    // How long a rewarded video may take before its answer is given up on.
    virtual float ExpectedVideoSeconds() const { return 60.0f; }

    virtual bool isAdReady(const std::string& adName) = 0;
    // Rewarded placements call back exactly once; true only for a video watched to its end.
    virtual void openAd(const std::string& adName, AdCallback callback) = 0;
    virtual void openYsAd(const AdRect& rect, const std::string& adName) = 0;
    virtual void closeAd(const std::string& adName) = 0;
    virtual std::string getChannel() = 0;
    virtual void openPrivacyPolicy() = 0;
    virtual bool isSupportExit() = 0;
    virtual void openExitGame() = 0;
    virtual void openMoreGame() = 0;
    virtual void startLevel(const std::string& tag) = 0;
    virtual void finishLevel(const std::string& tag, const std::string& detail) = 0;
    virtual void failLevel(const std::string& tag, const std::string& detail) = 0;
    virtual void TJCustomEvent(const std::string& name, const std::string& value) = 0;
    virtual bool isHaveHotPushItem() = 0;
};

// The platform chosen at start-up (the desktop stand-in unless an Android bridge is installed).
KxPlatform& Platform();
void SetPlatform(std::unique_ptr<KxPlatform> platform);

}  // namespace vorlin::Kx
