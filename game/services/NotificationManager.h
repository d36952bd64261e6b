#pragma once
// Local notifications: the one channel, registered at creation; single notifications whose text
// is "title|body"; and, whenever the app goes to the background, comes back or quits, every
// pending notification cancelled and the subscribers asked for a fresh set. Debug command:
// TestNotification(minutes).
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "game/services/NotificationService.h"

namespace vorlin {

class NotificationManager : public Component {
public:
    static inline NotificationManager* Instance = nullptr;
    // Set by the test command: the test notification survives every later refresh.
    static inline bool TestMode = false;
    static constexpr float kMaxTestMinutes = 7.0f * 24.0f * 60.0f;

    // The device's service; the desktop stand-in unless the platform layer hands one in.
    explicit NotificationManager(std::unique_ptr<NotificationService> service = nullptr);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Schedules "title|body" (or "body", titled with the product name) at time, local.
    static void ScheduleNotification(const std::string& notifText, const DateTime& time, bool repeatEveryDay);
    static void CleanOldNotifications();
    // Cancels the pending notifications and raises OnRefreshPushNotification (not in test mode, nor
    // while an advertisement shows).
    void RefreshNotification();
    void TestNotification(float minutes);

    bool IsRegisteredForNotifs() const { return false; }
    // The push token the settings store holds ("FirebaseToken"), empty when absent.
    static std::string NotificationID();
    int GetNextNotificationID() { return int(_rnd.Range(0, 1 << 30)); }

    Event<> OnRefreshPushNotification;
    Color AndroidNotifsColor = Color(0.25f, 0.55f, 0.95f);
    NotificationService& service() { return *service_; }

private:
    std::unique_ptr<NotificationService> service_;
    NotificationChannel _androidNotifChannel;
    Rng _rnd{0x4e071f};
};

}  // namespace vorlin
