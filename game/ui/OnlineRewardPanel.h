#pragma once
// The start screen's online-reward button: a ring filling over the 30 seconds to the next
// payment, the pot ("+40") and a tap that collects it.
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "game/services/InternetTime.h"

namespace vorlin {

class CustomButton;
class FrameLoop;
class Image;
class Scene;
class Text;
class UIController;

class KxStartSceen : public Component {
public:
    Image* timeImg = nullptr;  // the progress ring; the flying coins start there
    Text* moneyTxt = nullptr;
    CustomButton* onlineBtn = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OnTimeChange(float time);
    void OnMoneyChange(int money);
    void OnGetOnlineClick();

private:
    int timeSub_ = -1, moneySub_ = -1;
    Tween pay_, clear_;
};

// The online reward's manager, its button in the start menu and its state-dump section.
void InstallOnlineReward(Scene& scene, UIController& ui, FrameLoop& loop);
// The internet clock and its state-dump section; a recorded or replayed run hands its feed in.
void InstallInternetTime(Scene& scene, FrameLoop& loop, const InternetTimeFeed& feed = {});
// The start screen's state-dump section: the chain's step, the buttons shown and their marks.
void AddStartScreenDumpSection(UIController& ui, FrameLoop& loop);

}  // namespace vorlin
