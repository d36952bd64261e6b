#pragma once
// The Android side: every operation is a call of the SDK's Java method of the same name, made
// through a bridge that the Android build installs (JNI, game/publisher/android). Without a
// bridge nothing is sent.
#include <functional>
#include <string>
#include <vector>

#include "game/publisher/KxPlatform.h"

namespace vorlin::Kx {

// Calls "<javaClass>.<method>(args...)" and returns its result as text ("true"/"false" for booleans).
using JavaBridge = std::function<std::string(const std::string& javaClass, const std::string& method,
                                             const std::vector<std::string>& args, AdCallback callback)>;

class AndroidKxPlatform : public KxPlatform {
public:
    // pump runs the SDK's queued answers each frame; buildChannel is the channel the build was
    // made for, used when the SDK names none.
    explicit AndroidKxPlatform(JavaBridge bridge, std::function<void()> pump = nullptr,
                               std::string buildChannel = {});
    const char* Name() const override { return "ANDROID"; }
    void Update(float /*realDelta*/) override {
        if (pump_) pump_();
    }

    bool isAdReady(const std::string& adName) override;
    void openAd(const std::string& adName, AdCallback callback) override;
    void openYsAd(const AdRect& rect, const std::string& adName) override;
    void closeAd(const std::string& adName) override;
    std::string getChannel() override;
    void openPrivacyPolicy() override;
    bool isSupportExit() override;
    void openExitGame() override;
    void openMoreGame() override;
    void startLevel(const std::string& tag) override;
    void finishLevel(const std::string& tag, const std::string& detail) override;
    void failLevel(const std::string& tag, const std::string& detail) override;
    void TJCustomEvent(const std::string& name, const std::string& value) override;
    bool isHaveHotPushItem() override;

private:
    std::string Call(const char* manager, const char* method, std::vector<std::string> args = {},
                     AdCallback callback = nullptr);
    JavaBridge bridge_;
    std::function<void()> pump_;
    std::string buildChannel_;
};

}  // namespace vorlin::Kx
