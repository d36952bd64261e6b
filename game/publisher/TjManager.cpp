#include "game/publisher/TjManager.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace vorlin::Kx {

TjManager& TjManager::Instance() {
    static TjManager instance;
    return instance;
}

TjManager::TjManager() { Log::Info("Kx.TjManager created"); }

void TjManager::Send(const char* method, const std::string& a, const std::string& b) {
    if (reports_.size() >= 256) reports_.erase(reports_.begin(), reports_.begin() + 128);
    reports_.push_back({method, a, b});
    nlohmann::json line{{"time", DateTime::UtcNow().ToIsoString()}, {"method", method}, {"tag", a}, {"detail", b}};
    const std::string path = DataFolder::Path() + "/publisher.jsonl";
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        const std::string text = line.dump() + "\n";
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

void TjManager::StartLevel(const std::string& tag) { Send("startLevel", tag, ""); }
void TjManager::FinishLevel(const std::string& tag, const std::string& detail) { Send("finishLevel", tag, detail); }
void TjManager::FailLevel(const std::string& tag, const std::string& detail) { Send("failLevel", tag, detail); }
void TjManager::TJCustomEvent(const std::string& name, const std::string& value) { Send("TJCustomEvent", name, value); }

}  // namespace vorlin::Kx
