/*
 * Turns the skin list of a JSON file into RampSkin objects, each with its own material, and keeps
 * them in one list for the whole program. The Read helpers share a contract: a missing key leaves
 * the field's default and counts as success, while a wrong type fills the error and returns false.
 * Parse collects into a local list and hands it over only when every entry has passed, so a
 * failure leaves the caller's list as it was. All loads on demand, Find and Default go through it,
 * and Reset makes the next call read the file again.
 */
#include "game/ramps/RampSkin.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "engine/render/Material.h"
#include "game/ramps/RampShader.h"

namespace vorlin {

namespace {

using nlohmann::json;

// A static inside a function is built on first use, so the list is ready even for a caller that
// runs during static initialisation.
std::vector<std::shared_ptr<RampSkin>>& Loaded() {
    static std::vector<std::shared_ptr<RampSkin>> skins;
    return skins;
}

// Returns false so that a caller can report and leave in one statement; a null error pointer just
// drops the message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool ReadColor(const json& j, const char* key, Color& out, const std::string& where, std::string* error) {
    if (!j.contains(key)) return true;
    const json& v = j.at(key);
    if (!v.is_string())
        return Fail(error, fmt::format("{}: \"{}\" must be a colour string like \"#RRGGBB\"", where, key));
    auto c = Color::ParseHtml(v.get<std::string>());
    if (!c)
        return Fail(error, fmt::format("{}: \"{}\" is not a colour: {}", where, key, v.get<std::string>()));
    out = *c;
    return true;
}

// A gradient is a list of colours spread evenly from 0 to 1 (alpha from each colour).
bool ReadGradient(const json& j, const char* key, Gradient& out, const std::string& where,
                  std::string* error) {
    if (!j.contains(key)) return true;
    const json& v = j.at(key);
    if (!v.is_array() || v.empty())
        return Fail(error, fmt::format("{}: \"{}\" must be a non-empty list of colours", where, key));
    std::vector<Gradient::ColorKey> colors;
    std::vector<Gradient::AlphaKey> alphas;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_string())
            return Fail(error, fmt::format("{}: \"{}\"[{}] must be a colour string", where, key, i));
        auto c = Color::ParseHtml(v[i].get<std::string>());
        if (!c) return Fail(error, fmt::format("{}: \"{}\"[{}] is not a colour", where, key, i));
        // Three colours land at 0, 0.5 and 1. A single colour sits at 0, because the divisor would
        // be zero.
        const float t = v.size() == 1 ? 0.0f : float(i) / float(v.size() - 1);
        colors.push_back({*c, t});
        alphas.push_back({c->a, t});
    }
    out.SetKeys(std::move(colors), std::move(alphas));
    return true;
}

bool ReadNumber(const json& j, const char* key, float& out, const std::string& where, std::string* error) {
    if (!j.contains(key)) return true;
    // Whole numbers pass as well, so 1 and 1.0 read the same.
    if (!j.at(key).is_number()) return Fail(error, fmt::format("{}: \"{}\" must be a number", where, key));
    out = j.at(key).get<float>();
    return true;
}

bool ReadBool(const json& j, const char* key, bool& out, const std::string& where, std::string* error) {
    if (!j.contains(key)) return true;
    if (!j.at(key).is_boolean())
        return Fail(error, fmt::format("{}: \"{}\" must be true or false", where, key));
    out = j.at(key).get<bool>();
    return true;
}

// The ramp shader goes through its own Get, which registers it on first use; any other name is
// only looked up, so that shader has to be registered before the skins are parsed.
std::shared_ptr<Material> MakeMaterial(const std::string& shaderName, const std::string& skinName) {
    std::shared_ptr<Shader> shader =
        shaderName == RampShader::kName ? RampShader::Get() : Shader::Find(shaderName);
    return Material::Create(std::move(shader), "Ramp_" + skinName);
}

}  // namespace

