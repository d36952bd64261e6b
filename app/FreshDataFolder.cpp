/*
 * Creates a uniquely named folder under /tmp and deletes it with its contents on destruction,
 * unless Keep was called after a successful Make.
 */
#include "app/FreshDataFolder.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vorlin {

bool FreshDataFolder::Make(const std::string& tag) {
    std::string folder = "/tmp/vorlin-" + tag + "-XXXXXX";
    // mkdtemp replaces the X's inside folder itself, so path_ gets the real name and stays empty
    // on failure.
    if (!mkdtemp(folder.data())) return false;
    path_ = folder;
    return true;
}

void FreshDataFolder::Keep(const std::string& why) {
    if (path_.empty() || keep_) return;
    keep_ = true;
    std::fprintf(stderr, "vorlin: %s; its data folder is kept at %s\n", why.c_str(), path_.c_str());
}

FreshDataFolder::~FreshDataFolder() {
    if (path_.empty() || keep_) return;
    std::error_code ec;
    // With ec passed, a filesystem error is reported below instead of being thrown from the
    // destructor.
    std::filesystem::remove_all(path_, ec);
    if (ec) std::fprintf(stderr, "vorlin: could not remove %s: %s\n", path_.c_str(), ec.message().c_str());
}

}  // namespace vorlin
