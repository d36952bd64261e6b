#pragma once
// Owns the tutorial zones placed under it and the video popup: shows the zones on the tutorial
// level only, prepares and shows the zones' clips (and the clip of a gameplay element met for the
// first time), and places the final-ramp hint at the end of a level.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/Seam.h"

namespace vorlin {

class GameObject;
class LineRenderer;
class Scene;
class TutoPopUp;
class TutoZone;
struct VideoClip;

// How a zone's hint is framed: the guide, the safe spot and the rider's spot with a margin, kept
// clear of the game screen's header and prompt (insets in the interface's 1080-wide units).
struct HintFraming {
    float margin = 1.5f;       // world units around the framed points
    float riderHeight = 2.5f;  // the rider stands this tall above its spot and the safe spot
    float insetTop = 600.0f, insetBottom = 120.0f, insetSides = 50.0f;
    float blendSeconds = 0.6f;  // unscaled time, there and back
};

class TutorialManager : public Component {
public:
    static inline TutorialManager* Instance = nullptr;
    using AfterVideoDelegate = std::function<void()>;

    std::vector<TutoZone*> TutoZones;
    // The zone being played (entered, its stroke not yet accepted) and the zone last entered.
    Ref<TutoZone> ActiveZone;
    Ref<TutoZone> PreviousZone;
    TutoPopUp* Popup = nullptr;  // the scene's TutoPopUp
    GameObject* TutoFinal = nullptr;
    LineRenderer* lineFinal = nullptr;
    int _lastTutoEncountered = -1;
    bool TutoFinished = true;
    glm::vec3 finalOffset{1.0f, 1.0f, 0.0f};
    HintFraming Framing;

    // The clip's sound (the screens' sound, InstallTutorial).
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"TutorialManager.PlaySound"};

    // Clips by name (zones and gameplay elements).
    std::map<std::string, std::shared_ptr<VideoClip>> Clips;

    void Awake() override;
    void OnDestroy() override;

    TutoZone* CurrentTutoZone() const;  // the zone last encountered, even once passed
    bool IsZoneActive() const { return bool(ActiveZone); }
    const VideoClip* FindClip(const std::string& name) const;

    void Reset(bool tutoLevel);
    void PrepareVideo(int tutoIndex);
    void ShowVideo(const std::string& clip, bool afterFail, AfterVideoDelegate callback);
    void CloseVideo();
    void ShowFinalTuto(const glm::vec3& finalPos);
    void HideFinalTuto();

    // For players that read the game (the bot, tests): the stroke the active zone asks for once
    // its clip is closed, and whether the clip on screen can be closed now.
    bool StrokeAsked(glm::vec3& from, glm::vec3& to) const;
    static bool VideoClosable();
};

}  // namespace vorlin
