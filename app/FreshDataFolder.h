#pragma once
// The fresh data folder a level QA run or a replay plays in (so the player's own save is never
// touched). It is removed when the run ends, unless it was kept to look into.
#include <string>

namespace vorlin {

class FreshDataFolder {
public:
    FreshDataFolder() = default;
    FreshDataFolder(const FreshDataFolder&) = delete;
    FreshDataFolder& operator=(const FreshDataFolder&) = delete;
    ~FreshDataFolder();

    // Makes /tmp/vorlin-<tag>-XXXXXX; false when it cannot be made.
    bool Make(const std::string& tag);
    const std::string& Path() const { return path_; }
    // The folder stays after the run and its path is said on stderr, with the reason.
    void Keep(const std::string& why);

private:
    std::string path_;
    bool keep_ = false;
};

}  // namespace vorlin
