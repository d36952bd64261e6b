#pragma once
// What the back key closes outside a level: an ordered list of targets, each added by the
// installer of its popup or screen. The key goes through them in their place's order (not the
// order they were added) and stops at the first one that closes something; a target leaves the
// list with its owner.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"

namespace vorlin {

// The places in the back key's order, first tried first.
enum class BackOrder {
    OfflineEarningPopup,
    NewSkinPopup,
    Codes,  // the code views sit under the new-skin popup their codes open
    Shop,
    DarkBackground,
    NewWorldScreen,
    ReviveWidget,
    EndScreenCollect,
    EndLevelSkinPopup,
    BonusLevelPopup,
    ChestRoom,
};

class BackTargets {
public:
    // Closes what the target shows and answers true, or answers false when it shows nothing.
    using Handler = std::function<bool()>;

    void Add(BackOrder order, const Object& owner, Handler handle);
    // A target that shows or not: when it shows, the key logs `line` and closes it.
    void Add(BackOrder order, const Object& owner, const char* line, std::function<bool()> shown,
             std::function<void()> close);

    // Runs the targets in order until one closes something; false when none did.
    bool HandleBack();
    size_t Count() const;

private:
    struct Target {
        BackOrder order;
        LifeLink owner;
        Handler handle;
    };
    std::vector<Target> targets_;
};

}  // namespace vorlin
