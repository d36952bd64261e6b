#pragma once
// One look of the game: the materials the scene's templates are swapped to, the sky box, the fog
// colour, the backdrop's decor piece and optional sky object, and its picture on the world map.
// Built once from its data (EnvironmentAssets.h) and never freed, so objects made from its
// templates and the interface showing its picture can rely on it.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace vorlin {

class Material;
class Sprite;
class Template;

class Environment {
public:
    std::string Name;
    std::shared_ptr<Material> Background;  // backdrop gradient: _ColorLight, _ColorDark, _LayeredFogCol
    std::shared_ptr<Material> GroundPlane;
    std::shared_ptr<Material> CubeTop;
    std::shared_ptr<Material> CubeSide;
    std::shared_ptr<Material> Skybox;  // five-colour gradient _Color1.._Color5
    Color CameraClearColor;
    Color FogColor;
    const Template* DecorTemplate = nullptr;
    const Template* SkyTemplate = nullptr;  // may be null
    std::shared_ptr<Sprite> UISprite;

    // The templates above point into these.
    std::vector<std::unique_ptr<Template>> OwnedTemplates;
};

}  // namespace vorlin
