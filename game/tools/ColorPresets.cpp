/*
 * Converts the presets between memory and JSON text and keeps them in a file. Reading is all or
 * nothing: the helpers throw on a wrong shape, ColorPresetsFromJson turns that into an empty
 * result with a reason, and LoadColorPresets then falls back to the defaults. Colour texts are not
 * parsed here on loading, so a bad one surfaces only when HexToColor is called on it.
 */
#include "game/tools/ColorPresets.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Files.h"

namespace vorlin {
namespace {

using json = nlohmann::json;
// A presets file needs only four levels: the document, the list, a preset and its colour list.
constexpr int kMaxDepth = 8;

// A missing key means the default, but a value of the wrong type throws and so rejects the whole
// file.
std::string ReadColour(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return "000000";
    if (!it->is_string()) throw std::runtime_error(std::string(key) + " is not a text");
    return it->get<std::string>();
}

template <size_t N>
std::array<std::string, N> ReadColours(const json& o, const char* key) {
    std::array<std::string, N> out;
    out.fill("000000");
    auto it = o.find(key);
    if (it == o.end()) return out;
    // The length has to match exactly: a sky list of 4 is refused, not padded.
    if (!it->is_array() || it->size() != N)
        throw std::runtime_error(std::string(key) + " is not a list of " + std::to_string(N) + " colours");
    for (size_t i = 0; i < N; ++i) {
        if (!(*it)[i].is_string()) throw std::runtime_error(std::string(key) + " holds a non-text");
        out[i] = (*it)[i].get<std::string>();
    }
    return out;
}

}  // namespace

std::string ColorToHex(const Color& c) {
    return c.ToHexRGBA();
}

std::optional<Color> HexToColor(const std::string& stored) {
    return Color::ParseHtml("#" + stored);
}

std::string ColorPresetsToJson(const ColorPickerSave& save) {
    json presets = json::array();
    // These keys must match the ones ColorPresetsFromJson looks up. A misspelt one would raise no
    // error there, as a missing colour quietly loads as "000000".
    for (const ColorPickerPreset& p : save.Presets)
        presets.push_back({{"PlateformSideColor", p.PlateformSideColor},
                           {"PlateformTopColor", p.PlateformTopColor},
                           {"FogColor", p.FogColor},
                           {"SkyColors", p.SkyColors},
                           {"BackgroundColors", p.BackgroundColors}});
    return json{{"Presets", presets}, {"currentPresetIndex", save.currentPresetIndex}}.dump(2);
}

std::optional<ColorPickerSave> ColorPresetsFromJson(const std::string& text, std::string* error) {
    try {
        // The callback runs during parsing, so text nested too deeply is dropped early; returning
        // true keeps the value.
        const json doc = json::parse(text, [](int depth, json::parse_event_t, json&) {
            if (depth > kMaxDepth) throw std::runtime_error("nested too deeply");
            return true;
        });
        if (!doc.is_object()) throw std::runtime_error("expected an object");
        auto presets = doc.find("Presets");
        if (presets == doc.end() || !presets->is_array() ||
            presets->size() != size_t(ColorPickerSave::kPresetCount))
            throw std::runtime_error("expected \"Presets\", a list of 6");
        ColorPickerSave save;
        for (size_t i = 0; i < presets->size(); ++i) {
            const json& p = (*presets)[i];
            if (!p.is_object()) throw std::runtime_error("preset " + std::to_string(i) + " is not an object");
            ColorPickerPreset& out = save.Presets[i];
            out.PlateformSideColor = ReadColour(p, "PlateformSideColor");
            out.PlateformTopColor = ReadColour(p, "PlateformTopColor");
            out.FogColor = ReadColour(p, "FogColor");
            out.SkyColors = ReadColours<5>(p, "SkyColors");
            out.BackgroundColors = ReadColours<3>(p, "BackgroundColors");
        }
        if (auto idx = doc.find("currentPresetIndex"); idx != doc.end()) {
            // A bad index does not cost the user the presets: 7, "2" or 2.0 is logged and slot 0
            // stays selected. The type is tested first because get would throw on a text and lose
            // the whole file.
            const bool inRange = idx->is_number_integer() && idx->get<int64_t>() >= 0 &&
                                 idx->get<int64_t>() < ColorPickerSave::kPresetCount;
            if (inRange)
                save.currentPresetIndex = int(idx->get<int64_t>());
            else
                Log::Warning("Colour presets: currentPresetIndex {} ignored (0 to 5)", idx->dump());
        }
        return save;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

bool SaveColorPresets(const std::string& path, const ColorPickerSave& save) {
    if (WriteFileAtomically(path, ColorPresetsToJson(save))) return true;
    Log::Warning("Colour presets: could not write {}", path);
    return false;
}

// Sets out on every path. The result tells what was found, not whether the defaults could be
// written; a failed write is only logged.
PresetsLoad LoadColorPresets(const std::string& path, ColorPickerSave& out) {
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        out = ColorPickerSave{};
        SaveColorPresets(path, out);
        return PresetsLoad::Created;
    }
    std::string error;
    if (std::optional<ColorPickerSave> save = ColorPresetsFromJson(*text, &error)) {
        out = *save;
        return PresetsLoad::Loaded;
    }
    // Must come before the save below, which writes to the same path and would otherwise replace
    // the damaged text.
    const std::string aside = MoveAside(path);
    Log::Warning("Colour presets: {} is damaged ({}); moved to {} and the defaults written", path, error,
                 aside);
    out = ColorPickerSave{};
    SaveColorPresets(path, out);
    return PresetsLoad::Replaced;
}

}  // namespace vorlin
