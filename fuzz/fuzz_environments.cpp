// The looks of the mini worlds (assets/data/environments.json): any text is read or refused with
// an error naming the file, and a refused text leaves the looks as they were.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/decor/EnvironmentContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlin::EnvironmentsContent content;
    content.Sets.resize(1);
    content.Sets[0].Name = "kept";
    std::string error;
    if (vorlin::ParseEnvironments(std::string(reinterpret_cast<const char*>(data), size), content, error)) {
        if (content.Sets.empty()) __builtin_trap();
    } else if (error.empty() || content.Sets.size() != 1 || content.Sets[0].Name != "kept") {
        __builtin_trap();
    }
    return 0;
}
