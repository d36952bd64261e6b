/*
 * Locates files in the data and assets folders and performs the disk writes with POSIX calls. Both
 * ways to replace a whole file end in WriteThroughTemporary, and both ways to add a log line end
 * in AppendThrough; the classes differ from the free functions by keeping the derived paths
 * between calls. The two folder paths are function-local statics, filled on first use unless a
 * setter came first. Set the data folder before resolving names, since a path already resolved
 * does not follow a later change.
 */
#include "engine/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace vorlin {
namespace {
std::string& DataPathStorage() {
    static std::string path;
    return path;
}
std::string& AssetsPathStorage() {
    static std::string path;
    return path;
}
}  // namespace

const std::string& DataFolder::Path() {
    std::string& p = DataPathStorage();
    // An empty string means "not chosen yet", so SetPath("") makes the next call pick the default
    // again.
    if (p.empty()) {
        // A variable that is set but empty counts as unset and falls through to the next choice.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
            p = std::string(xdg) + "/vorlin";
        else if (const char* home = std::getenv("HOME"); home && *home)
            p = std::string(home) + "/.local/share/vorlin";
        else
            p = "./vorlin-data";
        std::error_code ec;
        fs::create_directories(p, ec);
    }
    return p;
}

void DataFolder::SetPath(std::string path) {
    std::error_code ec;
    // The folder is made before the move, because path may no longer hold its text afterwards.
    fs::create_directories(path, ec);
    DataPathStorage() = std::move(path);
}

bool DataFolder::IsPlainFileName(std::string_view n) {
    // The ".." test matches anywhere, so "a..b" is refused as well as "..".
    return !n.empty() && n.find('/') == std::string_view::npos && n.find('\\') == std::string_view::npos &&
           n.find("..") == std::string_view::npos && n.find('\0') == std::string_view::npos;
}

// Built on first call, so ReserveName works even from another file's static initializer.
static std::set<std::string, std::less<>>& ReservedNames() {
    static std::set<std::string, std::less<>> names{"settings.json"};
    return names;
}

void DataFolder::ReserveName(std::string fileName) {
    ReservedNames().insert(std::move(fileName));
}

bool DataFolder::IsReserved(std::string_view n) {
    // With "settings.json" (13 characters) reserved, "settings.json.tmp-42" matches because its
    // character 13 is a dot, while "settings.jsonx" does not.
    for (const std::string& r : ReservedNames())
        if (n.size() >= r.size() && n.compare(0, r.size(), r) == 0 &&
            (n.size() == r.size() || n[r.size()] == '.'))
            return true;
    return false;
}

std::string DataFolder::WhyRefused(std::string_view n) {
    const std::string shown(n.substr(0, std::min<size_t>(n.size(), 200)));
    // NUL is tested first because IsPlainFileName refuses it too, and this message leaves the name
    // out.
    if (n.find('\0') != std::string_view::npos) return "a file name may not hold a NUL character";
    if (!IsPlainFileName(n)) return "\"" + shown + "\" is not a plain file name in the data folder";
    if (IsReserved(n)) return "\"" + shown + "\" is one of the game's own files";
    return "\"" + shown + "\" is refused";
}

std::optional<std::string> DataFolder::Resolve(std::string_view fileName) {
    if (!IsPlainFileName(fileName) || IsReserved(fileName)) return std::nullopt;
    return Path() + "/" + std::string(fileName);
}

// Skips the reserved-name test, so the game's own code can reach "settings.json", for which
// Resolve returns nothing.
std::optional<std::string> DataFolder::ResolveOwned(std::string_view fileName) {
    if (!IsPlainFileName(fileName)) return std::nullopt;
    return Path() + "/" + std::string(fileName);
}

