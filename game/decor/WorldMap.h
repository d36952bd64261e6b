#pragma once
// The world map of the start and end screens: the current level inside its mini world (one
// marker per level, passed ones in PassedColor, the current one in CurrentColor), the pictures of
// the current and next world, and the level number. A bonus level shows one marker and the bonus
// picture. It keeps no state of its own: every Show or Refresh recomputes it from the save.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace vorlin {

class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;

class WorldmapLevelLayout : public Component {
public:
    std::vector<Image*> LevelsImages;  // in level order; each under a parent whose scale is animated
    Color CurrentColor, PassedColor;
    bool BonusLayout = false;
    void UpdateLevelImages(int curMapIndex, bool fromEnd);
};

class WorldMap : public Component {
public:
    static inline WorldMap* Instance = nullptr;

    GameObject* VisualRoot = nullptr;
    Image* CurrentWorldPicto = nullptr;
    Image* NextWorldPicto = nullptr;
    Image* NewWorldScreenPicto = nullptr;  // the new-world screen's, when it exists
    Image* NextWorldPictoOutline = nullptr;
    GameObject* NextWorldPictoRoot = nullptr;
    std::shared_ptr<Sprite> BonusLevelPicto;
    Color CurrentColor{1.0f, 0.78f, 0.2f, 1.0f};
    Color PassedColor{0.36f, 0.86f, 0.46f, 1.0f};
    // Marker rows by mini-world size.
    std::map<int, WorldmapLevelLayout*> Layouts;
    WorldmapLevelLayout* BonusLevelLayout = nullptr;
    Text* LevelText = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void Show(bool fromEnd);
    void Refresh(bool fromEnd);
    void Close();
    WorldmapLevelLayout* ChooseAdequateLayout(bool bonuslevel);
    bool IsShown() const;
    // A level built while the start screen's map shows (a tester's SetSaveLevel) redraws it; the
    // end screen's map keeps the level just played.
    void OnLevelGenerated();
    // What the map shows, read back from its widgets (the state dump's "worldmap").
    std::string StateJson() const;

private:
    bool shownFromEnd_ = false;
};

// Mini worlds of 1 to this many levels have a marker row.
inline constexpr int kMaxWorldMapLevels = 12;

// The map under the top bar, above the start and end screens' own content.
WorldMap& BuildWorldMap(RectTransform& parent);

}  // namespace vorlin
