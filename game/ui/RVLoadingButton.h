#pragma once
// A video button of its own: a press asks for a rewarded video when one is available and raises
// OnButtonClicked when the video call returns, whatever its result.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace vorlin {

class EventTrigger;
class GameObject;
class Image;
class Text;

class RVLoadingButton : public Component {
public:
    Event<> OnButtonClicked;
    Image* ButtonImage = nullptr;
    Image* PlayImage = nullptr;
    GameObject* RVLoader = nullptr;
    Text* RVLoaderText = nullptr;
    Text* LabelText = nullptr;
    float Duration = 5.0f;
    std::string Placement = "Rewarded";

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnClick();
    void StartTimer() {}
    void StopTimer() { _adRequested = false; }

    float _remaining = 0.0f;
    bool _adRequested = false;
    bool _triggered = false;
    bool _watched = false;

private:
    EventTrigger* _eventTrigger = nullptr;
};

}  // namespace vorlin
