// The publisher data (assets/data/publisher.json): any text is read or refused with an error; a
// refused text leaves the content as it was, and a read one holds only six-digit codes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/publisher/PublisherContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    vorlin::PublisherContent content;
    content.crashReporterAppId = "keep";
    if (!vorlin::PublisherContent::Parse(std::string_view(reinterpret_cast<const char*>(data), size), content,
                                         error)) {
        if (error.empty() || content.crashReporterAppId != "keep" || !content.codes.empty()) __builtin_trap();
        return 0;
    }
    if (content.crashReporterAppId.size() != 10) __builtin_trap();
    for (const auto& c : content.codes)
        if (c.code < 100000 || c.code > 999999 || c.skin.empty()) __builtin_trap();
    return 0;
}
