/*
 * Plans the notifications as plain data, then hands them to the NotificationManager. Each refresh
 * gathers the clock, the save's deadlines and the game's settings into a NotificationPlanInput,
 * and PlanNotifications turns it into a list without touching game state other than the random
 * generator it is given. Texts are looked up anew each time, so they follow the current language.
 */
#include "game/daily/DailyNotifications.h"

#include "game/core/GameController.h"
#include "game/daily/DailyManager.h"
#include "game/services/LocalizationManager.h"
#include "game/services/NotificationManager.h"

namespace vorlin {

std::vector<PlannedNotification> PlanNotifications(const NotificationPlanInput& in,
                                                   const NotificationTexts& texts, Rng& rng) {
    std::vector<PlannedNotification> out;
    // Points into texts, but every planned entry copies its string, so the result may outlive
    // texts.
    std::vector<const std::string*> lines;
    for (const std::string& t : texts.notifications) lines.push_back(&t);
    const DateTime today = in.now.Date();
    for (int i = 0; i < 5; ++i) {
        const DateTime day = today.AddDays(i + 1);
        // Hours after midnight: between 09:30 and 13:00 here, between 15:00 and 20:30 for the
        // evening. Days count from tomorrow.
        const DateTime morning = day.AddHours(double(rng.Range(9.5f, 13.0f)));
        const DateTime evening = day.AddHours(double(rng.Range(15.0f, 20.5f)));
        // Two different lines: the second is drawn among the others.
        const int a = rng.Range(0, int(lines.size()));
        // Drawn from one line fewer, then shifted past a. With five lines and a = 2, b comes from
        // 0 to 3: 0 and 1 stay, 2 and 3 become 3 and 4.
        int b = rng.Range(0, int(lines.size()) - 1);
        if (b >= a) ++b;
        const bool repeat = i == 4;
        out.push_back({*lines[size_t(a)], morning, repeat});
        out.push_back({*lines[size_t(b)], evening, repeat});
        // The daily and mission lines join the draw from the second day on, making seven lines
        // instead of five.
        if (i == 0) {
            lines.push_back(&texts.daily);
            lines.push_back(&texts.newMissions);
        }
    }
    if (in.useShortTerm) {
        // At most one of the two is added. With now 12:00, missions ending 14:00 and the reward at
        // 18:00, the missions line goes out at 14:00; had the missions ended at 11:00, the reward
        // line would go out at 18:00.
        if (in.missionsEnd < in.rewardStart && in.missionsEnd > in.now)
            out.push_back({texts.newMissions, in.missionsEnd, false});
        else if (in.rewardStart > in.now)
            out.push_back({texts.daily, in.rewardStart, false});
    }
    out.push_back({texts.offline, in.now.AddHours(in.offlineMaxHours), false});
    return out;
}

NotificationTexts LocalizedNotificationTexts() {
    const std::string title = LocalizationManager::Text("GameName") + "|";
    NotificationTexts t;
    const std::array<std::string, 5> bodies{
        LocalizationManager::Text("Notif1"), LocalizationManager::Text("Notif2"),
        LocalizationManager::Text("Notif3"), LocalizationManager::Text("Notif4"),
        LocalizationManager::Text("Notif5")};
    for (size_t i = 0; i < t.notifications.size(); ++i) t.notifications[i] = title + bodies[i];
    t.daily = title + LocalizationManager::Text("NotifDaily");
    t.newMissions = title + LocalizationManager::Text("NotifNewMissions");
    t.offline = LocalizationManager::Text("OfflineEarningNotif");
    return t;
}

void ScheduleDailyNotifications(NotificationManager& notifications, DailyManager& daily) {
    DailyManager* d = &daily;
    notifications.OnRefreshPushNotification.Subscribe(daily, [d] {
        VorlinSave* s = d->Save();
        GameController* gc = GameController::Instance;
        if (!s || !gc || !d->missions) return;
        NotificationPlanInput in;
        in.now = d->Now();
        // Reads the end without calling Get, so planning never draws a new set.
        in.missionsEnd = d->missions->PeriodEnd(*s);
        in.rewardStart = s->dailyRewardStart.AddHours(double(gc->DailyRewardsIntervalHours));
        in.offlineMaxHours = double(gc->IncrementalData.OfflineMaxHours);
        in.useShortTerm = gc->UseShortTermNotifications;
        for (const PlannedNotification& n : PlanNotifications(in, LocalizedNotificationTexts(), d->rng))
            NotificationManager::ScheduleNotification(n.text, n.time, n.repeatEveryDay);
    });
}

}  // namespace vorlin
