// The ending tunables (assets/data/ending.json): any text is read or refused with an error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/ending/EndingContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    vorlin::EndingContent content;
    if (!vorlin::ParseEndingContent(std::string_view(reinterpret_cast<const char*>(data), size), content,
                                    error)) {
        if (error.empty()) __builtin_trap();
    }
    return 0;
}
