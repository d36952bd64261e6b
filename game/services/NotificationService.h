#pragma once
// The device's local-notification service as the game uses it: one channel, single
// notifications at a time of day (optionally repeating daily), and cancelling every pending one.
// The Android layer implements it over the platform's notification manager; on the desktop a
// stand-in keeps the pending notifications in "notifications.jsonl" of the data folder.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/render/Color.h"

namespace vorlin {

struct NotificationChannel {
    std::string Id = "channel_id";
    std::string Name = "Default Channel";
    std::string Description = "Game Notifications";
    int Importance = 4;  // high
};

struct LocalNotification {
    std::string Title, Body;
    DateTime FireTime;  // local time
    bool RepeatEveryDay = false;
    std::string SmallIcon = "icon_small";
    Color Accent = Color::White();
    std::string Channel = "channel_id";
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAll() = 0;
};

// Writes the pending notifications, one JSON object a line (time, title, body, channel, repeat,
// icon, colour), rewriting the file whenever the set changes.
class DesktopNotificationService : public NotificationService {
public:
    static constexpr const char* kFileName = "notifications.jsonl";
    // More pending notifications than this are refused with one log line.
    static constexpr size_t kMaxPending = 64;

    void RegisterChannel(const NotificationChannel& channel) override;
    void Schedule(const LocalNotification& notification) override;
    void CancelAll() override;
    const std::vector<LocalNotification>& Pending() const { return pending_; }

private:
    void Write() const;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> pending_;
};

}  // namespace vorlin
