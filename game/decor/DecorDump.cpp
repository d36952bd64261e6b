/*
 * Writes both sections on each call, as null when the object behind one does not exist, so a
 * reader can tell absence from a zero value.
 */
#include "game/decor/DecorDump.h"

#include <nlohmann/json.hpp>

#include "game/decor/Environment.h"
#include "game/decor/EnvironmentsManager.h"
#include "game/decor/MiniMap.h"

namespace vorlin {

void AddDecorState(nlohmann::json& dump) {
    nlohmann::json env = nullptr;
    if (const EnvironmentsManager* m = EnvironmentsManager::Instance) {
        env = nlohmann::json::object();
        env["index"] = m->CurrentIndex;
        // With no look applied the name is an empty string, not null.
        env["name"] = m->Applied() ? m->Applied()->Name : std::string();
        env["bonus"] = m->AppliedBonus();
        env["count"] = m->Sets.size();
    }
    dump["environment"] = std::move(env);
    nlohmann::json mini = nullptr;
    if (const MiniMap* m = MiniMap::Instance) mini = {{"progress", m->Progress()}};
    dump["minimap"] = std::move(mini);
}

}  // namespace vorlin
