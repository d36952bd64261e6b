#pragma once
// Which distribution channel the build runs in, and the review-build flag.
#include <optional>
#include <string>

namespace vorlin {

enum class Channel { normal = 0, huawei = 1, oppo = 2, vivo = 3, common = 4, sucai = 5, opposd = 6 };

class KxChannel {
public:
    static KxChannel& Instance();
    bool isTest = false;
    bool isPingCe = false;  // review build: videos succeed at once, none is offered
    // Asked of the SDK on first read and cached.
    Channel channel();
    void CheckChannel() { (void)channel(); }
    static Channel FromName(const std::string& name);
    void ForgetChannel() { _channel.reset(); }

private:
    std::optional<Channel> _channel;
};

}  // namespace vorlin
