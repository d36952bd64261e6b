// Debug-console lines come from scripts and the console: any line runs a command or logs why not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int owner = [] {
        vorlin::Log::SetEnabled(false);
        auto& reg = vorlin::CommandRegistry::Instance();
        static int o = 0;
        reg.Add(&o, "SetSaveLevel", [](int) {});
        reg.Add(&o, "TeleportPlayerToEnd", [](float, float, float, bool) {});
        reg.Add(&o, "DumpLevel", [](std::string) {});
        return 0;
    }();
    (void)owner;
    vorlin::CommandRegistry::Instance().Execute(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
