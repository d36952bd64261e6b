#pragma once
// The loading scene's bar: loads the game scene in the background with its activation held
// back, counting the bar up at most one percent per frame towards the load's progress, and lets
// the game scene in once the bar is full.
#include <memory>

#include "engine/core/Component.h"

namespace vorlin {

class Image;
class Text;
struct SceneLoadOperation;

class KxLoadingScene : public Component {
public:
    static inline KxLoadingScene* Instance = nullptr;

    Text* txt = nullptr;
    Image* slider = nullptr;
    int currentProgress = 0;
    int targetProgress = 0;
    int GameSceneIndex = 1;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The highest percentage the bar has shown in this run (kept after the hand-over).
    static int ProgressSeen() { return progressSeen_; }
    static void ResetProgressSeen() { progressSeen_ = 0; }

private:
    void Show(int percent);
    std::shared_ptr<SceneLoadOperation> load_;
    static inline int progressSeen_ = 0;
};

// Builds scene 0's look: the backdrop, the game's title, the bar and its text.
void BuildKxLoadingScene(class Scene& scene);

}  // namespace vorlin
