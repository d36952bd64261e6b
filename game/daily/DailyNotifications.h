#pragma once
// The notifications the game leaves behind when it goes to the background or quits: two a day
// for the next five days (a morning and an evening line, the last pair repeating daily), the
// next daily missions or daily reward when one comes first, and the coins piled up offline.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Random.h"

namespace vorlin {

class DailyManager;
class NotificationManager;

// Every text is "title|body", but the offline line, which is a body alone.
struct NotificationTexts {
    std::array<std::string, 5> notifications;
    std::string daily, newMissions, offline;
};

struct PlannedNotification {
    std::string text;
    DateTime time;
    bool repeatEveryDay = false;
};

struct NotificationPlanInput {
    DateTime now;
    DateTime missionsEnd;  // the current daily missions' end
    DateTime rewardStart;  // when the daily-reward countdown ends
    double offlineMaxHours = 12;
    bool useShortTerm = true;
};

std::vector<PlannedNotification> PlanNotifications(const NotificationPlanInput& in,
                                                   const NotificationTexts& texts, Rng& rng);
// The texts in the current language: the game's name as title and the bodies of the tables.
NotificationTexts LocalizedNotificationTexts();
// Subscribes the plan to the manager's refresh, for as long as the daily manager lives.
void ScheduleDailyNotifications(NotificationManager& notifications, DailyManager& daily);

}  // namespace vorlin
