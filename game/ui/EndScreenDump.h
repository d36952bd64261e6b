#pragma once
// The end screen's state-dump section ("endScreen"): the screen shown, the revive prompt and its
// count, the refusal, tap-to-continue and the collect button.
namespace vorlin {

class FrameLoop;
class UIController;

void AddEndScreenDumpSection(UIController& ui, FrameLoop& loop);

}  // namespace vorlin
