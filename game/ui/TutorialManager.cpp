#include "game/ui/TutorialManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/render/LineRenderer.h"
#include "engine/video/VideoClip.h"
#include "game/ui/CustomButton.h"
#include "game/ui/TutoPopUp.h"
#include "game/world/TutoZone.h"

namespace vorlin {

void TutorialManager::Awake() {
    Instance = this;
    // For scripted runs and bots: the close button, pressed as a person would.
    CommandRegistry::Instance().Add(this, "CloseTutoVideo", [this] {
        if (Popup) Popup->CloseVideo();
    });
}

void TutorialManager::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

TutoZone* TutorialManager::CurrentTutoZone() const {
    if (_lastTutoEncountered < 0 || size_t(_lastTutoEncountered) >= TutoZones.size()) return nullptr;
    return TutoZones[size_t(_lastTutoEncountered)];
}

const VideoClip* TutorialManager::FindClip(const std::string& name) const {
    auto it = Clips.find(name);
    return it == Clips.end() ? nullptr : it->second.get();
}

void TutorialManager::Reset(bool tutoLevel) {
    Log::Info("Tutorial manager reseted");
    TutoZones.clear();
    gameObject().GetComponentsInChildren<TutoZone>(TutoZones, true);
    for (size_t i = 0; i < TutoZones.size(); ++i) {
        TutoZone* zone = TutoZones[i];
        zone->gameObject().SetActive(tutoLevel);
        zone->Manager = this;
        zone->Index = int(i);
        zone->LastTuto = i + 1 == TutoZones.size();
        // The level is built afresh and the rider starts over: every zone can be entered again
        // (a zone passed before a restart would otherwise let the rider run into its gap).
        zone->Reset();
    }
    ActiveZone = nullptr;
    PreviousZone = nullptr;
    TutoFinished = !tutoLevel;
    if (Popup) Popup->gameObject().SetActive(tutoLevel);
}

void TutorialManager::PrepareVideo(int tutoIndex) {
    Log::Info("Prepare Video for tuto #{}", tutoIndex);
    if (!Popup) return;
    const TutoZone* zone =
        tutoIndex >= 0 && size_t(tutoIndex) < TutoZones.size() ? TutoZones[size_t(tutoIndex)] : nullptr;
    Popup->PrepareVideo(zone ? FindClip(zone->Clip) : nullptr);
}

void TutorialManager::ShowVideo(const std::string& clip, bool afterFail, AfterVideoDelegate callback) {
    PlaySound("Tuto", 1.0f, 1.0f);
    // The prepared clip plays. A rider sent back to an earlier zone after the next zone's clip
    // was prepared would see the wrong move, so a zone that names another clip gets its own.
    if (Popup && !clip.empty())
        if (const VideoClip* own = FindClip(clip); own && own != Popup->_currentClip)
            Popup->PrepareVideo(own);
    if (Popup) {
        Popup->ShowVideo(afterFail, std::move(callback));
    } else if (callback) {
        callback();
    }
}

void TutorialManager::CloseVideo() {
    if (Popup) Popup->IsActive = false;
}

void TutorialManager::ShowFinalTuto(const glm::vec3& finalPos) {
    if (TutoFinal) TutoFinal->SetActive(true);
    if (!lineFinal || lineFinal->positionCount() == 0) return;
    const glm::vec3 move = finalPos + finalOffset - lineFinal->GetPosition(0);
    for (int i = 0; i < lineFinal->positionCount(); ++i)
        lineFinal->SetPosition(i, lineFinal->GetPosition(i) + move);
}

void TutorialManager::HideFinalTuto() {
    if (TutoFinal) TutoFinal->SetActive(false);
}

bool TutorialManager::StrokeAsked(glm::vec3& from, glm::vec3& to) const {
    TutoZone* zone = ActiveZone.Get();
    if (!zone || (Popup && Popup->IsActive)) return false;
    from = zone->LineStart();
    to = zone->LineEnd();
    return true;
}

bool TutorialManager::VideoClosable() {
    const TutoPopUp* p = Instance ? Instance->Popup : nullptr;
    return p && p->IsActive && (!p->Button || p->Button->IsClickable());
}

}  // namespace vorlin
