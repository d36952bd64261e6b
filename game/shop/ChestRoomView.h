#pragma once
// The chest room's screen: its background with a slowly turning sun, the best reward in its
// frame, the 3 x 3 grid of chests, the key bar and the buttons (open, more keys, great, refusal).
namespace vorlin {

class ChestRoom;
class RectTransform;

// Builds the screen under root (the screen controller's chest-room root) and returns its room.
ChestRoom& BuildChestRoomView(RectTransform& root);

}  // namespace vorlin
