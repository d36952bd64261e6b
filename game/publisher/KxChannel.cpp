/*
 * Turns the SDK's channel name into a Channel and keeps it, so the SDK is asked again only after
 * ForgetChannel.
 */
#include "game/publisher/KxChannel.h"

#include "game/publisher/KxManagers.h"

namespace vorlin {

KxChannel& KxChannel::Instance() {
    static KxChannel instance;
    return instance;
}

Channel KxChannel::FromName(const std::string& n) {
    if (n == "oppo") return Channel::oppo;
    if (n == "vivo") return Channel::vivo;
    if (n == "huawei") return Channel::huawei;
    if (n == "common") return Channel::common;
    if (n == "sucai") return Channel::sucai;
    if (n == "opposd") return Channel::opposd;
    // Any other name, including an empty or differently cased one such as "Oppo", counts as
    // normal.
    return Channel::normal;
}

Channel KxChannel::channel() {
    if (!_channel) _channel = FromName(Kx::CoreManager::Instance().GetChannel());
    return *_channel;
}

}  // namespace vorlin