namespace {
const std::string_view kTmpMark = ".tmp-";

// The pid in "<name>.tmp-<pid>", or -1 when the name is not one of our temporary files.
long TemporaryFilePid(std::string_view name) {
    // The last mark counts: "a.tmp-1.tmp-42" gives 42. A mark at position 0 has no file name
    // before it and is not ours.
    const size_t at = name.rfind(kTmpMark);
    if (at == std::string_view::npos || at == 0) return -1;
    const std::string_view digits = name.substr(at + kTmpMark.size());
    // Nine digits give at most 999999999, which fits a 32-bit long and pid_t without overflow.
    if (digits.empty() || digits.size() > 9) return -1;
    long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "a.json" gives ".", "/a.json" gives "/" and "/x/a.json" gives "/x".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is an entry in the folder, so the folder needs its own fsync to survive a power cut.
// Failure is ignored: the new file is already in place.
void SyncFolder(const char* dir) {
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// write() until done; false on any error, including a short write that cannot go on.
bool WriteAll(int fd, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        // A signal arrived before anything was written; the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of 0 sets no errno, so one is supplied for the message the callers build
            // from it.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += size_t(n);
    }
    return true;
}
}  // namespace

int DataFolder::RemoveStaleTemporaryFiles() {
    constexpr double kOldSeconds = 600.0;
    int removed = 0;
    std::error_code ec;
    // The body reuses ec, but increment sets it afresh before the condition reads it, so one file
    // that cannot be removed does not end the scan.
    for (auto it = fs::directory_iterator(Path(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const long pid = TemporaryFilePid(name);
        // Pid 0 is skipped because kill(0, ...) addresses the whole process group, not one
        // process.
        if (pid <= 0 || !it->is_regular_file(ec)) continue;
        struct stat st {};
        const bool old = ::stat(it->path().c_str(), &st) == 0 &&
                         std::difftime(std::time(nullptr), st.st_mtime) > kOldSeconds;
        // Signal 0 only asks whether the process exists; EPERM means it does but belongs to
        // another user. Our own pid counts as not alive, so call this while no write of this
        // process is under way.
        const bool alive = pid != long(::getpid()) && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        // Age overrides a live pid because the number may since have gone to an unrelated process.
        if (alive && !old) continue;
        if (fs::remove(it->path(), ec)) ++removed;
    }
    if (removed > 0) Log::Info("Removed {} temporary file(s) left by an interrupted run", removed);
    return removed;
}

namespace {
// The steps of an atomic write, on paths worked out beforehand; allocates nothing unless it fails.
bool WriteThroughTemporary(const std::string& path, const std::string& tmp, const std::string& dir,
                           std::string_view contents) {
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write {}: {}", tmp, std::strerror(errno));
        return false;
    }
    if (!WriteAll(fd, contents)) {
        // Logged before close and unlink, which may change errno.
        Log::Error("Cannot write {}: {}", tmp, std::strerror(errno));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the final
    // name on an incomplete file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        Log::Error("Cannot flush {}: {}", tmp, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename replaces path in one step, which works only within one file system; that is why
    // tmp sits beside path.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot replace {}: {}", path, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    SyncFolder(dir.c_str());
    return true;
}

// In process 42, "save.json" gives "save.json.tmp-42", the form TemporaryFilePid reads back during
// cleanup.
std::string TemporaryPathOf(const std::string& path) {
    return path + std::string(kTmpMark) + std::to_string(::getpid());
}
}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents) {
    return WriteThroughTemporary(path, TemporaryPathOf(path), FolderOf(path), contents);
}

void AtomicFile::SetPath(const std::string& path) {
    if (path == path_) return;
    path_ = path;
    tmp_ = TemporaryPathOf(path);
    dir_ = FolderOf(path);
}

bool AtomicFile::Write(std::string_view contents) const {
    if (path_.empty()) {
        Log::Error("Cannot write: no file was named");
        return false;
    }
    return WriteThroughTemporary(path_, tmp_, dir_, contents);
}

namespace {
// The steps of one append on paths worked out beforehand; the reason it failed, or null.
const char* AppendThrough(const std::string& path, const std::string& dir, const std::string& rotated,
                          std::string_view line, size_t rotateBytes) {
    struct statvfs vfs {};
    // Widened to 64 bits before multiplying so large disks do not overflow. If statvfs itself
    // fails, the append goes ahead.
    if (::statvfs(dir.c_str(), &vfs) == 0 && uint64_t(vfs.f_bavail) * vfs.f_frsize < LogReserveBytes)
        return "the disk is nearly full";
    const size_t size = line.size() + 1;
    struct stat st {};
    // With rotateBytes 1000 and a file of 990 bytes, a 9-character line (10 with its newline)
    // still fits; a 10-character line rotates. An empty file is never rotated, so a line longer
    // than the limit still gets written.
    if (::stat(path.c_str(), &st) == 0 && size_t(st.st_size) + size > rotateBytes && st.st_size > 0)
        std::rename(path.c_str(), rotated.c_str());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    // The length before the append, to which a failed write is cut back.
    const off_t before = ::lseek(fd, 0, SEEK_END);
    // A line that fits goes out in one write with its newline, so readers never see half of it.
    char buffer[4096];
    bool written = false;
    if (size <= sizeof buffer) {
        std::memcpy(buffer, line.data(), line.size());
        buffer[line.size()] = '\n';
        written = WriteAll(fd, {buffer, size});
    } else {
        written = WriteAll(fd, line) && WriteAll(fd, "\n");
    }
    if (!written) {
        // Saved first, because ftruncate and close may overwrite errno.
        const int err = errno;
        if (before >= 0) (void)!::ftruncate(fd, before);  // best effort: no line beats a cut one
        ::close(fd);
        return std::strerror(err);
    }
    ::close(fd);
    return nullptr;
}
}  // namespace

bool AppendLogLine(const std::string& path, std::string_view line, size_t rotateBytes) {
    static std::set<std::string, std::less<>> stopped;
    if (const char* why = AppendThrough(path, FolderOf(path), path + ".1", line, rotateBytes)) {
        // insert reports true only for a path not yet in the set, so repeated failures warn once;
        // the erase after a success arms the warning again.
        if (stopped.insert(path).second) Log::Warning("Log {} stops: {}", path, why);
        return false;
    }
    stopped.erase(path);
    return true;
}

void LogFile::SetPath(std::string_view folder, std::string_view name) {
    // On a new object empty arguments equal the empty members, so path_ is tested too.
    if (folder == folder_ && name == name_ && !path_.empty()) return;
    folder_ = folder;
    name_ = name;
    path_ = folder_ + "/" + name_;
    dir_ = FolderOf(path_);
    rotated_ = path_ + ".1";
    stopped_ = false;
}

bool LogFile::Append(std::string_view line, size_t rotateBytes) {
    if (path_.empty()) {
        Log::Error("Cannot append: no log file was named");
        return false;
    }
    if (const char* why = AppendThrough(path_, dir_, rotated_, line, rotateBytes)) {
        if (!stopped_) Log::Warning("Log {} stops: {}", path_, why);
        stopped_ = true;
        return false;
    }
    stopped_ = false;
    return true;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Only a file that cannot be opened gives nullopt; an empty file gives an empty string.
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string MoveAside(const std::string& path) {
    std::string stamp = DateTime::UtcNow().ToIsoString();
    // Colons are not allowed in file names on some file systems.
    for (char& c : stamp)
        if (c == ':') c = '-';
    const std::string target = path + ".corrupt-" + stamp;
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) Log::Error("Cannot move {} aside: {}", path, ec.message());
    return target;
}

const std::string& AssetsPath() {
    std::string& p = AssetsPathStorage();
    // Chosen once, while the path is empty: the environment variable wins over the folder compiled
    // in.
    if (p.empty()) {
        if (const char* env = std::getenv("VORLIN_ASSETS"); env && *env)
            p = env;
        else
            p = VORLIN_ASSETS_DIR;
    }
    return p;
}

void SetAssetsPath(std::string path) {
    AssetsPathStorage() = std::move(path);
}

}  // namespace vorlin
