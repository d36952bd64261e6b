/*
 * Encodes an RGBA picture as PNG in memory and passes the bytes to WriteFileAtomically, so a
 * failed encoding never touches the file.
 */
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/platform/Window.h"

namespace vorlin {

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgbaTopDown) {
    if (path.empty()) {
        Log::Error("Cannot write screenshot: empty file name");
        return false;
    }
    std::string encoded;
    // stb may deliver the data in several pieces, so each is appended. Without captures the lambda
    // converts to the plain function pointer stb expects.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
    };
    if (!stbi_write_png_to_func(append, &encoded, width, height, 4, rgbaTopDown, width * 4)) {
        Log::Error("Cannot encode screenshot {} ({}x{})", path, width, height);
        return false;
    }
    if (!WriteFileAtomically(path, encoded)) {
        Log::Error("Cannot write screenshot {}", path);
        return false;
    }
    return true;
}

}  // namespace vorlin
