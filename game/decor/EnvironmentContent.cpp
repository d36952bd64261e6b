/*
 * Turns the JSON text of the looks into checked plain values and keeps the last set that loaded
 * well. The readers work from the outside in: ParseEnvironments calls ReadEnvironment, which hands
 * parts to ReadDecor and ReadSkyObject, and these use the small helpers for colours, names and
 * numbers. An entry path travels down as a string, so a bad value deep in the data throws with its
 * full place. ParseEnvironments is where the throwing stops and becomes a false result with an
 * error line. A load replaces the current content only after the whole text has passed.
 */
#include "game/decor/EnvironmentContent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <stdexcept>

#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"

namespace vorlin {
namespace {

using json = nlohmann::json;

// The position in these three tables is the enum value, because EnumOf casts the index it finds.
// The order must therefore follow the enums in the header; the asserts below compare only the
// counts, so two swapped names would still compile.
constexpr const char* kShapeNames[] = {"peaks",  "hills", "mesas", "skyline",
                                       "spires", "dunes", "reef",  "cones"};
constexpr const char* kPropNames[] = {"none", "pines", "cacti",    "lollipops", "windows",
                                      "lava", "kelp",  "crystals", "blossoms",  "coins"};
constexpr const char* kSkyNames[] = {"none", "sun", "moon", "aurora", "bubbles", "rainbow"};
static_assert(std::size(kShapeNames) == size_t(DecorShape::Count));
static_assert(std::size(kPropNames) == size_t(DecorProps::Count));
static_assert(std::size(kSkyNames) == size_t(SkyObjectKind::Count));

// Derives from std::runtime_error so that the one catch in ParseEnvironments takes it together
// with exceptions of the JSON library.
struct Fail : std::runtime_error {
    Fail(const std::string& entry, const std::string& what) : std::runtime_error(entry + ": " + what) {}
};

const json& Member(const json& parent, const char* key, const std::string& entry) {
    auto it = parent.find(key);
    if (it == parent.end()) throw Fail(entry, std::string("missing \"") + key + "\"");
    return *it;
}

// Accepts exactly 7 or 9 characters. "#FF8000" gives 255, 128, 0 and keeps the preset alpha of
// 255; "#FF800080" also sets alpha to 128.
Color ParseColour(const json& v, const std::string& entry) {
    if (!v.is_string()) throw Fail(entry, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    const std::string text = v.get<std::string>();
    unsigned c[4] = {0, 0, 0, 255};
    const bool rgb = text.size() == 7, rgba = text.size() == 9;
    // The digits are checked apart from sscanf because %2x also takes signs and leading blanks:
    // "#+1+2+3" would otherwise be read as a colour.
    const bool hex =
        text.size() > 1 && text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!(rgb || rgba) || text[0] != '#' || !hex ||
        std::sscanf(text.c_str() + 1, rgba ? "%2x%2x%2x%2x" : "%2x%2x%2x", &c[0], &c[1], &c[2], &c[3]) !=
            (rgba ? 4 : 3))
        throw Fail(entry, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
    return Color::FromBytes(uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), uint8_t(c[3]));
}

Color ColourOf(const json& parent, const char* key, const std::string& entry) {
    return ParseColour(Member(parent, key, entry), entry + "." + key);
}

// The list must hold exactly N colours; a shorter one is not filled up. The index joins the path,
// so a bad third sky colour is reported at "sky[2]".
template <size_t N>
std::array<Color, N> ColourList(const json& parent, const char* key, const std::string& entry) {
    const json& v = Member(parent, key, entry);
    const std::string where = entry + "." + key;
    if (!v.is_array() || v.size() != N)
        throw Fail(where, "expected a list of " + std::to_string(N) + " colours");
    std::array<Color, N> out{};
    for (size_t i = 0; i < N; ++i) out[i] = ParseColour(v[i], where + "[" + std::to_string(i) + "]");
    return out;
}

// The fallback stands in only for a missing key. A present but unknown name throws and lists the
// accepted ones, so a typing error can't quietly become the default. Matching is case sensitive:
// "mesas" is index 2 and gives DecorShape::Mesas.
template <typename E, size_t N>
E EnumOf(const json& parent, const char* key, const char* const (&names)[N], E fallback,
         const std::string& entry) {
    auto it = parent.find(key);
    if (it == parent.end()) return fallback;
    const std::string where = entry + "." + key;
    if (!it->is_string()) throw Fail(where, "expected a name");
    const std::string name = it->get<std::string>();
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return E(i);
    std::string known;
    for (const char* n : names) known += (known.empty() ? "" : ", ") + std::string(n);
    throw Fail(where, "unknown \"" + name + "\" (one of " + known + ")");
}

// Both ends of the range are allowed. The fallback is returned without a range check, so callers
// must pass one that fits.
float NumberIn(const json& parent, const char* key, float fallback, float lo, float hi,
               const std::string& entry) {
    auto it = parent.find(key);
    if (it == parent.end()) return fallback;
    const std::string where = entry + "." + key;
    if (!it->is_number()) throw Fail(where, "expected a number");
    const double v = it->get<double>();
    // Compared as a double before narrowing, and written as a negated "inside" test so that a NaN
    // would be refused as well.
    if (!(v >= lo && v <= hi))
        throw Fail(where, "out of range [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return float(v);
}

DecorSpec ReadDecor(const json& d, const std::string& entry) {
    if (!d.is_object()) throw Fail(entry, "expected an object");
    DecorSpec s;
    s.Shape = EnumOf(d, "shape", kShapeNames, DecorShape::Peaks, entry);
    s.Layers = ColourList<3>(d, "layers", entry);
    // The presence of the key is the switch: there is no separate flag, and a value such as false
    // fails as a colour.
    if (d.contains("caps")) {
        s.Caps = true;
        s.CapColor = ColourOf(d, "caps", entry);
    }
    s.Props = EnumOf(d, "props", kPropNames, DecorProps::None, entry);
    // Colours become required only once the thing they tint is used, here and for the clouds
    // below. Without props or clouds their keys are not read at all, so even a malformed value
    // there goes unnoticed.
    if (s.Props != DecorProps::None) s.PropColors = ColourList<2>(d, "propColors", entry);
    // The cast cuts off fractions: 2.7 gives 2 clouds, and 0.5 gives none, in which case
    // cloudColor isn't needed.
    s.Clouds = int(NumberIn(d, "clouds", 0.0f, 0.0f, 8.0f, entry));
    if (s.Clouds > 0) s.CloudColor = ColourOf(d, "cloudColor", entry);
    return s;
}

// Takes the parent object because the whole entry is optional; a missing one and the kind "none"
// both yield a spec that draws nothing, without asking for colours.
SkyObjectSpec ReadSkyObject(const json& parent, const std::string& entry) {
    SkyObjectSpec s;
    auto it = parent.find("skyObject");
    if (it == parent.end()) return s;
    const std::string where = entry + ".skyObject";
    if (!it->is_object()) throw Fail(where, "expected an object");
    s.Kind = EnumOf(*it, "kind", kSkyNames, SkyObjectKind::None, where);
    if (s.Kind == SkyObjectKind::None) return s;
    s.Main = ColourOf(*it, "color", where);
    s.Glow = ColourOf(*it, "glow", where);
    s.Size = NumberIn(*it, "size", 60.0f, 10.0f, 200.0f, where);
    s.RotatingSpeed = NumberIn(*it, "rotatingSpeed", 5.0f, -90.0f, 90.0f, where);
    return s;
}

EnvironmentSpec ReadEnvironment(const json& e, const std::string& entry) {
    if (!e.is_object()) throw Fail(entry, "expected an object");
    EnvironmentSpec s;
    const json& name = Member(e, "name", entry);
    if (!name.is_string() || name.get<std::string>().empty()) throw Fail(entry + ".name", "expected a name");
    s.Name = name.get<std::string>();
    // From here on errors name the look instead of its list index, which is easier to find in the
    // data. That is why the name is read first.
    const std::string where = "environment \"" + s.Name + "\"";
    s.Sky = ColourList<5>(e, "sky", where);
    s.Fog = ColourOf(e, "fog", where);
    const json& bg = Member(e, "background", where);
    if (!bg.is_object()) throw Fail(where + ".background", "expected an object");
    s.BackgroundLight = ColourOf(bg, "light", where + ".background");
    s.BackgroundDark = ColourOf(bg, "dark", where + ".background");
    s.LayeredFog = ColourOf(bg, "layeredFog", where + ".background");
    s.Ground = ColourOf(e, "ground", where);
    s.CubeTop = ColourOf(e, "cubeTop", where);
    s.CubeSide = ColourOf(e, "cubeSide", where);
    s.Decor = ReadDecor(Member(e, "decor", where), where + ".decor");
    s.SkyObject = ReadSkyObject(e, where);
    return s;
}

// Returns a reference to the pointer itself, so the loader can replace the content and readers see
// null before the first load.
std::unique_ptr<EnvironmentsContent>& Current() {
    static std::unique_ptr<EnvironmentsContent> content;
    return content;
}

}  // namespace

bool ParseEnvironments(const std::string& text, EnvironmentsContent& out, std::string& error) {
    try {
        const json doc = ParseJson(text);
        if (doc.is_discarded()) throw Fail("file", "not valid JSON");
        if (!doc.is_object()) throw Fail("file", "expected an object at the top");
        // Filled apart from out and moved there as the last step, so a throw at any entry leaves
        // the caller's value untouched.
        EnvironmentsContent c;
        const json& sets = Member(doc, "environments", "file");
        if (!sets.is_array() || sets.empty())
            throw Fail("environments", "expected a list of at least one look");
        // Covers the list only; the bonus look is read afterwards and may carry a name already
        // used there.
        std::set<std::string> names;
        for (size_t i = 0; i < sets.size(); ++i) {
            c.Sets.push_back(ReadEnvironment(sets[i], "environments[" + std::to_string(i) + "]"));
            if (!names.insert(c.Sets.back().Name).second)
                throw Fail("environments[" + std::to_string(i) + "]",
                           "the name \"" + c.Sets.back().Name + "\" is used twice");
        }
        c.Bonus = ReadEnvironment(Member(doc, "bonus", "file"), "bonus");
        out = std::move(c);
    } catch (const std::exception& e) {
        // The message grows on its way out: this adds the file name, and LoadEnvironmentsFrom puts
        // the folder in front.
        error = std::string(kEnvironmentsFile) + ": " + e.what();
        return false;
    }
    return true;
}

bool LoadEnvironmentsFrom(const std::string& dataFolder, std::string& error) {
    const std::string path = dataFolder + "/" + kEnvironmentsFile;
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        error = path + ": missing";
        return false;
    }
    auto content = std::make_unique<EnvironmentsContent>();
    if (!ParseEnvironments(*text, *content, error)) {
        error = dataFolder + "/" + error;
        return false;
    }
    // Destroys the former content, so pointers from CurrentEnvironments, and references into it,
    // end with the next successful load. A failed load returns earlier and leaves them valid.
    Current() = std::move(content);
    return true;
}

bool LoadEnvironments(std::string& error) {
    return LoadEnvironmentsFrom(AssetsPath() + "/data", error);
}

const EnvironmentsContent* CurrentEnvironments() {
    return Current().get();
}

}  // namespace vorlin
