// The internet clock's readers: a server's "date" header and the online.json settings.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/services/InternetTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto d = vorlin::ParseHttpDate(text)) (void)d->Ticks();
    vorlin::InternetTimeConfig config;
    std::string error;
    (void)vorlin::InternetTimeConfig::FromJson(text, config, error);
    return 0;
}
