/*
 * Slides a window of panels along an endless run of stages. Init fills the shared list, turns the
 * per-frame update on and draws once; from then on LateUpdate calls UpdateDisplay, which turns the
 * camera's height into a first stage, _offset. Comparing that with _oldOffset tells how far the
 * window moved, and only panels entering it are set up again. The list is static while the offsets
 * belong to one manager, so a new manager sets the old panels up afresh.
 */
#include "game/ending/EndingPanelsManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraRig.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/EndingPanel.h"

namespace vorlin {

void EndingPanelsManager::OnEnable() {
    finishInit = false;
}

void EndingPanelsManager::LateUpdate() {
    if (finishInit) UpdateDisplay();
}

// Worked out in 64 bits and then clamped, because a high stage times a large step can leave the
// range of int.
int EndingPanelsManager::StageValue(int stage) const {
    const long long v =
        static_cast<long long>(EndingPanelStartValue) + static_cast<long long>(stage) * EndingPanelStepValue;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

Color EndingPanelsManager::StageColor(int stage) const {
    if (EndingColors.empty()) return Color::White();
    const int n = int(EndingColors.size());
    // The double remainder keeps the index valid for negative stages: with 4 colours, stage -1
    // gives (-1 + 4) % 4 = 3.
    return EndingColors[size_t(((stage % n) + n) % n)];
}

float EndingPanelsManager::CameraHeight() const {
    if (CameraRig* rig = CameraRig::Instance()) return rig->transform().Position().y;
    if (Camera* cam = Camera::main()) return cam->transform().Position().y;
    return 0.0f;
}

void EndingPanelsManager::Init() {
    // Dead references go first, so the count below tops the list up correctly and the later loop
    // can use each panel without a check.
    panels.erase(std::remove_if(panels.begin(), panels.end(), [](const Ref<EndingPanel>& p) { return !p; }),
                 panels.end());
    while (int(panels.size()) < NB_PANELS) {
        GameObject* go = PanelTemplate ? scene().Instantiate(*PanelTemplate, transform().Position(),
                                                             glm::quat(1, 0, 0, 0), &transform())
                                       : scene().CreateGameObject("EndingPanel", &transform());
        EndingPanel* panel = go->GetComponent<EndingPanel>();
        if (!panel) panel = go->AddComponent<EndingPanel>();
        panels.emplace_back(panel);
    }
    for (const Ref<EndingPanel>& p : panels) {
        p->transform().SetParent(&transform(), false);
        if (p->ChestHolder) p->ChestHolder->ResetChest();
    }
    finishInit = true;
    UpdateDisplay();
}

void EndingPanelsManager::ComputeOffset() {
    // Any float the camera can reach (huge, infinite, NaN) gives an offset in 0..MAX_OFFSET.
    const float y = CameraHeight();
    // At a height of 200 this is (200 - 150) / 10.6065 = 4.7, so stage 4 comes first.
    const float steps = (y - CAMERA_Y_MINPOS_TO_OFFSET) / PANEL_OFFSET.y;
    // NaN fails the comparison and gives 0. The cap comes before the cast, since casting a float
    // too large for int is undefined.
    _offset = steps > 0.0f ? int(std::min(steps, float(MAX_OFFSET))) : 0;
}

void EndingPanelsManager::InitPanel(EndingPanel& panel, int stage) {
    panel.Init(LOCAL_ENDING_FIRST_PANEL_POSITION + float(stage) * PANEL_OFFSET, StageValue(stage),
               StageColor(stage));
}

void EndingPanelsManager::DisplayPanel() {
    for (size_t i = 0; i < panels.size(); ++i)
        if (EndingPanel* p = panels[i].Get()) InitPanel(*p, _offset + int(i));
}

void EndingPanelsManager::UpdateDisplay() {
    if (panels.empty()) return;
    ComputeOffset();
    // On the first display, or after a move of 26 stages or more, stepping would gain nothing, so
    // the whole window is set up.
    if (_oldOffset == -1 || std::abs(_offset - _oldOffset) >= NB_PANELS + 1) {
        DisplayPanel();
        _oldOffset = _offset;
        return;
    }
    while (_offset > _oldOffset) {
        ++_oldOffset;
        // Going from offset 0 to 1, the panel of stage 0 moves to the back and becomes stage 25.
        std::rotate(panels.begin(), panels.begin() + 1, panels.end());
        if (EndingPanel* p = panels.back().Get()) InitPanel(*p, _oldOffset + NB_PANELS - 1);
    }
    while (_offset < _oldOffset) {
        --_oldOffset;
        std::rotate(panels.rbegin(), panels.rbegin() + 1, panels.rend());
        if (EndingPanel* p = panels.front().Get()) InitPanel(*p, _oldOffset);
    }
}

EndingPanel* EndingPanelsManager::GetPanel(int panelIdx) const {
    if (panels.empty()) return nullptr;
    // panelIdx is a stage: with _offset 4, stage 10 is entry 6. A stage outside the window yields
    // the middle panel, not null.
    const int i = panelIdx - _offset;
    if (i >= 0 && i < NB_PANELS && size_t(i) < panels.size()) return panels[size_t(i)].Get();
    return panels[panels.size() / 2].Get();
}

void EndingPanelsManager::ClearEndingPanel() {
    for (const Ref<EndingPanel>& p : panels) {
        if (!p) continue;
        p->transform().SetParent(nullptr, true);
        if (p->ChestHolder) p->ChestHolder->ResetChest();
    }
}

}  // namespace vorlin
