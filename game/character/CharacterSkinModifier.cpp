/*
 * Builds a rider's hats from scaled boxes and balls, and applies a text description that colours
 * the body and shows and recolours hats. BuildRiderHats makes the hats hidden under the head; the
 * rider model stores the returned list in Hats, where SetSkin finds them by object name, so the
 * name given at construction is the key a description uses. Colours in a description match a hat's
 * materials by position. A colour written to a material stays there until another description
 * overwrites it, because hiding a hat does not restore its defaults.
 */
#include "game/character/CharacterSkinModifier.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/character/RiderModel.h"

namespace vorlin {

namespace {

// Keeps empty fields: "a;;b" gives three strings and an empty text gives one empty string. The
// result has at least one element, which is why SetSkin reads fields[0] and parts[0] without a
// check.
std::vector<std::string> SplitOn(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(sep, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// One hat: an object under the head with a RiderHat listing its materials.
struct HatBuilder {
    GameObject* hat;
    RiderHat* info;
    HatBuilder(GameObject& head, const char* name) {
        hat = head.scene().CreateGameObject(name, &head.transform());
        info = hat->AddComponent<RiderHat>();
    }
    // Material j of the hat; made on first use with its default colour.
    const std::shared_ptr<Material>& Mat(size_t j, const Color& c) {
        while (info->Materials.size() <= j) info->Materials.push_back(RiderMaterial(c, hat->name.c_str()));
        // Asking for a slot past the end fills the gap too, all in colour c; for a slot that
        // exists, c is ignored. The reference points into the vector and dies when a later slot is
        // added, so Box uses it at once.
        return info->Materials[j];
    }
    // Parts given the same mat share one material, so a single SetColor on that slot recolours
    // them together.
    GameObject* Box(size_t mat, const Color& c, const glm::vec3& centre, const glm::vec3& size,
                    const glm::vec3& euler = glm::vec3(0.0f), bool sphere = false) {
        GameObject* p = RiderPart(*hat, "Part", centre, size, Mat(mat, c), sphere);
        p->transform().SetLocalEulerAngles(euler);
        return p;
    }
    GameObject* Ball(size_t mat, const Color& c, const glm::vec3& centre, const glm::vec3& size) {
        return Box(mat, c, centre, size, glm::vec3(0.0f), true);
    }
};

}  // namespace

// Kept by hand next to BuildRiderHats: a hat added there needs its name here as well, spelled the
// same.
const std::vector<std::string>& RiderHatNames() {
    static const std::vector<std::string> names{"Beanie",    "Cap",    "Horns",  "Cowboy",  "Chef",
                                                "BunnyEars", "Crown",  "Wizard", "Antlers", "Halo",
                                                "Headband",  "Mohawk", "Scarf"};
    return names;
}

// The first argument of Box and Ball is the material slot, and so the place of its colour in a
// description. For the Beanie, the first colour goes to the dome and band (slot 0) and the second
// to the bobble (slot 1). Renumbering slots changes what existing descriptions paint.
std::vector<RiderHat*> BuildRiderHats(GameObject& head) {
    std::vector<RiderHat*> hats;
    const Color white = Color::White(), red = Color::FromBytes(220, 50, 50),
                brown = Color::FromBytes(120, 72, 40), gold = Color::FromBytes(255, 200, 40),
                dark = Color::FromBytes(40, 40, 48);
    auto add = [&](HatBuilder& b) {
        b.hat->SetActive(false);
        hats.push_back(b.info);
    };
    {
        HatBuilder b(head, "Beanie");
        b.Ball(0, red, {-0.01f, 0.23f, 0}, {0.33f, 0.24f, 0.33f});
        b.Box(0, red, {-0.01f, 0.17f, 0}, {0.34f, 0.07f, 0.34f});
        b.Ball(1, white, {-0.01f, 0.37f, 0}, {0.12f, 0.12f, 0.12f});
        add(b);
    }
    {
        HatBuilder b(head, "Cap");
        b.Ball(0, Color::FromBytes(40, 110, 220), {-0.01f, 0.24f, 0}, {0.32f, 0.2f, 0.32f});
        b.Box(1, white, {0.17f, 0.2f, 0}, {0.2f, 0.03f, 0.28f});
        add(b);
    }
    {
        HatBuilder b(head, "Horns");
        b.Box(0, Color::FromBytes(150, 150, 160), {-0.01f, 0.22f, 0}, {0.33f, 0.14f, 0.33f});
        // s mirrors the pair across z: the lower pieces sit at z = -0.2 and 0.2, tilted 35
        // degrees, and the tips at 0.27 either side, tilted 10, so the horns curve upwards.
        for (float s : {-1.0f, 1.0f}) {
            b.Box(1, Color::FromBytes(245, 235, 210), {-0.02f, 0.3f, s * 0.2f}, {0.07f, 0.2f, 0.07f},
                  {s * 35.0f, 0, 0});
            b.Box(1, Color::FromBytes(245, 235, 210), {-0.02f, 0.42f, s * 0.27f}, {0.05f, 0.12f, 0.05f},
                  {s * 10.0f, 0, 0});
        }
        add(b);
    }
    {
        HatBuilder b(head, "Cowboy");
        b.Box(0, brown, {-0.01f, 0.26f, 0}, {0.6f, 0.03f, 0.6f});
        b.Box(0, brown, {-0.01f, 0.35f, 0}, {0.3f, 0.18f, 0.3f});
        // The band is 0.31 wide around a 0.3 crown, so it stands out by 0.005 on each side instead
        // of being buried in it.
        b.Box(1, dark, {-0.01f, 0.29f, 0}, {0.31f, 0.04f, 0.31f});
        add(b);
    }
    {
        HatBuilder b(head, "Chef");
        b.Box(0, white, {-0.01f, 0.36f, 0}, {0.27f, 0.26f, 0.27f});
        b.Ball(0, white, {-0.01f, 0.52f, 0}, {0.38f, 0.2f, 0.38f});
        add(b);
    }
    {
        HatBuilder b(head, "BunnyEars");
        for (float s : {-1.0f, 1.0f}) {
            b.Box(0, white, {-0.02f, 0.44f, s * 0.08f}, {0.07f, 0.34f, 0.11f}, {s * 8.0f, 0, 0});
            // The pink box reaches x = -0.005 + 0.025 = 0.02, just ahead of the white one's -0.02
            // + 0.035 = 0.015, so it shows on the front of the ear and not on the back.
            b.Box(1, Color::FromBytes(255, 170, 200), {-0.005f, 0.44f, s * 0.08f}, {0.05f, 0.26f, 0.06f},
                  {s * 8.0f, 0, 0});
        }
        add(b);
    }
    {
        HatBuilder b(head, "Crown");
        b.Box(0, gold, {-0.01f, 0.31f, 0}, {0.3f, 0.08f, 0.3f});
        for (int i = 0; i < 4; ++i) {
            // The four points land on the corners (0.12, 0.12), (-0.12, 0.12), (0.12, -0.12) and
            // (-0.12, -0.12) in x and z, before the small shift in x that lines them up with the
            // ring.
            const float x = (i % 2 == 0 ? 0.12f : -0.12f), z = (i < 2 ? 0.12f : -0.12f);
            b.Box(0, gold, {x - 0.01f, 0.39f, z}, {0.06f, 0.1f, 0.06f}, {0, 45, 0});
        }
        b.Ball(1, red, {0.14f, 0.31f, 0}, {0.06f, 0.06f, 0.06f});
        add(b);
    }
    {
        HatBuilder b(head, "Wizard");
        const Color blue = Color::FromBytes(70, 60, 180);
        b.Box(0, blue, {-0.01f, 0.26f, 0}, {0.56f, 0.03f, 0.56f});
        b.Box(0, blue, {-0.01f, 0.34f, 0}, {0.28f, 0.14f, 0.28f});
        // The upper two boxes shrink, shift back and tilt by 6 and then 12 degrees, which bends
        // the tip of the hat.
        b.Box(0, blue, {-0.02f, 0.46f, 0}, {0.19f, 0.12f, 0.19f}, {0, 0, 6});
        b.Box(0, blue, {-0.04f, 0.56f, 0}, {0.1f, 0.1f, 0.1f}, {0, 0, 12});
        b.Ball(1, gold, {0.12f, 0.35f, -0.05f}, {0.06f, 0.06f, 0.06f});
        add(b);
    }
    {
        HatBuilder b(head, "Antlers");
        for (float s : {-1.0f, 1.0f}) {
            b.Box(0, brown, {-0.03f, 0.36f, s * 0.12f}, {0.05f, 0.24f, 0.05f}, {s * 25.0f, 0, 0});
            b.Box(0, brown, {0.02f, 0.44f, s * 0.2f}, {0.14f, 0.04f, 0.04f}, {0, 0, 20});
            b.Box(0, brown, {-0.06f, 0.5f, s * 0.19f}, {0.04f, 0.12f, 0.04f});
        }
        b.Ball(1, red, {0.15f, 0.11f, 0}, {0.08f, 0.08f, 0.08f});
        add(b);
    }
    {
        HatBuilder b(head, "Halo");
        b.Ball(0, Color::FromBytes(255, 235, 120), {-0.01f, 0.5f, 0}, {0.36f, 0.035f, 0.36f});
        add(b);
    }
    {
        HatBuilder b(head, "Headband");
        b.Box(0, red, {-0.01f, 0.2f, 0}, {0.32f, 0.06f, 0.32f});
        b.Box(0, red, {-0.2f, 0.18f, 0.04f}, {0.16f, 0.035f, 0.035f}, {0, 0, -25});
        b.Box(0, red, {-0.2f, 0.16f, -0.04f}, {0.16f, 0.035f, 0.035f}, {0, 0, -40});
        add(b);
    }
    {
        HatBuilder b(head, "Mohawk");
        // Five plates run from front to back, x going 0.1, 0.045, -0.01, -0.065, -0.12, while the
        // tilt goes from -10 to 30 degrees and the odd ones stand 0.015 higher.
        for (int i = 0; i < 5; ++i)
            b.Box(0, Color::FromBytes(60, 220, 90),
                  {0.1f - 0.055f * float(i), 0.33f + 0.015f * float(i % 2), 0}, {0.05f, 0.16f, 0.04f},
                  {0, 0, 10.0f * float(i) - 10.0f});
        add(b);
    }
    {
        HatBuilder b(head, "Scarf");
        b.Box(0, Color::FromBytes(240, 70, 90), {0.0f, -0.02f, 0}, {0.3f, 0.08f, 0.3f});
        b.Box(1, white, {-0.19f, -0.1f, 0.08f}, {0.08f, 0.2f, 0.06f}, {0, 0, -20});
        add(b);
    }
    return hats;
}

// Pushes the flag to the glove objects, so a value set before the start takes effect.
void CharacterSkinModifier::Start() {
    SetActiveGloves(ActiveGloves);
}

// Works from left to right: "FF0000FF;;Cap:00FF00,0000FF;Halo" paints the body red, shows the Cap
// with a green dome and a blue peak, then shows the Halo in whatever colour it has.
void CharacterSkinModifier::SetSkin(const std::string& skin) {
    // Hats go first, so the new description replaces the old set rather than adding to it. They
    // stay hidden if the body colour then fails to parse.
    for (RiderHat* h : Hats)
        if (h) h->gameObject().SetActive(false);
    const std::vector<std::string> fields = SplitOn(skin, ';');
    const std::optional<Color> body = Color::ParseHtml("#" + fields[0]);
    if (!body) {
        Log::Warning("Malformed Skin :{}", skin);
        return;
    }
    if (SurfaceRenderer && SurfaceRenderer->sharedMaterial())
        SurfaceRenderer->sharedMaterial()->SetColor(*body);
    for (size_t i = 2; i < fields.size(); ++i) {
        // An empty field is skipped, so a trailing ';' is no error.
        if (fields[i].empty()) continue;
        const std::vector<std::string> parts = SplitOn(fields[i], ':');
        auto it = std::find_if(Hats.begin(), Hats.end(),
                               [&](RiderHat* h) { return h && h->gameObject().name == parts[0]; });
        if (it == Hats.end()) {
            Log::Warning("Malformed Skin :{}", skin);
            return;
        }
        RiderHat& hat = **it;
        hat.gameObject().SetActive(true);
        // Without colours the hat keeps those its materials have, from its defaults or from an
        // earlier description.
        if (parts.size() < 2 || parts[1].empty()) continue;
        const std::vector<std::string> colors = SplitOn(parts[1], ',');
        for (size_t j = 0; j < colors.size(); ++j) {
            const std::optional<Color> c = Color::ParseHtml("#" + colors[j]);
            // Giving fewer colours than slots is fine, but one too many is malformed: the Halo has
            // one material, so a second colour stops here with the first already applied.
            if (!c || j >= hat.Materials.size()) {
                Log::Warning("Malformed Skin :{}", skin);
                return;
            }
            hat.Materials[j]->SetColor(*c);
        }
    }
}

// With three skins, index 7 applies the last and -1 the first. The empty check must come first,
// since std::clamp needs its upper bound not to be below the lower one.
void CharacterSkinModifier::SetSkin(int skinIndex) {
    if (skins.empty()) return;
    SetSkin(skins[size_t(std::clamp(skinIndex, 0, int(skins.size()) - 1))]);
}

void CharacterSkinModifier::SetActiveGloves(bool statut) {
    ActiveGloves = statut;
    for (GameObject* g : Gloves)
        if (g) g->SetActive(statut);
}

void CharacterSkinModifier::TestSkin() {
    SetSkin(index);
}

// Goes by each hat's own active flag and returns names in the order of Hats, not in the order of
// the description.
std::vector<std::string> CharacterSkinModifier::ShownHats() const {
    std::vector<std::string> out;
    for (RiderHat* h : Hats)
        if (h && h->gameObject().activeSelf()) out.push_back(h->gameObject().name);
    return out;
}

}  // namespace vorlin
