/*
 * Gathers a snapshot of the running game into one JSON object and writes it to a file in the data
 * folder. The singletons are read directly and may be absent, in which case their fields fall back
 * to a default, become null or are left out. Sections that arrive as JSON text are parsed and
 * merged in, and text that does not parse is dropped. StateHash parses the same output, so
 * renaming a key here also changes the fingerprint of a run when that key is one of the hashed
 * fields.
 */
#include "game/core/StateDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "game/camera/CameraRig.h"
#include "game/character/CharacterController.h"
#include "game/character/RiderHooks.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/decor/DecorDump.h"
#include "game/publisher/PublisherDump.h"
#include "game/shop/ChestRoom.h"
#include "game/ui/TutorialDump.h"
#include "game/world/WorldBuilder.h"

namespace vorlin {

namespace {

nlohmann::json Vec(const glm::vec3& v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

}  // namespace

std::string StateDump::Json() {
    nlohmann::json j;
    GameController* gc = GameController::Instance;
    FrameLoop* loop = FrameLoop::Instance;
    // Without a controller or a save this is 0, which a reader cannot tell from a save whose
    // LevelIdx is 0.
    j["LevelIdx"] = gc && gc->GameSave() ? gc->GameSave()->LevelIdx : 0;
    j["IsLevelPlaying"] = gc && gc->IsLevelPlaying;
    j["EndReached"] = loop && loop->EndReached;
    j["PlayerCrossTheLine"] = gc && gc->PlayerCrossTheLine;
    j["timeScale"] = Time::timeScale();
    j["CurrentTimeScale"] = gc ? gc->CurrentTimeScale : 1.0f;
    j["GameInPause"] = gc && gc->GameInPause;
    j["frame"] = Time::frameCount();

    // Stays null when there is no loop or no rider, so the "rider" key is present in both cases.
    nlohmann::json rider = nullptr;
    if (CharacterController* r = loop ? loop->Rider() : nullptr) {
        rider = nlohmann::json::object();
        rider["position"] = Vec(r->transform().Position());
        rider["state"] = std::string(CharacterStateName(r->GetState()));
        rider["ChunkIndex"] = r->ChunkIndex;
        rider["floor"] = loop->GetCharacterFloorIndex(*r);
        rider["IsInvicible"] = r->IsInvicible;
        rider["IsDead"] = r->IsDead();
        rider["GroundSteepiness"] = r->GroundSteepiness;
        rider["horizontalSpeed"] = r->HorizontalSpeed();
        rider["verticalSpeed"] = r->VerticalSpeed();
        rider["grounded"] = r->IsGrounded();
        // The bucket is dereferenced for the hook, so a rider without one reports 0 instead of
        // calling it.
        rider["PlateformCapacity"] = r->IceBucket ? r->hooks.IceCapacity(*r->IceBucket) : 0;
        rider["skin"] = gc && gc->playerBase ? gc->playerBase->Name() : std::string("Base");
    }
    j["rider"] = rider;

    nlohmann::json camera = nullptr;
    if (CameraRig* rig = CameraRig::Instance()) {
        camera = nlohmann::json::object();
        camera["position"] = Vec(rig->transform().Position());
        camera["yaw"] = rig->_yRot;
        camera["pitch"] = rig->_xRot;
        camera["distance"] = rig->_cameraDistance;
        camera["offset"] = Vec(rig->_targetoffset);
        camera["SpeedLimit"] = rig->SpeedLimit;
        camera["hasTarget"] = bool(rig->Target);
    }
    j["camera"] = camera;

    // Holds the indices of the active columns, not a count: with columns 0 and 2 active out of
    // three it is [0, 2]. Empty slots and inactive columns are skipped.
    nlohmann::json columns = nlohmann::json::array();
    if (WorldBuilder* wb = WorldBuilder::Instance) {
        for (size_t i = 0; i < wb->Columns.size(); ++i)
            if (GameObject* c = wb->Columns[i].Get(); c && c->activeSelf()) columns.push_back(i);
        // Written only when a world builder exists; otherwise the key is missing rather than null.
        j["EndLinePosX"] = wb->EndLinePosX();
    }
    j["activeColumns"] = columns;
    // Null entries in _ramps are not counted, so this can be lower than the size of the container.
    int ramps = 0;
    if (gc)
        for (const auto& r : gc->_ramps)
            if (r) ++ramps;
    j["ramps"] = ramps;
    j["collectiblesCollected"] = gc ? gc->_numBlockCollected : 0;
    j["tutorial"] = TutorialDump::Json();
    {
        // With the last argument false the parser returns a discarded value on bad text instead of
        // throwing, so one broken section costs its own key and not the whole dump.
        nlohmann::json publisher = nlohmann::json::parse(PublisherStateJson(), nullptr, false);
        if (!publisher.is_discarded()) j["publisher"] = std::move(publisher);
    }
    if (loop) {
        DumpSectionList sections;
        loop->dumpSections.Invoke(sections);
        // A section whose key equals one written above replaces that value. The chest room, decor
        // and incrementals are added after this loop, so for those keys the later write wins.
        for (auto& [key, text] : sections) {
            nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
            if (!value.is_discarded()) j[key] = std::move(value);
        }
    }
    if (ChestRoom* room = ChestRoom::Instance) {
        nlohmann::json chest = nlohmann::json::parse(room->StateJson(), nullptr, false);
        if (!chest.is_discarded()) j["chestRoom"] = std::move(chest);
    } else {
        j["chestRoom"] = nullptr;
    }
    AddDecorState(j);
    // The key "incrementals" exists only with a save, because the stored levels and the offline
    // gain are read from it.
    if (gc && gc->GameSave()) {
        nlohmann::json inc = nlohmann::json::array();
        // Price and bonus are taken at the stored level, and an entry counts as completed from
        // MaxLevel on: with a MaxLevel of 10, level 9 is open and level 10 is completed.
        for (int i = 0; i < gc->IncrementalCount(); ++i)
            inc.push_back({{"name", gc->GetIncrementalName(i)},
                           {"level", gc->StoredIncrementalLevel(i)},
                           {"price", IncrementalPrice(gc->IncrementalData.Incrementals[size_t(i)],
                                                      gc->StoredIncrementalLevel(i))},
                           {"bonus", gc->GetIncrementalBonusAtLevel(i, gc->StoredIncrementalLevel(i))},
                           {"completed", gc->StoredIncrementalLevel(i) >=
                                             gc->IncrementalData.Incrementals[size_t(i)].MaxLevel}});
        j["incrementals"] = {{"use", gc->UseIncrementals()},
                             {"list", inc},
                             {"startCapacity", gc->StartCapacity()},
                             {"lastOfflineOffer", gc->LastOfflineOffer},
                             {"LastOfflineGainGathered", gc->Save().LastOfflineGainGathered.ToIsoString()}};
    }
    // nlohmann::json keeps object keys sorted, so the order of the assignments above does not show
    // in the text.
    return j.dump(2);
}

// The name is resolved before anything is built, so a refused name costs only a warning and leaves
// the disk untouched.
bool StateDump::Write(const std::string& fileName) {
    const std::optional<std::string> path = DataFolder::Resolve(fileName);
    if (!path) {
        Log::Warning("DumpState: {}", DataFolder::WhyRefused(fileName));
        return false;
    }
    if (!WriteFileAtomically(*path, Json())) {
        Log::Warning("DumpState: could not write {}", *path);
        return false;
    }
    Log::Info("DumpState: wrote {}", *path);
    return true;
}

void StateDump::RegisterCommand(const void* owner) {
    // The command drops the result of Write, so whoever runs it learns of success or failure from
    // the log.
    CommandRegistry::Instance().Add(owner, "DumpState", [](std::string file) { Write(file); });
}

}  // namespace vorlin
