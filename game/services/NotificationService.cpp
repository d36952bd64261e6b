/*
 * Keeps channels and pending notifications in memory and mirrors the pending ones to a file in the
 * data folder. Schedule accepts a notification only while there is room and its channel has been
 * registered. Each accepted notification and each cancellation rewrites the file; nothing here
 * reads it back.
 */
#include "game/services/NotificationService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace vorlin {

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    // The first registration of an id wins; a repeat with other settings is ignored.
    for (const NotificationChannel& c : channels_)
        if (c.Id == channel.Id) return;
    channels_.push_back(channel);
}

void DesktopNotificationService::Schedule(const LocalNotification& notification) {
    if (pending_.size() >= kMaxPending) {
        Log::Warning("Notifications: {} already pending, \"{}\" is not scheduled", kMaxPending,
                     notification.Body);
        return;
    }
    bool known = false;
    for (const NotificationChannel& c : channels_) known = known || c.Id == notification.Channel;
    if (!known) {
        Log::Warning("Notifications: channel \"{}\" is not registered", notification.Channel);
        return;
    }
    pending_.push_back(notification);
    Write();
}

void DesktopNotificationService::CancelAll() {
    pending_.clear();
    Write();
}

// Writes the whole set anew, so after CancelAll the file is empty rather than removed. Without a
// path the set lives in memory only.
void DesktopNotificationService::Write() const {
    const std::optional<std::string> path = DataFolder::ResolveOwned(kFileName);
    if (!path) return;
    std::string text;
    for (const LocalNotification& n : pending_) {
        const nlohmann::json line = {{"time", n.FireTime.ToIsoString()},
                                     {"title", n.Title},
                                     {"body", n.Body},
                                     {"channel", n.Channel},
                                     {"repeatEveryDay", n.RepeatEveryDay},
                                     {"icon", n.SmallIcon},
                                     {"color", n.Accent.ToHexRGBA()}};
        // Indent -1 keeps each object on one line, and line breaks inside a text are escaped. The
        // replace handler substitutes invalid UTF-8, where the default handler would throw.
        text += line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        text += '\n';
    }
    if (!WriteFileAtomically(*path, text)) Log::Warning("Notifications: could not write {}", *path);
}

}  // namespace vorlin
