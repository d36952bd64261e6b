#pragma once
// What the daily-missions and daily-rewards popups share: the countdown text, the rarity badge,
// the skin shown in the photo booth, and their opening over the start screen.
#include <string>

namespace vorlin {

class Component;
class GameObject;
class Image;
class Text;
class Tween;
struct SkinObject;

// "hh:mm:ss" of a number of seconds (hours may pass 99; negative counts as 0).
std::string HoursMinutesSeconds(long long seconds);
// Tints the badge and the outline with the rarity's colour and names it on the badge.
void ShowRarity(int rarity, Image* box, Text* boxText, Image* outline);
// Shows the skin in the photo booth over the background's colour, its picture in the image.
void ShowInBooth(const SkinObject& skin, const Image* background, Image* picture);
// The world map, the settings gear and the start screen make way for a daily popup.
void HideStartScreenUnder();
// Title and close button hidden, then popping in 0.2 s later (each optional).
void PopInTitleAndCross(GameObject* title, GameObject* cross, Component& owner, Tween& titleTween,
                        Tween& crossTween);

}  // namespace vorlin
