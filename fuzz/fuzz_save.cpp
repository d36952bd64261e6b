// The save record reader must survive any text: it either reads a record or reports why not.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/DateTime.h"
#include "game/core/Save.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    vorlin::VorlinGameSave save;
    std::string error;
    if (vorlin::SaveFromJson(text, save, error)) {
        // What was read must write and read back the same.
        const std::string again = vorlin::SaveToJson(save);
        vorlin::VorlinGameSave back;
        if (!vorlin::SaveFromJson(again, back, error) || vorlin::SaveToJson(back) != again) __builtin_trap();
    }
    if (auto d = vorlin::DateTime::Parse(text)) {
        if (vorlin::DateTime::Parse(d->ToIsoString()) != *d) __builtin_trap();
    }
    return 0;
}
