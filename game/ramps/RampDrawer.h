#pragma once
// The player's drawing, on the game controller's object: the finger is cast onto the drawing
// plane, each stroke becomes a chain of segments of at most PlateformLength that cost ice, a
// trail follows the finger, and the final stroke after the finish run is drawn here too. The
// level's shared state (the ramp list, counters, final-stroke flags, time scale) stays on the
// controller.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ramps/RampHooks.h"

namespace vorlin {

class FrameLoop;

class GameController;
struct GameHooks;
class GameObject;
class IceCube;
class Ramp;
class Template;
class TrailRenderer;
class ParticleSystem;
struct RampSkin;

struct DrawingPlane {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
};

class RampDrawer : public Component {
public:
    static inline RampDrawer* Instance = nullptr;

    // What drawing calls in other subsystems; the game scene's installers fill it.
    RampHooks hooks;

    RampDrawer();
    ~RampDrawer() override;
    int ExecutionOrder() const override { return -980; }  // after the controller and its frame loop
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Forgets the stroke in progress (a level starts).
    void DropStroke();

    // ---- drawing steps (the frame loop calls them)
    void UpdateRamps();
    Ramp* CreateRamp(bool isBoost, int rampLineIndex);
    void CompleteRamp(bool chain);
    void ForceCompleteRamp(bool useCapacity);
    void StartTrail(const glm::vec3& pos);
    void ResetFinalRamp();
    void SpawnBlurryDonut(float y);
    // The end line's marker (null before its first showing) and how often it was shown.
    GameObject* EndLineMarker() const { return donut_.Get(); }
    int EndLineMarkerShowings() const { return donutShowings_; }
    void SpawnFX_Plateform(Ramp& ramp);
    int BurstsMade() const { return int(bursts_.size()); }
    int BurstsPlaying() const;
    // Each physics step: old ramps behind the camera go, the draw sound follows the finger.
    void FixedStep();
    void CullRamps();
    void UpdateDrawVolume();
    // Writes every ramp of the level as JSON to a plain file name in the data folder.
    bool DumpRamps(const std::string& fileName);

    static float GetRampLineZPosition(int index) { return float(index) * 0.0f; }

    // ---- tunables
    float PlateformLength = 1.0f;
    float PlateformWidth = 5.0f;
    float PlateformHeight = 0.5f;
    std::shared_ptr<RampSkin> Skin;
    const Template* TrailTemplate = nullptr;
    const Template* FX_Plateform = nullptr;
    const Template* BlurryDonutTemplate = nullptr;

    // ---- drawing state
    DrawingPlane _drawingPlane;
    glm::vec3 _drawStartPos{0.0f};
    glm::vec3 _drawEndPos{0.0f};
    Ref<Ramp> CurrentRamp;
    Ref<TrailRenderer> _currentTrail;
    int _rampHapticsCpt = 0;
    Ref<Ramp> finalFirstRamp;
    glm::vec3 lastRamp{0.0f};
    glm::vec2 _prevPos{0.0f};
    float _drawVolume = 0.0f;

    // The bucket that pays for the segments: the rider's, else the one on its own in a test.
    IceCube* Bucket() const;

    // The controller's calls into the drawing: ramps destroyed, the drawing plane, the ramp skin.
    static void WireController(GameHooks& game);

private:
    bool FingerOnPlane(const glm::vec3& planePoint, glm::vec3& hit) const;
    bool BoostActive() const;
    bool UseBoostNow() const;
    bool FinalStrokeInProgress() const;
    void RefreshWithPrevious(Ramp& ramp);
    void StopTrailEmission();
    void ConsumeIce();
    Ramp* AppendSegment(Ramp& previous, bool isBoost);
    TrailRenderer* MakeTrail(const glm::vec3& pos);
    ParticleSystem* MakeBurst();
    // A chain breaks one segment every 0.1 s and a burst plays for about 1.4 s.
    static constexpr int kBurstsMadeAhead = 16;
    // The end line's marker, shown again at each crossing once its last showing is over.
    Ref<GameObject> donut_;
    float donutAlpha_ = 1.0f;
    int donutShowings_ = 0;
    struct Burst {
        Ref<ParticleSystem> particles;
        const RampSkin* skin;  // whose colours it has
    };
    std::vector<Burst> bursts_;
    std::array<Ref<TrailRenderer>, 3> trails_;
    int nextTrail_ = 0;
};

// Adds the drawer and its segment pool to the controller's object, wires the hooks it serves and
// adds the "rampPool" section to DumpState.
RampDrawer* InstallRampDrawer(GameObject& controllerObject, FrameLoop& loop);
// Haptics and the draw-sound mixer level (called by InstallRampDrawer).
void WireRampServices(RampHooks& ramps);

}  // namespace vorlin
