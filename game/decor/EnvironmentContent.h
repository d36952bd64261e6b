#pragma once
// The looks of the mini worlds and of the bonus levels, read from assets/data/environments.json:
// sky gradient, fog, backdrop gradient, ground plane, platform tops and sides, the shapes and
// props of the backdrop, the clouds and the sky object. Plain values; the environments are built
// from them (EnvironmentAssets.h).
#include <array>
#include <string>
#include <vector>

#include "engine/render/Color.h"

namespace vorlin {

// The silhouettes behind the tower and what stands in front of them.
enum class DecorShape { Peaks, Hills, Mesas, Skyline, Spires, Dunes, Reef, Cones, Count };
enum class DecorProps {
    None,
    Pines,
    Cacti,
    Lollipops,
    Windows,
    Lava,
    Kelp,
    Crystals,
    Blossoms,
    Coins,
    Count
};
enum class SkyObjectKind { None, Sun, Moon, Aurora, Bubbles, Rainbow, Count };

struct DecorSpec {
    DecorShape Shape = DecorShape::Peaks;
    // Tints of the three silhouette layers, far to near (multiplied with the backdrop gradient).
    std::array<Color, 3> Layers{Color::White(), Color::White(), Color::White()};
    // Caps on the far and middle peaks (snow, sugar), drawn only where the shape has tops.
    bool Caps = false;
    Color CapColor = Color::White();
    DecorProps Props = DecorProps::None;
    std::array<Color, 2> PropColors{Color::White(), Color::White()};
    int Clouds = 0;  // per decor piece, 0..8
    Color CloudColor = Color::White();
};

struct SkyObjectSpec {
    SkyObjectKind Kind = SkyObjectKind::None;
    Color Main = Color::White();
    Color Glow = Color::White();
    float Size = 60.0f;          // 10..200 units
    float RotatingSpeed = 5.0f;  // degrees per second, -90..90 (the turning sun disc)
};

struct EnvironmentSpec {
    std::string Name;
    std::array<Color, 5> Sky{};  // top to bottom
    Color Fog;
    Color BackgroundLight, BackgroundDark, LayeredFog;
    Color Ground;
    Color CubeTop, CubeSide;
    DecorSpec Decor;
    SkyObjectSpec SkyObject;
};

struct EnvironmentsContent {
    std::vector<EnvironmentSpec> Sets;  // never empty once loaded
    EnvironmentSpec Bonus;
};

inline constexpr const char* kEnvironmentsFile = "environments.json";

// Reads and validates the text of the file. On failure, error holds one line naming the file
// and the entry, and out is left as it was.
bool ParseEnvironments(const std::string& text, EnvironmentsContent& out, std::string& error);
// Reads AssetsPath()/data/environments.json into the current content (kept on failure).
bool LoadEnvironments(std::string& error);
bool LoadEnvironmentsFrom(const std::string& dataFolder, std::string& error);
// Null until a load succeeded.
const EnvironmentsContent* CurrentEnvironments();

}  // namespace vorlin
