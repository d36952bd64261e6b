// The settings store must survive any file: a damaged one is moved aside and reading goes on.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        vorlin::Log::SetEnabled(false);
        std::string d =
            std::filesystem::temp_directory_path() / ("vorlin-fuzz-settings-" + std::to_string(getpid()));
        vorlin::DataFolder::SetPath(d);
        return d;
    }();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    vorlin::WriteFileAtomically(vorlin::Settings::FilePath(),
                                std::string_view(reinterpret_cast<const char*>(data), size));
    vorlin::Settings::Reload();
    (void)vorlin::Settings::GetInt("DebugLoc", 1);
    (void)vorlin::Settings::GetString("EnvironmentID", "x");
    (void)vorlin::Settings::GetBool("SOUNDMUSIC1", true);
    (void)vorlin::Settings::GetFloat("Desktop.VideoSeconds", 5.0f);
    return 0;
}
