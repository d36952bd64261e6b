#pragma once
// The daily-missions and daily-rewards buttons of the start screen. Each opens its popup; a mark
// on it says a reward waits there. They slide in whenever the start screen shows.
#include "engine/core/Component.h"

namespace vorlin {

class CustomButton;
class GameObject;

class DailyButtons : public Component {
public:
    static inline DailyButtons* Instance = nullptr;

    CustomButton* DailyMissionButton = nullptr;
    CustomButton* DailyRewardButton = nullptr;
    GameObject* DailyMissionsNotif = nullptr;
    GameObject* DailyRewardNotif = nullptr;

    void Wire();
    void OnDestroy() override;
    void OnEnable() override;
    void Update() override;

    void OnDailyMissionsButtonClicked();
    void OnDailyRewardButtonClicked();
    void RefreshMarks();

private:
    float sinceRefresh_ = 0.0f;
};

}  // namespace vorlin