bool RampSkins::Parse(std::string_view text, std::vector<std::shared_ptr<RampSkin>>& out,
                      std::string* error) {
    json root = ParseJson(text);
    // A syntax error arrives here as a discarded value, which has to be tested before anything is
    // read from the root.
    if (root.is_discarded()) return Fail(error, "ramp skins: not valid JSON");
    if (!root.is_object() || !root.contains("Skins") || !root["Skins"].is_array())
        return Fail(error, "ramp skins: expected an object with a \"Skins\" list");
    std::vector<std::shared_ptr<RampSkin>> skins;
    for (size_t i = 0; i < root["Skins"].size(); ++i) {
        const json& j = root["Skins"][i];
        // The prefix of each message for this entry, counted from 0; once the name is known it
        // grows to the form "ramp skin 0 (Ice)".
        std::string where = fmt::format("ramp skin {}", i);
        if (!j.is_object()) return Fail(error, where + ": must be an object");
        if (!j.contains("Name") || !j["Name"].is_string() || j["Name"].get<std::string>().empty())
            return Fail(error, where + ": needs a \"Name\"");
        auto skin = std::make_shared<RampSkin>();
        skin->Name = j["Name"].get<std::string>();
        where += " (" + skin->Name + ")";
        // Find returns the first match, so a second skin with the same name could never be reached
        // by it. The comparison is case-sensitive.
        for (const auto& other : skins)
            if (other->Name == skin->Name) return Fail(error, where + ": the name is used twice");
        std::string shaderName = RampShader::kName;
        if (j.contains("Shader")) {
            if (!j["Shader"].is_string()) return Fail(error, where + ": \"Shader\" must be a name");
            shaderName = j["Shader"].get<std::string>();
        }
        // The chain stops at the first reader that fails, so the error names the first bad key in
        // this order.
        if (!ReadColor(j, "StartColor", skin->StartColor, where, error) ||
            !ReadColor(j, "CompleteColor", skin->CompleteColor, where, error) ||
            !ReadGradient(j, "CollectibleColor", skin->CollectibleColor, where, error) ||
            !ReadGradient(j, "ParticlesColor", skin->ParticlesColor, where, error) ||
            !ReadNumber(j, "BorderTile", skin->BorderTile, where, error) ||
            !ReadNumber(j, "SprinklesAmount", skin->SprinklesAmount, where, error) ||
            !ReadNumber(j, "RampThiccness", skin->RampThiccness, where, error) ||
            !ReadBool(j, "SprinkleFront", skin->SprinkleFront, where, error) ||
            !ReadBool(j, "SprinkleBack", skin->SprinkleBack, where, error) ||
            !ReadBool(j, "SprinkleEdges", skin->SprinkleEdges, where, error))
            return false;
        // Checked after reading, so the limits hold for defaults too. A factor of 0 would flatten
        // the slab and is refused, while exactly 4 passes.
        if (skin->RampThiccness <= 0.0f || skin->RampThiccness > 4.0f)
            return Fail(error, where + ": \"RampThiccness\" must be above 0 and at most 4");
        if (skin->SprinklesAmount < 0.0f || skin->SprinklesAmount > 4.0f)
            return Fail(error, where + ": \"SprinklesAmount\" must be from 0 to 4");
        if (j.contains("Sprinkles")) {
            const json& list = j["Sprinkles"];
            if (!list.is_array()) return Fail(error, where + ": \"Sprinkles\" must be a list of kinds");
            for (const json& k : list) {
                // An entry that is not a string becomes an empty one, matches no kind and ends in
                // the same error as an unknown name. Repeated kinds are kept.
                const std::string kind = k.is_string() ? k.get<std::string>() : std::string();
                if (kind == "Crystal")
                    skin->Sprinkles.push_back(SprinkleKind::Crystal);
                else if (kind == "Grass")
                    skin->Sprinkles.push_back(SprinkleKind::Grass);
                else if (kind == "Flower")
                    skin->Sprinkles.push_back(SprinkleKind::Flower);
                else if (kind == "Notes")
                    skin->Sprinkles.push_back(SprinkleKind::Notes);
                else
                    return Fail(error, where + ": unknown sprinkle kind (Crystal, Grass, Flower, Notes)");
            }
        }
        if (j.contains("SprinkleColors")) {
            const json& list = j["SprinkleColors"];
            if (!list.is_array())
                return Fail(error, where + ": \"SprinkleColors\" must be a list of colours");
            for (const json& c : list) {
                // A non-string and an unreadable colour both end up as an empty optional and share
                // one message.
                auto color = c.is_string() ? Color::ParseHtml(c.get<std::string>()) : std::nullopt;
                if (!color)
                    return Fail(error, where + ": \"SprinkleColors\" holds something that is not a colour");
                skin->SprinkleColors.push_back(*color);
            }
        }
        // Zero is allowed and means stretched caps. RampGeometry::Build takes any other value as a
        // tile width, so a negative one would run the caps' u backwards.
        if (skin->BorderTile < 0.0f) return Fail(error, where + ": \"BorderTile\" must not be negative");
        // The material has to exist before the "Material" block, whose values are written straight
        // onto it.
        skin->Material = MakeMaterial(shaderName, skin->Name);
        if (j.contains("Material")) {
            const json& m = j["Material"];
            if (!m.is_object()) return Fail(error, where + ": \"Material\" must be an object of values");
            // The JSON type picks the setter: a number becomes a float and a string a colour,
            // while a boolean, list, object or null fails the whole parse. Keys are passed on as
            // written, so they need the shader's own spelling, such as "_EdgeColor".
            for (auto it = m.begin(); it != m.end(); ++it) {
                if (it->is_number()) {
                    skin->Material->SetFloat(it.key(), it->get<float>());
                } else if (it->is_string()) {
                    auto c = Color::ParseHtml(it->get<std::string>());
                    if (!c)
                        return Fail(
                            error, fmt::format("{}: material value \"{}\" is not a colour", where, it.key()));
                    skin->Material->SetColor(it.key(), *c);
                } else {
                    return Fail(error, fmt::format("{}: material value \"{}\" must be a number or a colour",
                                                   where, it.key()));
                }
            }
        }
        skins.push_back(std::move(skin));
    }
    // Success therefore means at least one skin, which All and Default build on.
    if (skins.empty()) return Fail(error, "ramp skins: the list is empty");
    out = std::move(skins);
    return true;
}

