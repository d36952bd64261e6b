#pragma once
// The persistent data folder and safe file access under it.
#include <optional>
#include <string>
#include <string_view>

namespace vorlin {

class DataFolder {
public:
    // Default: $XDG_DATA_HOME/vorlin, else ~/.local/share/vorlin. Created on first use.
    static const std::string& Path();
    static void SetPath(std::string path);
    // Full path of a plain file name in the folder; nothing for names with separators or "..".
    static std::optional<std::string> Resolve(std::string_view fileName);
    static bool IsPlainFileName(std::string_view fileName);
};

// Writes a temporary file in the same folder, flushes it and renames it over path.
bool WriteFileAtomically(const std::string& path, std::string_view contents);
std::optional<std::string> ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Renames a damaged file to "<path>.corrupt-<UTC time>"; returns the new path.
std::string MoveAside(const std::string& path);
// Folder of the game's assets (data, Loc, Audio, fonts).
const std::string& AssetsPath();
void SetAssetsPath(std::string path);

}  // namespace vorlin
