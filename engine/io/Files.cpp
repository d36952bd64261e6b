#include "engine/io/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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
    if (p.empty()) {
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
    fs::create_directories(path, ec);
    DataPathStorage() = std::move(path);
}

bool DataFolder::IsPlainFileName(std::string_view n) {
    return !n.empty() && n.find('/') == std::string_view::npos && n.find('\\') == std::string_view::npos &&
           n.find("..") == std::string_view::npos && n.find('\0') == std::string_view::npos;
}

std::optional<std::string> DataFolder::Resolve(std::string_view fileName) {
    if (!IsPlainFileName(fileName)) return std::nullopt;
    return Path() + "/" + std::string(fileName);
}

bool WriteFileAtomically(const std::string& path, std::string_view contents) {
    const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Cannot write {}: {}", tmp, std::strerror(errno));
        return false;
    }
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("Cannot write {}: {}", tmp, std::strerror(errno));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        Log::Error("Cannot flush {}: {}", tmp, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Cannot replace {}: {}", path, std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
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
    if (p.empty()) {
        if (const char* env = std::getenv("VORLIN_ASSETS"); env && *env)
            p = env;
        else
            p = VORLIN_ASSETS_DIR;
    }
    return p;
}

void SetAssetsPath(std::string path) { AssetsPathStorage() = std::move(path); }

}  // namespace vorlin
