#pragma once
// Pictures of the progress displays: the running man of the minimap and the level markers.
#include <memory>

namespace vorlin {

class Sprite;

std::shared_ptr<Sprite> RunningManSprite();
// A round level marker: a white disc with a soft rim, tinted by the image colour.
std::shared_ptr<Sprite> LevelMarkerSprite();
// A chequered finish flag for the end of the minimap.
std::shared_ptr<Sprite> FinishFlagSprite();

}  // namespace vorlin
