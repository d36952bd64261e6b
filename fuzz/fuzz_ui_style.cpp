// The interface's look (assets/data/ui.json): any text is read or refused with an error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/ui/UiStyle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (!vorlin::UiStyle::LoadFromText(std::string(reinterpret_cast<const char*>(data), size), error)) {
        if (error.empty()) __builtin_trap();
    }
    vorlin::UiStyle::Get() = vorlin::UiStyle{};
    return 0;
}
