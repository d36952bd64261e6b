#pragma once
// The end widget: a cursor swings over a quarter circle and the player taps to stop it. Where it
// stops grades the ending (Perfect, Good, Normal, or Fail for a miss); the grade becomes the
// ending's quality, a feedback word pops up, the tile under the cursor flashes, and the time,
// slowed to almost nothing while the widget waits, comes back. All of its animations run on real
// time. One widget lives on the game screen, hidden until a finish shows it.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "game/ending/EndingHooks.h"

namespace vorlin {

class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;

enum class EndState { Fail = 0, Normal = 1, Good = 2, Perfect = 3 };
const char* EndStateKey(EndState state);

struct EndGrade {
    EndState state = EndState::Fail;
    float ratio = 0.0f;
    const char* sound = "BadQTE";
};

class EndWidget : public Component {
public:
    static inline EndWidget* Instance = nullptr;

    // Its sounds and texts; InstallEnding fills them.
    EndWidgetHooks hooks;

    void Awake() override;
    void OnDestroy() override;

    void StartEndCursor(float timing);
    // A tap (false) or a miss (true); only the first call after each start counts.
    void CheckEndValue(bool failed);
    void HideWidget();
    void Reset();
    void RotateCursor(bool clockWise, float duration);
    void BlinkArrow(float duration);
    void ShowFeedbackMessage(EndState state);
    void FeedBackQTE(float angle, float duration);

    // The grading and the tiles of a stopping angle (degrees, -180..180).
    static EndGrade Grade(float angle, bool easy, bool failed);
    // Indices of WhiteTiles lit at an angle; centre reports whether the centre tile flashes.
    static std::vector<int> TilesAt(float angle, bool easy, bool& centre);
    // The cursor's reading now, -180..180 degrees.
    float CursorAngle() const;
    bool IsEasy() const;
    bool Shown() const;
    bool Complete() const { return _complete; }
    EndState LastState() const { return lastState_; }

    GameObject* VisualRoot = nullptr;
    GameObject* HotZone = nullptr;
    Transform* EndCursor = nullptr;
    Image* WidgetImage = nullptr;
    std::shared_ptr<Sprite> EasyWidgetSprite, BasicWidgetSprite;
    Image* Arrow = nullptr;
    Color BaseArrowColor = Color::Red();
    Text* EndText = nullptr;
    Color PerfectColor = Color::Green(), GoodColor = Color::Yellow(), NotBadColor = Color(1, 0.55f, 0.25f, 1);
    std::array<Image*, 9> WhiteTiles{};
    Image* CenterTile = nullptr;
    Image* EasyCenterTile = nullptr;
    bool IgnoreTimeScale = true;
    float BlinkingDuration = 0.5f;
    float FeedBackQTEDuration = 1.0f;
    int EasyWidgetBeforeThisLevel = 2;
    bool _complete = false;

private:
    void Flash(Image& tile, float duration, bool grow, bool hideAtEnd);
    void RestoreTime(float from, float duration);

    Tween cursorTween_, rootScale_, hideCall_, timeTween_, textMove_, textScale_, textClear_;
    Sequence arrowBlink_;
    EndState lastState_ = EndState::Fail;
};

// Builds the widget (hidden) under the game screen's rectangle.
EndWidget& BuildEndWidget(RectTransform& parent);

}  // namespace vorlin
