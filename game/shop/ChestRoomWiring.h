#pragma once
// Puts the chest room into the game scene: its screen under the screen controller's chest-room
// root, its values from assets/data/chest_room.json, and what it reaches of the shop, the save,
// the rewarded videos, the photo booth and the screens.
#include <string>

namespace vorlin {

class ChestRoom;
class UIController;

// Reads the room's values from the text of chest_room.json; false (and error) when it is not an
// object. Values outside their ranges are clamped or refused with one log line each.
bool ReadChestRoomValues(const std::string& text, ChestRoom& room, std::string& error);

// Called once while the game scene is built, after the shop.
void InstallChestRoom(UIController& ui);

}  // namespace vorlin
