#pragma once
// The finish staircase: 25 panels recycled one stage at a time as the camera climbs, so the
// staircase looks endless while only 25 panels (and 25 number textures) exist. Stage k stands at
// LOCAL_ENDING_FIRST_PANEL_POSITION + k * PANEL_OFFSET and is worth
// EndingPanelStartValue + k * EndingPanelStepValue.
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Color.h"

namespace vorlin {

class EndingPanel;
class Template;

class EndingPanelsManager : public Component {
public:
    static constexpr glm::vec3 LOCAL_ENDING_FIRST_PANEL_POSITION{41.45f, 4.75f, 0.0f};
    static constexpr glm::vec3 PANEL_OFFSET{10.6065f, 10.6065f, 0.0f};
    static constexpr int NB_PANELS = 25;
    static constexpr float CAMERA_Y_MINPOS_TO_OFFSET = 150.0f;
    // The highest first stage shown (over 100 000 units up): far above any level's tower.
    static constexpr int MAX_OFFSET = 10000;

    int ExecutionOrder() const override { return 1010; }  // after the camera rig has moved
    void OnEnable() override;
    void LateUpdate() override;

    void Init();
    void UpdateDisplay();
    void ComputeOffset();
    EndingPanel* GetPanel(int panelIdx) const;
    void ClearEndingPanel();

    // Stage k's value and colour.
    int StageValue(int stage) const;
    Color StageColor(int stage) const;

    const Template* PanelTemplate = nullptr;
    std::vector<Color> EndingColors;
    int EndingPanelStartValue = 10;
    int EndingPanelStepValue = 10;
    // The height the staircase follows (the camera rig's, unless a test sets it).
    float CameraHeight() const;

    bool finishInit = false;
    int _offset = 0;
    int _oldOffset = -1;
    // The panels in stage order, the first shown stage first. They outlive the finish object
    // (un-parented between levels) and are taken up again by the next one.
    static inline std::vector<Ref<EndingPanel>> panels;

private:
    void DisplayPanel();
    void InitPanel(EndingPanel& panel, int stage);
};

}  // namespace vorlin
