#pragma once
// The daily subsystem's interface: its two popups and their buttons on the start screen.
namespace vorlin {

class DailyMissionPopup;
class DailyRewardPopup;
class RectTransform;
class UIController;

// Builds the daily-missions and daily-rewards popups under the popup root, hidden.
void BuildDailyPopups(RectTransform& popupRoot);
// Their two buttons, with marks, in the start screen's menu, and the chain's seams that show them.
void AddDailyMenuButtons(UIController& ui, DailyMissionPopup& missions, DailyRewardPopup& rewards);

}  // namespace vorlin
