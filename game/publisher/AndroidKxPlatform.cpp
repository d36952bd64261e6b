/*
 * Turns each platform operation into one text-based call through the Java bridge. All of them pass
 * through Call, which builds the class name, hands over arguments as strings and returns the
 * answer as text. Without a bridge that answer is empty, so yes/no queries give false and the
 * channel falls back to the build's own.
 */
#include "game/publisher/AndroidKxPlatform.h"

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace vorlin::Kx {

// The bridge is stored before the body runs, which the init calls rely on; the five managers are
// initialised in the listed order.
AndroidKxPlatform::AndroidKxPlatform(JavaBridge bridge, std::function<void()> pump, std::string buildChannel)
    : bridge_(std::move(bridge)), pump_(std::move(pump)), buildChannel_(std::move(buildChannel)) {
    Log::Info("AssemblyCreate platform=ANDROID");
    for (const char* tag : {"AD", "Core", "Pay", "Tj", "Xyx"}) Call(tag, "init");
}

std::string AndroidKxPlatform::Call(const char* manager, const char* method, std::vector<std::string> args,
                                    AdCallback callback) {
    // The callback is dropped unrun when there is no bridge. With one, manager "AD" becomes the
    // class "Kx.ADAndroid".
    if (!bridge_) return {};
    return bridge_(fmt::format("Kx.{}Android", manager), method, args, std::move(callback));
}

bool AndroidKxPlatform::isAdReady(const std::string& n) {
    // Only the exact text "true" counts as yes; an empty or differently written answer is no.
    return Call("AD", "isAdReady", {n}) == "true";
}
void AndroidKxPlatform::openAd(const std::string& n, AdCallback cb) {
    Call("AD", "openAd", {n}, std::move(cb));
}
void AndroidKxPlatform::openYsAd(const AdRect& r, const std::string& n) {
    // Arguments are positional: x, y, width, height, then the ad name.
    Call("AD", "openYsAd",
         {fmt::format("{}", r.x), fmt::format("{}", r.y), fmt::format("{}", r.width),
          fmt::format("{}", r.height), n});
}
void AndroidKxPlatform::closeAd(const std::string& n) {
    Call("AD", "closeAd", {n});
}
std::string AndroidKxPlatform::getChannel() {
    std::string channel = Call("Core", "getChannel");
    return channel.empty() ? buildChannel_ : channel;
}
void AndroidKxPlatform::openPrivacyPolicy() {
    Call("Core", "openPrivacyPolicy");
}
bool AndroidKxPlatform::isSupportExit() {
    return Call("Pay", "isSupportExit") == "true";
}
void AndroidKxPlatform::openExitGame() {
    Call("Pay", "openExitGame");
}
void AndroidKxPlatform::openMoreGame() {
    Call("Pay", "openMoreGame");
}
void AndroidKxPlatform::startLevel(const std::string& t) {
    Call("Tj", "startLevel", {t});
}
void AndroidKxPlatform::finishLevel(const std::string& t, const std::string& d) {
    Call("Tj", "finishLevel", {t, d});
}
void AndroidKxPlatform::failLevel(const std::string& t, const std::string& d) {
    Call("Tj", "failLevel", {t, d});
}
void AndroidKxPlatform::TJCustomEvent(const std::string& n, const std::string& v) {
    Call("Tj", "TJCustomEvent", {n, v});
}
bool AndroidKxPlatform::isHaveHotPushItem() {
    return Call("Xyx", "isHaveHotPushItem") == "true";
}

}  // namespace vorlin::Kx
