#pragma once
// The daily subsystem's interface: its two popups and their buttons on the start screen.
namespace vorlin {

class RectTransform;
class UIController;

// Builds the daily-missions and daily-rewards popups under the popup root, hidden.
void BuildDailyPopups(RectTransform& popupRoot);
// Puts the two daily buttons, with their marks, on the start screen.
void BuildDailyButtons(UIController& ui);

}  // namespace vorlin
