#pragma once
// The backdrop behind the tower: a very large ground plane far below, a row of decor pieces that
// keeps up with the camera (moved, never rebuilt), and the look's sky object. Every backdrop
// object lives under this builder's object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace vorlin {

class GameObject;
class Template;

// The pieces of a level build stand this far apart along x (at -500, 250 and 1000).
inline constexpr float kDecorPiecePitch = 750.0f;

class DecorBuilder : public Component {
public:
    static inline DecorBuilder* Instance = nullptr;

    const Template* DecorTemplate = nullptr;        // the piece made at each build, then replaced
    const Template* InfiniteGroundPlane = nullptr;  // a template with a mesh renderer
    // The live pieces; the first one's position triggers the next move.
    std::vector<Ref<GameObject>> instances;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // At each level build: destroys every child and makes the ground plane and four pieces.
    void CreateDecor();
    // Each frame: one test, at most one move.
    void UpdateDecor();
    void AddDecor();
    // Puts a piece of the template where each live piece stands; the new list is in reverse order.
    void ReplaceInstances(const Template* decorTemplate);
    // The look's sky object at the world origin, until the next CreateDecor().
    GameObject* CreateSkyObject(const Template& skyTemplate);

    // The camera rig's world x (the main camera's before the rig exists).
    static float CameraX();
    // Whether the game manager finished its start-up (pieces move only then).
    static bool IsGameInitialized();
};

}  // namespace vorlin
