#pragma once
// The two timed power-ups of a run. The boost gauge fills while the rider slides; when full the
// rider turns invincible for BoostTime seconds, draws boost ramps at no ice cost and time slows
// less while drawing. A snow item or a rewarded video fills the gauge at once. The magnet, started
// by a magnet item, widens the pick-up radius of collectibles and items for MagnetTime seconds.
// Lives on the game controller's object; the frame loop calls UpdateBoost every frame.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/tween/Tween.h"

namespace vorlin {

class CharacterController;

class PowerUps : public Component {
public:
    static inline PowerUps* Instance = nullptr;
    // Raised with true when the magnet starts and false when it ends; collectibles and items
    // listen while they are active.
    static inline Event<bool> MagnetEventTri;

    int ExecutionOrder() const override { return -985; }  // with the controller's managers
    void Awake() override;
    void OnDestroy() override;

    void UpdateBoost();
    float GetBoostIncreaseSpeed() const;
    void TriggerBoost();
    void IntoBoost();
    void TriggerMagnet();
    void IntoMagnet();
    // Ends both power-ups without their end steps and clears the per-level item flags.
    void ResetItemState();
    // The rider passed the end line: countdowns over, no more invincibility.
    void OnCrossTheLine();
    // A new level is being built: nothing runs any more.
    void ClearRunningFlags();

    // Whether the magnet runs now (false without a power-ups component).
    static bool InMagnet() { return Instance && Instance->_inMagnet; }
    static bool InBoost() { return Instance && Instance->_inBoost; }

    // ---- scene values
    bool UseBoost = true;
    float BoostTime = 5.0f;
    float BoostIncreaseSpeedMin = 0.1f;
    float BoostIncreaseSpeedMax = 0.12f;
    int BoostIncreaseSpeedLevelMax = 30;
    float MagnetTime = 10.0f;

    // ---- state
    float BoostRatio = 0.0f;
    float lastBoostRatio = 0.0f;
    bool _inBoost = false;
    Tween _boostRatioTween, _boostDelayCallTween;
    float MagnetRatio = 0.0f;
    bool _inMagnet = false;
    Tween _magnetRatioTween, _magnetDelayCallTween;

private:
    void EndBoost();
    void EndMagnet();
    void FinishCountdowns();
    static CharacterController* Rider();
    static void SetRiderInvincible(bool on);
};

}  // namespace vorlin
