#pragma once

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace vorlin {

// The values a game system reads from assets/data/<file> once. A file that cannot be read or
// parsed is said in one line, and the built-in values of T stand. parse(text, out, error) -> bool.
template <typename T, typename Parse>
T LoadDataFileOrDefaults(const char* file, const char* what, Parse parse) {
    T values;
    const std::string path = AssetsPath() + "/data/" + file;
    const std::optional<std::string> text = ReadFile(path);
    std::string error;
    if (!text)
        Log::Error("JSON> could not read {}; built-in {} values are used", path, what);
    else if (!parse(*text, values, error))
        Log::Error("{}; built-in {} values are used", error, what);
    return values;
}

}  // namespace vorlin
