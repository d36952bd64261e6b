// The DumpRamps debug command: every ramp of the level with its chain links and its mesh and
// collider as they are now, as JSON in the data folder.
#include <nlohmann/json.hpp>

#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/render/Mesh.h"
#include "game/core/GameController.h"
#include "game/items/IceCube.h"
#include "game/ramps/Ramp.h"
#include "game/ramps/RampCollider.h"
#include "game/ramps/RampDrawer.h"

namespace vorlin {

namespace {

using nlohmann::json;

// Vec is overloaded on the vector's size so that List can call it without knowing which kind of
// element it holds.
json Vec(const glm::vec3& v) {
    return json::array({v.x, v.y, v.z});
}
json Vec(const glm::vec2& v) {
    return json::array({v.x, v.y});
}

// Starts from an explicit array because a default json value is null: an empty vector must come
// out as [].
template <typename T>
json List(const std::vector<T>& values) {
    json out = json::array();
    for (const auto& v : values) out.push_back(Vec(v));
    return out;
}

}  // namespace

// Returns false when the file name is refused or the write fails, and logs the reason in both
// cases. The ramps themselves are only read.
bool RampDrawer::DumpRamps(const std::string& fileName) {
    const auto path = DataFolder::Resolve(fileName);
    if (!path) {
        Log::Error("DumpRamps: {}", DataFolder::WhyRefused(fileName));
        return false;
    }
    GameController* gc = GameController::Instance;
    // Stands in for the ramp list when there is no controller, so the dump still succeeds with an
    // empty "ramps" array.
    const std::vector<Ref<Ramp>> none;
    const auto& ramps = gc ? gc->_ramps : none;

    // Chain links are written as positions in the ramp list, so every live ramp needs its position
    // before the first one is written. A link that is empty, or leads to a ramp outside the list,
    // becomes -1.
    std::unordered_map<const Ramp*, int> index;
    for (size_t i = 0; i < ramps.size(); ++i)
        if (const Ramp* r = ramps[i].Get()) index.emplace(r, int(i));
    auto indexOf = [&](const Ref<Ramp>& r) {
        auto it = index.find(r.Get());
        return it == index.end() ? -1 : it->second;
    };

    json list = json::array();
    std::vector<glm::vec2> collider;
    for (const auto& ref : ramps) {
        const Ramp* r = ref.Get();
        // A dead reference still takes up a slot as null, which keeps the indices valid: with a
        // live ramp, a dead one and another live one, the last is index 2 and also sits at
        // ramps[2].
        if (!r) {
            list.push_back(nullptr);
            continue;
        }
        json j;
        j["name"] = r->gameObject().name;
        j["StartPos"] = Vec(r->StartPos);
        j["EndPos"] = Vec(r->EndPos);
        j["UVStart"] = r->UVStart;
        j["UVEnd"] = r->UVEnd();
        j["IsBoostRamp"] = r->IsBoostRamp;
        j["Destroyed"] = r->Destroyed;
        j["Unbreakable"] = r->Unbreakable;
        j["PreviousRamp"] = indexOf(r->PreviousRamp);
        j["NextRamp"] = indexOf(r->NextRamp);
        const Mesh* mesh = r->mesh().get();
        j["vertices"] = mesh ? List(mesh->vertices()) : json::array();
        j["normals"] = mesh ? List(mesh->normals()) : json::array();
        j["uvs"] = mesh ? List(mesh->uvs()) : json::array();
        j["triangles"] = mesh ? json(mesh->triangles()) : json::array();
        // The buffer is shared by all ramps, so without this clear a ramp that has no collision
        // shape would be written with the previous ramp's points.
        collider.clear();
        if (r->Collider && r->HasCollisionShape()) RampCollider::Points(*r->Collider, collider);
        j["collider"] = List(collider);
        list.push_back(std::move(j));
    }
    json root;
    root["ramps"] = std::move(list);
    root["PlateformCapacity"] = IceCube::Instance ? IceCube::Instance->PlateformCapacity() : 0;
    if (!WriteFileAtomically(*path, root.dump(2))) {
        Log::Error("DumpRamps: cannot write {}", *path);
        return false;
    }
    // The count includes the null entries.
    Log::Info("DumpRamps: {} ramps written to {}", ramps.size(), *path);
    return true;
}

}  // namespace vorlin
