// Input scripts (--input FILE): any text gives events sorted by frame or a one-line error
// naming the line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    const auto script =
        vorlin::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!script) {
        if (error.rfind("input script line ", 0) != 0) __builtin_trap();
        return 0;
    }
    int64_t frame = 0;
    for (const vorlin::ScriptEvent& e : script->Events()) {
        if (e.frame < frame || !std::isfinite(e.x) || !std::isfinite(e.y) || e.line < 1) __builtin_trap();
        if (e.kind == vorlin::ScriptEvent::Kind::Exec && e.command.empty()) __builtin_trap();
        frame = e.frame;
    }
    return 0;
}
