#pragma once
// The publisher shell's own screen furniture, built once on the persistent manager's object:
// the quit dialog, the feedback panel and the cross-promotion item. Drawn under the ad overlay
// (an interstitial opened with the quit dialog shows over it) and over the game's interface.
namespace vorlin {

class KxManager;
class Scene;

// Creates the manager (once) with its furniture, hidden.
KxManager& CreateKxManager(Scene& scene);

// Scales a popup's panel in from 0.8 over 0.2 s of real time, with the popup sound.
void PopIn(class RectTransform& panel);

}  // namespace vorlin
