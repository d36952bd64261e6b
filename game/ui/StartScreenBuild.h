#pragma once
// The start screen's look: the title, the tap to play and its hand, the menu buttons' host, the
// row of upgrade buttons and the new-world screen; laid out by assets/data/start_menu.json.
namespace vorlin {

class RectTransform;
struct UIRefs;

void BuildStartScreen(RectTransform& root, UIRefs& r);

}  // namespace vorlin
