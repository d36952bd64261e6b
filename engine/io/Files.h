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
    // Full path of a file name that came from outside (a debug command): nothing for names with
    // separators, "..", NUL, and for the files the game owns (see ReserveName).
    static std::optional<std::string> Resolve(std::string_view fileName);
    // Full path of one of the game's own files (any plain name).
    static std::optional<std::string> ResolveOwned(std::string_view fileName);
    static bool IsPlainFileName(std::string_view fileName);
    // Marks a file as the game's own: that name, and every name that continues it after a dot
    // (its temporary, aside and rotated files), is refused by Resolve.
    static void ReserveName(std::string fileName);
    static bool IsReserved(std::string_view fileName);
    // Why Resolve refuses a name, for the one line its caller logs.
    static std::string WhyRefused(std::string_view fileName);
    // Removes temporary files ("<name>.tmp-<pid>") that a run killed while writing left behind.
    // Files of a process that still runs are kept unless they are old. Returns how many went.
    static int RemoveStaleTemporaryFiles();
};

// Writes a temporary file in the same folder, flushes it, renames it over path and flushes the
// folder, so a power cut leaves either the old file or the new one. A short write (full disk,
// file size limit) fails the whole write and leaves the old file.
bool WriteFileAtomically(const std::string& path, std::string_view contents);

// One file written atomically again and again, as WriteFileAtomically does, with its temporary
// and folder paths worked out once: a write allocates nothing (unless it fails and logs).
class AtomicFile {
public:
    void SetPath(const std::string& path);
    const std::string& Path() const { return path_; }
    bool Write(std::string_view contents) const;

private:
    std::string path_, tmp_, dir_;
};

// Appends one whole line (a newline is added) to a log file: rotated to "<path>.1" when it would
// pass rotateBytes, never cut (a short write is undone), and refused while the disk has less than
// LogReserveBytes free, so logs never take the space the save needs. Warns once per file when
// it stops. Returns whether the line was written.
bool AppendLogLine(const std::string& path, std::string_view line, size_t rotateBytes);
// One log file appended to again and again, as AppendLogLine does, with its folder and rotated
// names worked out once: an append allocates nothing (unless it fails and logs).
class LogFile {
public:
    // The file folder + "/" + name; the paths are made again only when one of them changes.
    void SetPath(std::string_view folder, std::string_view name);
    const std::string& Path() const { return path_; }
    bool Append(std::string_view line, size_t rotateBytes);

private:
    std::string folder_, name_, path_, dir_, rotated_;
    bool stopped_ = false;
};
inline size_t LogReserveBytes = 8 * 1024 * 1024;
std::optional<std::string> ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Renames a damaged file to "<path>.corrupt-<UTC time>"; returns the new path.
std::string MoveAside(const std::string& path);
// Folder of the game's assets (data, Loc, Audio, fonts).
const std::string& AssetsPath();
void SetAssetsPath(std::string path);

}  // namespace vorlin
