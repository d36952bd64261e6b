// The items data file parser on any input: it accepts or names an error, and never crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/items/ItemsContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vorlin::ItemsContent content;
    std::string error;
    const bool ok = vorlin::ParseItemsContent(std::string_view(reinterpret_cast<const char*>(data), size),
                                              content, error);
    if (ok == error.empty()) return 0;
    __builtin_trap();
}
