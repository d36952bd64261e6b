/*
 * Builds a JSON snapshot of the ending from live state: the GameController and FinishSequence
 * singletons, the static panel list and the wave's global shader values. It only reads, and a
 * missing singleton yields neutral values, so the keys set on the top object are present in each
 * dump.
 */
#include "game/ending/EndingDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "game/core/GameController.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/EndingPanel.h"
#include "game/ending/EndingPanelsManager.h"
#include "game/ending/FinishSequence.h"

namespace vorlin {

std::string EndingStateJson() {
    nlohmann::json j;
    const GameController* gc = GameController::Instance;
    j["JumpForceAdderRatio"] = gc ? gc->JumpForceAdderRatio : 0.5f;
    j["_validateEndScore"] = gc && gc->_validateEndScore;
    j["_isDrawingReady"] = gc && gc->_isDrawingReady;
    j["_isDrawing"] = gc && gc->_isDrawing;
    j["_isDrawFinish"] = gc && gc->_isDrawFinish;
    j["LastScore"] = gc ? gc->LastScore : 0.0f;
    const FinishSequence* f = FinishSequence::Instance;
    j["finishRampLength"] = f ? f->FinishRampLength() : 0.0f;
    j["finishRunDuration"] = f ? f->RunDuration() : 0.0f;
    j["longRun"] = f && f->LongRun();
    // -1 stands for no finish sequence, since 0 is a valid panel index.
    j["landedPanelIndex"] = f ? f->LandedPanelIndex() : -1;
    nlohmann::json values = nlohmann::json::array();
    // Empty slots are skipped here, while the chests below report their slot number. With slot 0
    // empty, the value of panel 1 is the first in this list.
    for (const Ref<EndingPanel>& p : EndingPanelsManager::panels)
        if (p) values.push_back(p->Value());
    j["panelValues"] = values;
    // The chests shown on the panels (values above 40), by panel index.
    nlohmann::json chests = nlohmann::json::array();
    for (size_t i = 0; i < EndingPanelsManager::panels.size(); ++i) {
        const EndingPanel* p = EndingPanelsManager::panels[i].Get();
        const ChestHolder* c = p ? p->ChestHolder : nullptr;
        // EndingPanel::Init switches the holder off for values up to 40, so the active flag
        // decides which chests are listed.
        if (!c || !c->gameObject().activeSelf()) continue;
        // The sign is tested before the cast, as -1 turned into size_t would become a huge index.
        // An index outside Gems gives an empty gem name.
        const GameObject* gem = c->CurrentGem >= 0 && size_t(c->CurrentGem) < c->Gems.size()
                                    ? c->Gems[size_t(c->CurrentGem)]
                                    : nullptr;
        chests.push_back({{"panel", int(i)},
                          {"value", p->Value()},
                          {"step", c->Step},
                          {"unlocking", c->Unlocking},
                          {"opened", c->Opened},
                          {"rewardsGiven", c->RewardsGiven},
                          {"gem", gem ? gem->name : ""},
                          {"egg", c->isEgg || c->EggShown},
                          {"particles", c->FX && c->FX->isPlaying()},
                          {"particleSeconds", c->CoinDuration()}});
    }
    j["chests"] = chests;
    j["wave"] = {{"intensity", Shader::GetGlobalFloat("_WaveIntensity")},
                 {"radius", Shader::GetGlobalFloat("_WaveRadius")},
                 {"contrast", Shader::GetGlobalFloat("_WaveContrast")},
                 {"phase", Shader::GetGlobalFloat("_WavePhase")}};
    // Without an indent argument the result is a single line, with keys sorted by name and not in
    // the order set above.
    return j.dump();
}

}  // namespace vorlin
