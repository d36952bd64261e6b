/*
 * Turns "title|body" texts into notifications on the service handed to the constructor, and has
 * the pending set rebuilt at each pause change and at quit. A refresh cancels everything and then
 * raises OnRefreshPushNotification, so a subscriber has to schedule its full set again each time.
 * Scheduling and cancelling go through Instance and do nothing before Awake or after OnDestroy.
 */
#include "game/services/NotificationManager.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"
#include "game/services/AdsManager.h"

namespace vorlin {

NotificationManager::NotificationManager(std::unique_ptr<NotificationService> service)
    : service_(service ? std::move(service) : std::make_unique<DesktopNotificationService>()) {}

void NotificationManager::Awake() {
    Instance = this;
    DataFolder::ReserveName(DesktopNotificationService::kFileName);
    CommandRegistry::Instance().Add(this, "TestNotification",
                                    [this](float minutes) { TestNotification(minutes); });
    // Has to come before the first ScheduleNotification: the desktop service refuses a
    // notification whose channel it does not know.
    service_->RegisterChannel(_androidNotifChannel);
}

void NotificationManager::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) {
        Instance = nullptr;
        TestMode = false;
    }
}

void NotificationManager::OnApplicationPause(bool /*paused*/) {
    RefreshNotification();
}

void NotificationManager::OnApplicationQuit() {
    RefreshNotification();
}

void NotificationManager::ScheduleNotification(const std::string& notifText, const DateTime& time,
                                               bool repeatEveryDay) {
    NotificationManager* m = Instance;
    if (!m) return;
    LocalNotification n;
    // No bar makes the whole text the body, "a|b" gives title "a" and body "b", and "a|b|c" is
    // logged and dropped.
    const size_t bar = notifText.find('|');
    if (bar == std::string::npos) {
        n.Body = notifText;
    } else if (notifText.find('|', bar + 1) == std::string::npos) {
        n.Title = notifText.substr(0, bar);
        n.Body = notifText.substr(bar + 1);
    } else {
        Log::Error("Invalid Push Notification text");
        return;
    }
    // Also covers a text that starts with the bar, such as "|Come back".
    if (n.Title.empty()) n.Title = Application::Instance().productName;
    n.FireTime = time;
    n.RepeatEveryDay = repeatEveryDay;
    n.Accent = m->AndroidNotifsColor;
    n.Channel = m->_androidNotifChannel.Id;
    m->service_->Schedule(n);
    Log::Info("Next notification scheduled will be fired at : {} (UTC) with text : {}",
              time.ToUniversalTime().ToIsoString(), n.Body);
}

void NotificationManager::CleanOldNotifications() {
    if (Instance) Instance->service_->CancelAll();
}

void NotificationManager::RefreshNotification() {
    if (TestMode || (AdsManager::Instance && AdsManager::Instance->IsInAd())) return;
    CleanOldNotifications();
    OnRefreshPushNotification.Invoke();
}

void NotificationManager::TestNotification(float minutes) {
    // NaN compares false against both bounds, so it needs the isfinite test. The upper bound is 7
    // * 24 * 60 = 10080 minutes.
    if (!std::isfinite(minutes) || minutes < 0.0f || minutes > kMaxTestMinutes) {
        Log::Warning("TestNotification: {} minutes is outside 0..{}", minutes, kMaxTestMinutes);
        return;
    }
    // From here until OnDestroy every refresh returns early, so going to the background does not
    // cancel the test notification.
    TestMode = true;
    ScheduleNotification("Test|Test", DateTime::Now().AddSeconds(double(minutes) * 60.0), false);
}

std::string NotificationManager::NotificationID() {
    return Settings::GetString("FirebaseToken", "");
}

}  // namespace vorlin
