/*
 * Collects a snapshot of the tutorial as JSON, reading the manager, popup, camera rig and current
 * zone without calling anything on them that is meant to change them. Without a manager the object
 * ends after the screen size and level flag, so a reader must cope with the later keys being
 * absent. With a manager those keys are present, and closeButton, zone and finalHint are null when
 * there is nothing to report.
 */
#include "game/ui/TutorialDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/camera/CameraRig.h"
#include "game/core/GameController.h"
#include "game/ui/CustomButton.h"
#include "game/ui/TutoPopUp.h"
#include "game/ui/TutorialManager.h"
#include "game/world/TutoZone.h"

namespace vorlin {

namespace {

using json = nlohmann::json;

json World(const glm::vec3& p) {
    return json::array({p.x, p.y});
}

// Gives null without a main camera, so a reader can still use the world coordinates reported
// beside it.
json ScreenPoint(const glm::vec3& p) {
    Camera* cam = Camera::main();
    if (!cam) return nullptr;
    const glm::vec3 s = cam->WorldToScreenPoint(p);
    return json::array({s.x, s.y});
}

// The order of the tests decides: a zone both accepted and validated reads as passed, and a
// showing clip hides the fact that the guide line is already enabled.
const char* ZoneState(const TutoZone& zone, bool clipShowing) {
    if (zone._validated) return "passed";
    if (zone._accepted) return "accepted";
    if (!zone._triggered) return "idle";
    if (clipShowing) return "clip";
    return zone.lineRenderer && zone.lineRenderer->enabled() ? "hint" : "entered";
}

}  // namespace

json TutorialDump::Json() {
    json j = json::object();
    j["screen"] = json::array({Screen::width(), Screen::height()});
    const GameController* gc = GameController::Instance;
    j["tutorialLevel"] = gc && gc->IsTutoLevel();
    const TutorialManager* manager = TutorialManager::Instance;
    if (!manager) return j;
    j["finished"] = manager->TutoFinished;
    j["zoneCount"] = manager->TutoZones.size();

    const TutoPopUp* popup = manager->Popup;
    const bool clipShowing = popup && popup->IsActive && popup->gameObject().activeInHierarchy();
    j["clipShowing"] = clipShowing;
    j["clipClosable"] = TutorialManager::VideoClosable();
    json close = nullptr;
    if (clipShowing && popup->Button && popup->Button->gameObject().activeInHierarchy()) {
        const glm::vec2 p =
            RectTransformUtility::PivotScreenPoint(RectTransform::Of(popup->Button->gameObject()));
        close = json::array({p.x, p.y});
    }
    j["closeButton"] = close;
    const CameraRig* rig = CameraRig::Instance();
    j["framing"] = rig && rig->IsFramingArea();
    // A weight of 0.5 still reads as not framed; screen points taken before this turns true can
    // shift with the camera.
    j["framed"] = rig && rig->_areaWeight >= 1.0f;

    json zone = nullptr;
    if (const TutoZone* z = manager->CurrentTutoZone()) {
        zone = json::object();
        // CurrentTutoZone goes by the last index met, which can outlast the active zone. Without
        // this test a clip would be credited to a zone already left.
        const bool active = manager->ActiveZone.Get() == z;
        const char* state = ZoneState(*z, clipShowing && active);
        zone["index"] = z->Index;
        zone["state"] = state;
        zone["active"] = active;
        zone["hintShown"] = std::string(state) == "hint";
        zone["strokeAccepted"] = z->_accepted;
        zone["passed"] = z->_validated;
        zone["rejections"] = z->Rejections;
        zone["guide"] = {{"world", json::array({World(z->LineStart()), World(z->LineEnd())})},
                         {"screen", json::array({ScreenPoint(z->LineStart()), ScreenPoint(z->LineEnd())})}};
        if (z->SafeSpot) {
            const glm::vec3 spot = z->SafeSpot->Position();
            zone["safeSpot"] = {{"world", World(spot)}, {"screen", ScreenPoint(spot)}};
        }
    }
    j["zone"] = zone;

    json final = nullptr;
    // HideFinalTuto switches off the object but leaves the line's points in place, so the object's
    // activity has to be checked too.
    if (manager->TutoFinal && manager->TutoFinal->activeInHierarchy() && manager->lineFinal) {
        json world = json::array(), screen = json::array();
        for (int i = 0; i < manager->lineFinal->positionCount(); ++i) {
            world.push_back(World(manager->lineFinal->GetPosition(i)));
            screen.push_back(ScreenPoint(manager->lineFinal->GetPosition(i)));
        }
        final = {{"world", world}, {"screen", screen}};
    }
    j["finalHint"] = final;
    return j;
}

}  // namespace vorlin
