/*
 * Simulates ads with a load timer per placement and at most one full-screen overlay, both advanced
 * by Update. isAdReady starts a placement's timer when it is first asked, and openAd puts up the
 * overlay and holds its callback. The overlay ends in Finish, reached from Update when its time
 * runs out or from SkipOrClose, and there the held callback is answered. Many calls are also noted
 * in a bounded list, and level reports and custom events go to a log file as well.
 */
#include "game/publisher/DesktopKxPlatform.h"

#include <spawn.h>

#include <cstdio>

#include "engine/core/Application.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/Settings.h"

extern char** environ;

namespace vorlin::Kx {

DesktopKxPlatform::DesktopKxPlatform()
    : calls_(512, [](Call& c) {
          c.method.reserve(24);
          c.a.reserve(32);
          c.b.reserve(32);
      }) {
    line_.reserve(512);
    DataFolder::ReserveName("publisher.jsonl");
    Log::Info("AssemblyCreate platform=DESKTOP");
}

void DesktopKxPlatform::Record(std::string_view method, std::string_view a, std::string_view b) {
    Call& c = calls_.Next();
    // Assigning into the slot's existing strings reuses their capacity, so only a text longer than
    // the slot has held before allocates.
    c.method.assign(method);
    c.a.assign(a);
    c.b.assign(b);
}

// The line as the JSON library writes an object: members in key order.
void DesktopKxPlatform::Report(const char* method, const std::string& a, const std::string& b) {
    Record(method, a, b);
    char time[DateTime::kIsoTextMax];
    const size_t timeLength = DateTime::UtcNow().FormatIso(time);
    line_.clear();
    JsonTextWriter w(line_, -1);
    w.BeginObject();
    w.Key("detail");
    w.String(b);
    w.Key("method");
    w.String(method);
    w.Key("tag");
    w.String(a);
    w.Key("time");
    w.String({time, timeLength});
    w.EndObject();
    file_.SetPath(DataFolder::Path(), "publisher.jsonl");
    file_.Append(line_, RotateBytes);
}

void DesktopKxPlatform::Update(float dt) {
    // Load timers keep running while an overlay is up and simply go below zero; readiness is
    // tested as zero or less.
    for (auto& [name, t] : readyIn_) t -= dt;
    if (!overlay_) return;
    overlay_->elapsed += dt;
    if (overlay_->kind == OverlayKind::Interstitial && overlay_->elapsed >= 1.0f) overlay_->closable = true;
    // The flag matters only for videos, since Finish answers true for an interstitial whatever it
    // is given.
    if (overlay_->elapsed >= overlay_->length) Finish(overlay_->kind == OverlayKind::RewardedVideo);
}

float DesktopKxPlatform::ExpectedVideoSeconds() const {
    return Settings::GetFloat("Desktop.VideoSeconds", 5.0f);
}

bool DesktopKxPlatform::isAdReady(const std::string& adName) {
    if (Settings::GetBool("Desktop.AdsNeverReady", false)) return false;
    auto it = readyIn_.find(adName);
    // The first ask starts the timer, so with the default of 1 second it answers false; a setting
    // of 0 makes it true at once.
    if (it == readyIn_.end()) {
        readyIn_[adName] = Settings::GetFloat("Desktop.AdLoadSeconds", 1.0f);
        return readyIn_[adName] <= 0.0f;
    }
    return it->second <= 0.0f && !overlay_;
}

void DesktopKxPlatform::openAd(const std::string& adName, AdCallback callback) {
    Record("openAd", adName, "");
    if (adName == "banner") {
        banner_ = true;
        return;
    }
    // A refused ad answers its own callback with false and leaves the running overlay and its held
    // callback untouched.
    if (overlay_) {
        Log::Warning("Ad \"{}\" refused: \"{}\" is still showing", adName, overlay_->placement);
        if (callback) callback(false);
        return;
    }
    // The name must end in "_kvrn" with something before it: "home_kvrn" has 9 characters and
    // qualifies, while the bare suffix has 5 and does not. "star" is accepted by name below.
    const bool rewarded = adName.size() > 5 && adName.compare(adName.size() - 5, 5, "_kvrn") == 0;
    Overlay o;
    o.kind = rewarded || adName == "star" ? OverlayKind::RewardedVideo : OverlayKind::Interstitial;
    o.placement = adName;
    o.length = o.kind == OverlayKind::RewardedVideo ? Settings::GetFloat("Desktop.VideoSeconds", 5.0f) : 4.0f;
    overlay_ = o;
    overlayCallback_ = std::move(callback);
    readyIn_[adName] = Settings::GetFloat("Desktop.AdLoadSeconds", 1.0f);  // the next one loads afresh
}

void DesktopKxPlatform::SkipOrClose() {
    if (!overlay_) return;
    // An interstitial ignores the control during its first second; a video can be skipped at any
    // time.
    if (overlay_->kind == OverlayKind::Interstitial && !overlay_->closable) return;
    Finish(false);
}

void DesktopKxPlatform::Finish(bool watched) {
    if (!overlay_) return;
    const bool rewarded = overlay_->kind == OverlayKind::RewardedVideo;
    // The overlay is cleared and the callback moved out before it is called, because the callback
    // may open another ad. Otherwise that ad would be refused, or its callback wiped here.
    overlay_.reset();
    AdCallback cb = std::move(overlayCallback_);
    overlayCallback_ = nullptr;
    if (rewarded && watched && Settings::GetBool("Desktop.VideosFail", false)) watched = false;
    if (cb) cb(rewarded ? watched : true);
}

void DesktopKxPlatform::openYsAd(const AdRect& rect, const std::string& adName) {
    Record("openYsAd", adName, "");
    nativeRect_ = rect;
}

void DesktopKxPlatform::closeAd(const std::string& adName) {
    Record("closeAd", adName, "");
    if (adName == "banner") banner_ = false;
    if (adName == "load_msg") nativeRect_.reset();
}

std::string DesktopKxPlatform::getChannel() {
    return Settings::GetString("Channel", "normal");
}

bool DesktopKxPlatform::isHaveHotPushItem() {
    return Settings::GetBool("Desktop.HasPushItem", true);
}

void DesktopKxPlatform::openExitGame() {
    Record("openExitGame", "", "");
}

void DesktopKxPlatform::openPrivacyPolicy() {
    Record("openPrivacyPolicy", "", "");
    OpenUrl(Settings::GetString("PrivacyURL", "https://vorlin.example/privacy"));
}

void DesktopKxPlatform::openMoreGame() {
    Record("openMoreGame", "", "");
    OpenUrl(Settings::GetString("MoreGamesURL", "https://vorlin.example/games"));
}

bool DesktopKxPlatform::OpenUrl(const std::string& url) {
    // rfind with position 0 tests only the start of the string, so this is a prefix check.
    const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web || url.find_first_of(" \n\r\t") != std::string::npos) {
        Log::Warning("Not opening \"{}\": only http and https addresses are opened", url);
        return false;
    }
    if (Application::Instance().headless) {
        Log::Info("Would open {}", url);
        return true;
    }
    // argv straight to the program: the address is never seen by a shell.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Zero means only that the program was started, so true does not say that a page was opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Log::Warning("Could not start xdg-open for {}", url);
        return false;
    }
    return true;
}

}  // namespace vorlin::Kx
