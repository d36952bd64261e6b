/*
 * Adds a JSON section to the frame loop's state dump. The subscribed callback reads the
 * controller's current widgets whenever a dump is gathered, so nothing is cached between dumps.
 */
#include "game/ui/EndScreenDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/core/FrameLoop.h"
#include "game/core/GameController.h"
#include "game/ui/CollectButton.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIController.h"

namespace vorlin {

namespace {

const char* ScreenName(ScreenType screen) {
    switch (screen) {
        case ScreenType::GameScreen:
            return "GameScreen";
        case ScreenType::StartScreen:
            return "StartScreen";
        case ScreenType::EndScreen:
            return "EndScreen";
        case ScreenType::ChestRoom:
            return "ChestRoom";
    }
    // Reached only by a value outside the listed screens.
    return "?";
}

// Serves components through their game object; a null pointer counts as not shown, and an inactive
// parent hides its children too.
template <typename C>
bool Shown(const C* c) {
    return c && c->gameObject().activeInHierarchy();
}
bool Shown(const GameObject* o) {
    return o && o->activeInHierarchy();
}

}  // namespace

void AddEndScreenDumpSection(UIController& ui, FrameLoop& loop) {
    UIController* controller = &ui;
    // Subscribed with the controller as owner, since the callback keeps a raw pointer to it.
    loop.dumpSections.Subscribe(ui, [controller](DumpSectionList& out) {
        const UIRefs& r = controller->refs();
        nlohmann::json j;
        j["screen"] = ScreenName(controller->CurrentScreen());
        j["shown"] = Shown(r.EndScreen);
        j["reviveShown"] = controller->_reviveShown;
        j["revivePrompt"] = Shown(r.ReviveWidget);
        // A hidden prompt gives an empty text instead of a stale count.
        j["reviveText"] = Shown(r.ReviveText) ? controller->ReviveTextValue : std::string();
        j["noThanks"] = Shown(r.NoThanksObject);
        j["tapToContinue"] = Shown(r.TapToPlay);
        j["collect"] = Shown(r.Collect);
        out.emplace_back("endScreen", j.dump());
    });
}

}  // namespace vorlin
