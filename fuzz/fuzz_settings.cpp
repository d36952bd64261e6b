// The settings store must survive any text: damaged text leaves it empty and reading goes on.
// Inputs are parsed in memory; the first one also goes through the file once, so the path that
// moves a damaged file aside is exercised too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"

namespace {
void ReadTheKeysTheGameReads() {
    (void)vorlin::Settings::GetInt("DebugLoc", 1);
    (void)vorlin::Settings::GetString("EnvironmentID", "x");
    (void)vorlin::Settings::GetBool("SOUNDMUSIC1", true);
    (void)vorlin::Settings::GetFloat("Desktop.VideoSeconds", 5.0f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static const bool throughTheFile = [text] {
        vorlin::Log::SetEnabled(false);
        const std::string dir =
            std::filesystem::temp_directory_path() / ("vorlin-fuzz-settings-" + std::to_string(getpid()));
        vorlin::DataFolder::SetPath(dir);
        vorlin::WriteFileAtomically(vorlin::Settings::FilePath(), text);
        vorlin::Settings::Reload();
        ReadTheKeysTheGameReads();
        std::filesystem::remove_all(dir);
        return true;
    }();
    (void)throughTheFile;
    vorlin::Settings::UseText(text);
    ReadTheKeysTheGameReads();
    return 0;
}
