#pragma once
// The one dimming background of the interface. Modal popups subscribe when they open and
// unsubscribe when they close; the background sits behind the content of the last one, and goes
// back to the screen controller once none is left.
#include <vector>

#include "engine/core/Component.h"

namespace vorlin {

class GameObject;
class Transform;

class DarkBG : public Component {
public:
    static inline DarkBG* Instance = nullptr;

    std::vector<Transform*> bgs;  // subscribed popups, the last one on top
    GameObject* DarkBGVisual = nullptr;
    GameObject* AsyncRoot = nullptr;  // waiting indicator, shown under popups tagged "Handle"
    Transform* HomeParent = nullptr;  // the screen controller's object

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Subscribe(Transform& popup);
    void Unsubscribe(Transform& popup);
    // The back key over the dark background: closes the daily missions, daily rewards or
    // settings popup it lies under; false when it is not shown or none of them is found.
    bool OnBackButtonClicked();

    // Brings the visuals in line with the subscriptions (also done every frame).
    void Refresh();

private:
    void MoveUnder(Transform& parent, bool first);
};

}  // namespace vorlin