const std::vector<std::shared_ptr<RampSkin>>& RampSkins::All() {
    auto& skins = Loaded();
    // A non-empty list doubles as the "already loaded" mark. The plain skin added after a failure
    // counts too, so a bad file is read and logged once, not on every call.
    if (!skins.empty()) return skins;
    const std::string path = AssetsPath() + "/data/ramp_skins.json";
    std::string error;
    auto text = ReadFile(path);
    if (!text) {
        Log::Error("ramp skins: cannot read {}", path);
    } else if (!Parse(*text, skins, &error)) {
        Log::Error("{} ({})", error, path);
    }
    if (skins.empty()) {
        auto plain = std::make_shared<RampSkin>();
        plain->Name = kDefaultSkinName;
        plain->Material = MakeMaterial(RampShader::kName, plain->Name);
        skins.push_back(std::move(plain));
    }
    return skins;
}

std::shared_ptr<RampSkin> RampSkins::Find(std::string_view name) {
    for (const auto& s : All())
        if (s->Name == name) return s;
    return nullptr;
}

std::shared_ptr<RampSkin> RampSkins::Default() {
    if (auto s = Find(kDefaultSkinName)) return s;
    // A file without the default skin falls back to its first entry; front is valid because All
    // does not return an empty list.
    return All().front();
}

void RampSkins::Reset() {
    // Skins still held through a shared_ptr live on, but a reference obtained from All now shows
    // an empty list.
    Loaded().clear();
}

}  // namespace vorlin
