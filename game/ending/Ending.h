#pragma once
// The finish object at the end of a level: the end line, the staircase of score panels with its
// reference point, the chest stands of the panels, the snowy backdrop that the landing wave
// ripples.
#include <vector>

#include "engine/core/Component.h"

namespace vorlin {

class ChestHolder;
class EndingPanelsManager;
class Transform;

class Ending : public Component {
public:
    // The finish object of the current level, or null.
    static inline Ending* Current = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Unlocks the chest of the panel at stepIndex of the staircase shown now.
    void OpenChest(int stepIndex);
    // The chest stands of the 25 panels, in stage order.
    std::vector<ChestHolder*> ChestsHolders() const;

    EndingPanelsManager* PanelsManager = nullptr;
    Transform* RampOrigin = nullptr;
};

}  // namespace vorlin
