/*
 * Drives the colour picker inside a started game and checks where each colour ends up. Tests
 * either call the picker directly or send console commands, then read back the applied
 * environment's materials, the scene's render settings and the presets JSON in the fixture's
 * directory. StartGame has to run before the picker or the environment is used, because the
 * helpers dereference their global instances. The environments outlive a restart within the
 * process, so a colour changed earlier is still there unless a test overwrites it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>

#include "engine/debug/CommandRegistry.h"
#include "engine/io/Files.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/CanvasGroup.h"
#include "game/decor/Environment.h"
#include "game/decor/EnvironmentsManager.h"
#include "game/tools/ColorPickerScript.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

class ColorToolTest : public ScreensFixture {
protected:
    ColorPickerScript& tool() { return *ColorPickerScript::Instance; }
    Environment& shown() { return *EnvironmentsManager::Instance->Applied(); }
    // Turns a zero-based swatch index into the one-based material property: Sky(1) reads
    // "_Color2".
    Color Sky(int i) { return shown().Skybox->GetColor("_Color" + std::to_string(i + 1), Color::Clear()); }
    std::string PresetsPath() { return (dir / kColorPresetsFile).string(); }
    // A failed ASSERT leaves only this helper, so the test carries on after a refused command,
    // with the failure recorded.
    void Run(const char* line) { ASSERT_TRUE(CommandRegistry::Instance().Execute(line)) << line; }
};

TEST_F(ColorToolTest, FreshInstallWritesSixBlackPresets) {
    StartGame();
    const auto text = ReadFile(PresetsPath());
    ASSERT_TRUE(text);
    const nlohmann::json j = nlohmann::json::parse(*text);
    ASSERT_EQ(j["Presets"].size(), 6u);
    for (const auto& p : j["Presets"]) {
        EXPECT_EQ(p["FogColor"], "000000");
        EXPECT_EQ(p["SkyColors"].size(), 5u);
        for (const auto& c : p["SkyColors"]) EXPECT_EQ(c, "000000");
        EXPECT_EQ(p["BackgroundColors"].size(), 3u);
    }
    EXPECT_EQ(j["currentPresetIndex"], 0);
}

TEST_F(ColorToolTest, PickerChangesTheShownLookAtOnce) {
    StartGame();
    ASSERT_NE(EnvironmentsManager::Instance->Applied(), nullptr);
    ASSERT_EQ(RenderSettings::skybox, shown().Skybox) << "the sky on screen is the look's";
    tool().ChangeSkyColor();
    EXPECT_TRUE(tool().EditorShown);
    EXPECT_EQ(tool().UIRoot->alpha, 0.0f) << "the normal interface is hidden while editing";
    ASSERT_EQ(tool()._colorChosers.size(), 5u);
    EXPECT_EQ(tool()._colorChosers[2].BG, Sky(2));
    EXPECT_TRUE(tool()._colorChosers[0].Outline);
    // Selects swatch 3 with its own current colour, so the sky changes only through the picker
    // call that follows.
    tool().SetUAColorToChangeIndex(3, tool()._colorChosers[3].BG);
    tool().OnColorChanged(Color::Red());
    EXPECT_EQ(Sky(3), Color::Red());
    EXPECT_EQ(tool()._colorChosers[3].BG, Color::Red());
    EXPECT_TRUE(tool()._colorChosers[3].Outline);
    EXPECT_FALSE(tool()._colorChosers[0].Outline);

    // No swatch selected: the sky and the backdrop ignore the picker.
    tool().ChangeBGolor();
    tool()._uaColorToChangeIndex = -1;
    // Read after the mode switch, so the comparison below covers only what OnColorChanged does.
    const Color dark = shown().Background->GetColor("_ColorDark", Color::Clear());
    tool().OnColorChanged(Color::Green());
    EXPECT_EQ(shown().Background->GetColor("_ColorDark", Color::Clear()), dark);
    EXPECT_EQ(shown().Background->GetColor("_ColorLight", Color::Clear()), tool()._colorChosers[0].BG);

    // Fog: the scene's and the look's; platform sides: the shared material of every block.
    tool().ChangeFogColor();
    tool().OnColorChanged(Color::Blue());
    EXPECT_EQ(RenderSettings::fogColor, Color::Blue());
    EXPECT_EQ(shown().FogColor, Color::Blue());
    tool().ChangeSideColor();
    tool().OnColorChanged(Color::Yellow());
    EXPECT_EQ(shown().CubeSide->color(), Color::Yellow());

    tool().CloseChangeColor();
    EXPECT_FALSE(tool().EditorShown);
    EXPECT_EQ(tool().UIRoot->alpha, 1.0f);
    EXPECT_EQ(tool()._currentUAColorMatMode, UAColorMat::None);
    // With the mode back at None the black must reach nothing, so the sides keep the yellow picked
    // earlier.
    tool().OnColorChanged(Color::Black());
    EXPECT_EQ(shown().CubeSide->color(), Color::Yellow());
}

// Saved into a preset, the colours come back after a restart; applying leaves the look's own fog.
TEST_F(ColorToolTest, SavedPresetSurvivesARestart) {
    StartGame();
    Run("ColorTool 0");
    Run("SelectColorSwatch 1");
    Run("PickColor FF2E63FF");
    Run("ColorTool 4");
    Run("PickColor 123456FF");
    Run("SetColorPreset 4");
    Run("SaveColorPreset");
    // Taken before the materials are overwritten, as these are the values the preset has to bring
    // back.
    const Color sky1 = Sky(1), side = shown().CubeSide->color(), fog = RenderSettings::fogColor;
    // The looks are built once for the program: put back what a fresh start would show.
    shown().Skybox->SetColor("_Color2", Color::White());
    shown().CubeSide->SetColor(Color::White());

    Application::Instance().Reset();
    Tweens::Reset();
    StartGame();
    EXPECT_EQ(tool()._cpSave.currentPresetIndex, 4);
    const Color lookFog = shown().FogColor;
    // A colour the preset doesn't hold, so the fog can match again only if the command sets it.
    RenderSettings::fogColor = Color::Magenta();
    Run("ApplyColorPreset");
    // Presets store colours as hex text, which can round a float channel, so both sides are
    // compared as hex.
    EXPECT_EQ(ColorToHex(Sky(1)), ColorToHex(sky1));
    EXPECT_EQ(ColorToHex(shown().CubeSide->color()), ColorToHex(side));
    EXPECT_EQ(ColorToHex(RenderSettings::fogColor), ColorToHex(fog));
    EXPECT_EQ(shown().FogColor, lookFog);
}

TEST_F(ColorToolTest, DamagedPresetsFileIsMovedAsideAndOutOfRangeIndexesIgnored) {
    // Cut off in the middle of the array, and written before StartGame so that loading at startup
    // meets it.
    WriteFileAtomically(PresetsPath(), "{\"Presets\": [1, 2");
    StartGame();
    bool aside = false;
    // Searching backwards from position 0 can match only there, which makes this a "starts with"
    // test; whatever follows ".corrupt-" is left open.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        aside |= e.path().filename().string().rfind(std::string(kColorPresetsFile) + ".corrupt-", 0) == 0;
    EXPECT_TRUE(aside);
    // The original path must hold a readable file again once the damaged one has been moved.
    ASSERT_TRUE(ColorPresetsFromJson(*ReadFile(PresetsPath())));

    // Six presets give indexes 0 to 5, so 6 and -1 are the nearest values outside the range at
    // each end.
    tool().ChangeColorPresetIndex(6);
    tool().ChangeColorPresetIndex(-1);
    EXPECT_EQ(tool()._cpSave.currentPresetIndex, 0);

    struct Case {
        const char* text;
        bool loads;
        int index;
    };
    const std::string good = ColorPresetsToJson(ColorPickerSave{});
    nlohmann::json j = nlohmann::json::parse(good);
    // An index out of range doesn't reject the file: it loads with index 0.
    j["currentPresetIndex"] = 99;
    const std::string farIndex = j.dump();
    // Back in range, so the missing sixth preset is the only thing wrong with the next text.
    j["currentPresetIndex"] = 3;
    j["Presets"].erase(0);
    const std::string fivePresets = j.dump();
    // The brackets balance, so this is well-formed JSON and has to be refused for its content, not
    // its syntax.
    std::string deep = "{\"Presets\":" + std::string(50, '[') + std::string(50, ']') + "}";
    for (const Case& c :
         {Case{good.c_str(), true, 0}, Case{farIndex.c_str(), true, 0}, Case{fivePresets.c_str(), false, 0},
          Case{deep.c_str(), false, 0}, Case{"[]", false, 0}}) {
        const auto save = ColorPresetsFromJson(c.text);
        EXPECT_EQ(bool(save), c.loads) << c.text;
        if (save) {
            EXPECT_EQ(save->currentPresetIndex, c.index) << c.text;
        }
    }
}

}  // namespace
}  // namespace vorlin::testing
