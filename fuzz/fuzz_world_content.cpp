// The world's data files (world, chunks, patterns, appearance, obstacles): the real files with one
// of them replaced by the input (its first byte picks which, '0' to '4') are read and validated,
// or refused with one line naming the file.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "game/content/WorldContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::map<std::string, std::string> real = [] {
        vorlin::Log::SetEnabled(false);
        std::map<std::string, std::string> files;
        for (const char* name : vorlin::kWorldContentFiles) {
            std::optional<std::string> text = vorlin::ReadFile(vorlin::AssetsPath() + "/data/" + name);
            if (!text) __builtin_trap();  // run from the checkout: the real files are the base
            files[name] = std::move(*text);
        }
        return files;
    }();
    if (size < 1) return 0;
    constexpr size_t kFileCount = std::size(vorlin::kWorldContentFiles);
    const size_t which = size_t(data[0] - '0') % kFileCount;
    std::map<std::string, std::string> files = real;
    files[vorlin::kWorldContentFiles[which]] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    if (!vorlin::LoadWorldContentFromTexts(files, error)) {
        if (error.find(".json") == std::string::npos) __builtin_trap();
    }
    return 0;
}
