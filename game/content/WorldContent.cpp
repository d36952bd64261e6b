/*
 * Turns five JSON texts into one WorldContent object and hands its values and templates to the
 * world builder. The reading goes in order of dependence: appearance tables, then chunks, pickups
 * with patterns, obstacles, and last the world settings, which refer to the rest by name. The
 * first error throws and ends the load with a message, leaving the content in use untouched. A
 * successful load replaces the current content and parks the old one, since templates and layouts
 * are passed around as raw pointers. ApplyWorldContent must run after a load, or the builder gets
 * nothing but the layout seed.
 */
#include "game/content/WorldContent.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "game/content/WorldContentData.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHost.h"

namespace vorlin {
namespace {

using json = nlohmann::json;

// One line naming the file and the entry.
struct ContentError : std::runtime_error {
    ContentError(const std::string& file, const std::string& entry, const std::string& what)
        : std::runtime_error(file + ": " + entry + ": " + what) {}
};

std::unique_ptr<WorldContent>& Current() {
    static std::unique_ptr<WorldContent> content;
    return content;
}
// Templates of replaced content stay alive: objects built from them may still exist.
std::vector<std::unique_ptr<WorldContent>>& Retired() {
    // Grows by one with each later successful load and is never emptied, so pointers to templates,
    // layouts and patterns of older content stay valid until the program ends.
    static std::vector<std::unique_ptr<WorldContent>> old;
    return old;
}

// Typed access to one parsed document, where a value of the wrong type becomes a ContentError
// naming the file and entry. It keeps a reference to the document, so the document must outlive
// the reader.
class Reader {
public:
    Reader(std::string file, const json& doc) : file_(std::move(file)), doc_(doc) {}
    const std::string& file() const { return file_; }
    const json& doc() const { return doc_; }

    // Being noreturn, it lets functions such as ReadKind end on a failure without returning a
    // value, and lets Object and Array use the iterator after the check.
    [[noreturn]] void Fail(const std::string& entry, const std::string& what) const {
        throw ContentError(file_, entry, what);
    }
    const json& Object(const json& parent, const std::string& key, const std::string& entry) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(entry, "missing \"" + key + "\"");
        if (!it->is_object()) Fail(entry + "." + key, "expected an object");
        return *it;
    }
    const json& Array(const json& parent, const std::string& key, const std::string& entry) const {
        auto it = parent.find(key);
        if (it == parent.end()) Fail(entry, "missing \"" + key + "\"");
        if (!it->is_array()) Fail(entry + "." + key, "expected a list");
        return *it;
    }
    // Null means the key is absent. A key that is present with another type, JSON null included,
    // is an error, so a typing mistake is not read as an empty list.
    const json* OptionalArray(const json& parent, const std::string& key, const std::string& entry) const {
        auto it = parent.find(key);
        if (it == parent.end()) return nullptr;
        if (!it->is_array()) Fail(entry + "." + key, "expected a list");
        return &*it;
    }
    // The fallback stands in only for an absent key; a wrong type fails. Whole numbers are
    // accepted too, so 5 and 5.0 both work.
    float Number(const json& parent, const std::string& key, float fallback, const std::string& entry) const {
        auto it = parent.find(key);
        if (it == parent.end()) return fallback;
        if (!it->is_number()) Fail(entry + "." + key, "expected a number");
        return it->get<float>();
    }
    // Stricter than Number: 3 passes, but 3.0 is a floating-point value to the JSON library and
    // fails.
    int Int(const json& parent, const std::string& key, int fallback, const std::string& entry) const {
        auto it = parent.find(key);
        if (it == parent.end()) return fallback;
        if (!it->is_number_integer()) Fail(entry + "." + key, "expected an integer");
        return it->get<int>();
    }
    bool Bool(const json& parent, const std::string& key, bool fallback, const std::string& entry) const {
        auto it = parent.find(key);
        if (it == parent.end()) return fallback;
        if (!it->is_boolean()) Fail(entry + "." + key, "expected true or false");
        return it->get<bool>();
    }
    // A null fallback makes the key required; with one given, only absence uses it and an empty
    // text is still taken as it is.
    std::string String(const json& parent, const std::string& key, const std::string& entry,
                       const char* fallback = nullptr) const {
        auto it = parent.find(key);
        if (it == parent.end()) {
            if (fallback) return fallback;
            Fail(entry, "missing \"" + key + "\"");
        }
        if (!it->is_string()) Fail(entry + "." + key, "expected a text");
        return it->get<std::string>();
    }
    glm::vec2 Vec2(const json& v, const std::string& entry) const {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
            Fail(entry, "expected [x, y]");
        return {v[0].get<float>(), v[1].get<float>()};
    }
    Box2 Box(const json& v, const std::string& entry) const {
        if (!v.is_array() || v.size() != 4 ||
            !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); }))
            Fail(entry, "expected [x0, y0, x1, y1]");
        Box2 b{{v[0].get<float>(), v[1].get<float>()}, {v[2].get<float>(), v[3].get<float>()}};
        // Corners run from the lower left to the upper right. [0, 0, 4, 0] has no height and [4,
        // 0, 0, 1] has its x values swapped; both fail here, so later code can count on positive
        // sizes.
        if (!(b.max.x > b.min.x) || !(b.max.y > b.min.y)) Fail(entry, "the box has no area");
        return b;
    }
    // Alpha is fixed at 1. For example #FF8000 gives 255, 128 and 0, which become 1.0, about 0.502
    // and 0.
    glm::vec4 Colour(const json& parent, const std::string& key, const std::string& entry) const {
        const std::string text = String(parent, key, entry);
        unsigned r = 0, g = 0, b = 0;
        // The length is tested first, so sscanf has exactly six characters to split into three
        // pairs; fewer than three parsed numbers is an error.
        if (text.size() != 7 || text[0] != '#' || std::sscanf(text.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
            Fail(entry + "." + key, "expected a colour \"#RRGGBB\"");
        return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
    }

private:
    std::string file_;
    const json& doc_;
};

json Parse(const std::map<std::string, std::string>& files, const std::string& name) {
    auto it = files.find(name);
    if (it == files.end()) throw ContentError(name, "file", "missing");
    json doc = ParseJson(it->second);
    if (doc.is_discarded()) throw ContentError(name, "file", "not valid JSON");
    if (!doc.is_object()) throw ContentError(name, "file", "expected an object at the top");
    return doc;
}

// Returns null when the item has no tutorial. The pointer leads into c.tutorials, which must
// therefore keep the address of its elements as it grows; chunks and obstacles both add to it.
const GpeTutorial* ReadTutorial(const Reader& r, const json& item, const std::string& entry,
                                WorldContent& c) {
    auto it = item.find("tutorial");
    if (it == item.end()) return nullptr;
    if (!it->is_object()) r.Fail(entry + ".tutorial", "expected an object");
    c.tutorials.push_back(
        {r.String(*it, "TutoVideo", entry + ".tutorial"), r.String(*it, "TutoName", entry + ".tutorial")});
    return &c.tutorials.back();
}

// Null means that the item names no table, which is allowed; naming an unknown one is an error.
// The tables must have been read before.
const AppearanceProbabilityRanges* ReadTableRef(
    const Reader& r, const json& item, const std::string& entry,
    const std::map<std::string, const AppearanceProbabilityRanges*>& tables) {
    if (!item.contains("appearance")) return nullptr;
    const std::string name = r.String(item, "appearance", entry);
    auto it = tables.find(name);
    if (it == tables.end()) r.Fail(entry + ".appearance", "unknown appearance table \"" + name + "\"");
    return it->second;
}

std::map<std::string, const AppearanceProbabilityRanges*> ReadAppearance(const json& doc, WorldContent& c) {
    const Reader r("appearance.json", doc);
    std::map<std::string, const AppearanceProbabilityRanges*> byName;
    const json& tables = r.Array(doc, "tables", "tables");
    for (size_t i = 0; i < tables.size(); ++i) {
        const json& t = tables[i];
        std::string entry = "tables[" + std::to_string(i) + "]";
        if (!t.is_object()) r.Fail(entry, "expected an object");
        AppearanceProbabilityRanges table;
        table.Name = r.String(t, "name", entry);
        entry = "table \"" + table.Name + "\"";
        if (byName.count(table.Name)) r.Fail(entry, "defined twice");
        const json& ranges = r.Array(t, "ranges", entry);
        if (ranges.empty()) r.Fail(entry + ".ranges", "the list has no entries");
        for (const json& range : ranges) {
            if (!range.is_array() || range.size() != 3 || !range[0].is_number_integer() ||
                !range[1].is_number_integer() || !range[2].is_number())
                r.Fail(entry + ".ranges", "expected [start, end, probability]");
            // [1, 10, 0.25] passes: start 1, end 10, probability 0.25. [5, 4, 0.25] fails because
            // it ends before it starts, while [5, 5, 0.25] is accepted.
            LevelRange lr{range[0].get<int>(), range[1].get<int>(), range[2].get<float>()};
            if (lr.Start < 1 || lr.End < lr.Start)
                r.Fail(entry + ".ranges", "a range must run from level 1 up");
            if (lr.AppearenceProbability < 0.0f || lr.AppearenceProbability > 1.0f)
                r.Fail(entry + ".ranges", "a probability lies between 0 and 1");
            table.Ranges.push_back(lr);
        }
        // The presence of the list alone marks the table as a mini-world variant, so an empty list
        // is refused rather than leaving a variant with no worlds.
        if (const json* worlds = r.OptionalArray(t, "miniWorlds", entry)) {
            table.IsMiniWorldVariant = true;
            if (worlds->empty()) r.Fail(entry + ".miniWorlds", "the list has no entries");
            for (const json& w : *worlds) {
                if (!w.is_array() || w.size() != 2 || !w[0].is_number_integer() || !w[1].is_number())
                    r.Fail(entry + ".miniWorlds", "expected [world, probability]");
                table.MiniWorldRanges.push_back({w[0].get<int>(), w[1].get<float>()});
            }
        }
        c.tables.push_back(std::move(table));
        // The local table has been moved from, so both the key and the address come from the
        // stored element.
        byName[c.tables.back().Name] = &c.tables.back();
    }
    return byName;
}

SpikeFacing ReadFacing(const Reader& r, const json& s, const std::string& entry) {
    const std::string f = r.String(s, "facing", entry, "up");
    if (f == "up") return SpikeFacing::Up;
    if (f == "down") return SpikeFacing::Down;
    if (f == "left") return SpikeFacing::Left;
    if (f == "right") return SpikeFacing::Right;
    r.Fail(entry + ".facing", "expected up, down, left or right");
}

// Appends to the given lists, both of which may be absent from the item. ReadChunks uses it for
// the chunk itself and again for its flipping part, with separate target lists.
void ReadBlocks(const Reader& r, const json& item, const std::string& entry, std::vector<Box2>& blocks,
                std::vector<SpikeStrip>& spikes) {
    if (const json* list = r.OptionalArray(item, "blocks", entry))
        for (size_t i = 0; i < list->size(); ++i)
            blocks.push_back(r.Box((*list)[i], entry + ".blocks[" + std::to_string(i) + "]"));
    if (const json* list = r.OptionalArray(item, "spikes", entry))
        for (size_t i = 0; i < list->size(); ++i) {
            const std::string e = entry + ".spikes[" + std::to_string(i) + "]";
            const json& s = (*list)[i];
            if (!s.is_object()) r.Fail(e, "expected an object");
            auto box = s.find("box");
            if (box == s.end()) r.Fail(e, "missing \"box\"");
            spikes.push_back({r.Box(*box, e + ".box"), ReadFacing(r, s, e)});
        }
}

// A floor block carries the running surface: its top lies at the chunk's floor level.
bool HasFloorBlock(const std::vector<Box2>& blocks, float levelShift = 0.0f) {
    // The top may lie up to 0.5 above or below level 0, and the block must be at least 1 wide.
    // [-5, -1, 5, 0] has its top at 0 and counts; [0, -1, 0.8, 0] is too narrow, and a top at 1 is
    // too high. levelShift is added to the top before the test.
    return std::any_of(blocks.begin(), blocks.end(), [levelShift](const Box2& b) {
        const float top = b.max.y + levelShift;
        return top >= -0.5f && top <= 0.5f && b.Size().x >= 1.0f;
    });
}

ChunkKind ReadKind(const Reader& r, const json& item, const std::string& entry) {
    const std::string k = r.String(item, "kind", entry, "plain");
    if (k == "plain") return ChunkKind::Plain;
    if (k == "iceFloor") return ChunkKind::IceFloor;
    if (k == "iceRamp") return ChunkKind::IceRamp;
    if (k == "upDownFloor") return ChunkKind::UpDownFloor;
    if (k == "inversionSpike") return ChunkKind::InversionSpike;
    if (k == "passThrough") return ChunkKind::PassThrough;
    r.Fail(entry + ".kind", "unknown chunk kind \"" + k + "\"");
}

// Reads the looks first, since chunks refer to them by name, then turns each chunk into a stored
// layout, its settings and a template whose builder refers to that layout.
void ReadChunks(const json& doc, WorldContent& c,
                const std::map<std::string, const AppearanceProbabilityRanges*>& tables) {
    const Reader r("chunks.json", doc);
    std::map<std::string, const BlockLook*> looks;
    const json& lookDoc = r.Object(doc, "looks", "looks");
    for (auto it = lookDoc.begin(); it != lookDoc.end(); ++it) {
        const std::string entry = "look \"" + it.key() + "\"";
        if (!it->is_object()) r.Fail(entry, "expected an object");
        c.looks.push_back({it.key(), r.Colour(*it, "top", entry), r.Colour(*it, "side", entry)});
        looks[it.key()] = &c.looks.back();
    }
    // Chunks without a look fall back to this one, so it must exist even if each chunk names its
    // own.
    if (!looks.count("platform")) r.Fail("looks", "missing the default look \"platform\"");

    const json& chunks = r.Array(doc, "chunks", "chunks");
    for (size_t i = 0; i < chunks.size(); ++i) {
        const json& item = chunks[i];
        std::string entry = "chunks[" + std::to_string(i) + "]";
        if (!item.is_object()) r.Fail(entry, "expected an object");
        const std::string name = r.String(item, "name", entry);
        entry = "chunk \"" + name + "\"";
        if (c.chunks.count(name)) r.Fail(entry, "defined twice");

        ChunkLayout layout;
        layout.name = name;
        const std::string lookName = r.String(item, "look", entry, "platform");
        auto look = looks.find(lookName);
        if (look == looks.end()) r.Fail(entry + ".look", "unknown look \"" + lookName + "\"");
        layout.look = look->second;
        ReadBlocks(r, item, entry, layout.blocks, layout.spikes);

        const ChunkKind kind = ReadKind(r, item, entry);
        ChunkSettings s;
        s.IsDownSpike = r.Bool(item, "IsDownSpike", false, entry);
        s.IsUpSpike = r.Bool(item, "IsUpSpike", false, entry);
        // HaveFloor defaults to true, so a chunk meant as a gap has to state false or it fails the
        // floor test below.
        s.HaveFloor = r.Bool(item, "HaveFloor", true, entry);
        s.SafeSpot = r.Bool(item, "SafeSpot", true, entry);
        s.AppearanceProbabilityRanges = ReadTableRef(r, item, entry, tables);
        s.Tutorial = ReadTutorial(r, item, entry, c);
        s.SlopeFactor = r.Number(item, "SlopeFactor", 0.02f, entry);
        s.MoveAmount = r.Number(item, "MoveAmount", 5.0f, entry);
        s.MoveDuration = r.Number(item, "MoveDuration", 5.0f, entry);
        s.InversionTiming = r.Number(item, "InversionTiming", 5.0f, entry);
        if (s.MoveDuration <= 0.0f) r.Fail(entry + ".MoveDuration", "must be above 0");
        if (s.InversionTiming < 1.0f)
            r.Fail(entry + ".InversionTiming", "must be at least 1 (one second of warning)");

        // Only this kind reads flip and warnings; on other kinds the two keys are ignored.
        if (kind == ChunkKind::InversionSpike) {
            auto flip = item.find("flip");
            if (flip == item.end() || !flip->is_object())
                r.Fail(entry, "an inversion spike needs its \"flip\" part");
            layout.hasFlip = true;
            // A missing pivot means the chunk's origin. Flip blocks are given in chunk coordinates
            // like the others; the builder subtracts the pivot when it places them.
            layout.flipPivot = r.Vec2(flip->value("pivot", json::array({0, 0})), entry + ".flip.pivot");
            ReadBlocks(r, *flip, entry + ".flip", layout.flipBlocks, layout.flipSpikes);
            if (const json* w = r.OptionalArray(item, "warnings", entry))
                for (const json& p : *w) layout.warnings.push_back(r.Vec2(p, entry + ".warnings"));
        }
        // Arrows are read and validated for each kind, though only the up-down floor builds them.
        if (const json* a = r.OptionalArray(item, "arrows", entry))
            for (const json& p : *a) layout.arrows.push_back(r.Vec2(p, entry + ".arrows"));

        // The chunk's own blocks or the flipping part can supply the floor. Ice kinds get a second
        // try with tops raised by 0.3: a block with its top at -0.7 fails at first, then counts as
        // -0.4.
        const bool hasFloor = HasFloorBlock(layout.blocks) || HasFloorBlock(layout.flipBlocks) ||
                              ((kind == ChunkKind::IceFloor || kind == ChunkKind::IceRamp) &&
                               HasFloorBlock(layout.blocks, 0.3f));
        if (s.HaveFloor && !hasFloor) r.Fail(entry, "HaveFloor is set but it has no floor block");

        // The layout must be stored before the template is made: the builder keeps the address of
        // c.layouts.back(), which would dangle if it were given the local layout or if the
        // container moved its elements.
        c.layouts.push_back(std::move(layout));
        c.chunks[name] = std::make_unique<ChunkTemplate>(name, kind, s, MakeChunkBuilder(c.layouts.back()));
    }
}

// Pickups come first because pattern items name them. Patterns hold plain pointers to the pickup
// templates, which c.pickups owns.
void ReadPatterns(const json& doc, WorldContent& c) {
    const Reader r("patterns.json", doc);
    const json& pickups = r.Array(doc, "pickups", "pickups");
    for (size_t i = 0; i < pickups.size(); ++i) {
        const std::string entry = "pickups[" + std::to_string(i) + "]";
        if (!pickups[i].is_object()) r.Fail(entry, "expected an object");
        const std::string name = r.String(pickups[i], "name", entry);
        if (c.pickups.count(name)) r.Fail("pickup \"" + name + "\"", "defined twice");
        c.pickups[name] =
            std::make_unique<PickupTemplate>(name, nullptr, r.Bool(pickups[i], "IsCoin", false, entry),
                                             r.Bool(pickups[i], "IsBonus", false, entry));
    }
    const json& patterns = r.Array(doc, "patterns", "patterns");
    for (size_t i = 0; i < patterns.size(); ++i) {
        const json& p = patterns[i];
        std::string entry = "patterns[" + std::to_string(i) + "]";
        if (!p.is_object()) r.Fail(entry, "expected an object");
        auto pattern = std::make_unique<CollectiblePattern>();
        pattern->Name = r.String(p, "name", entry);
        entry = "pattern \"" + pattern->Name + "\"";
        if (c.patterns.count(pattern->Name)) r.Fail(entry, "defined twice");
        const std::string placing = r.String(p, "placing", entry);
        if (placing == "BigInAir")
            pattern->Placing = PatternPlacing::BigInAir;
        else if (placing == "MediumInAir")
            pattern->Placing = PatternPlacing::MediumInAir;
        else if (placing == "Floor")
            pattern->Placing = PatternPlacing::Floor;
        else
            r.Fail(entry + ".placing", "expected BigInAir, MediumInAir or Floor");
        const json& items = r.Array(p, "items", entry);
        if (items.empty()) r.Fail(entry + ".items", "the pattern has no entries");
        for (const json& it : items) {
            if (!it.is_array() || it.size() != 3 || !it[0].is_number() || !it[1].is_number() ||
                !it[2].is_string())
                r.Fail(entry + ".items", "expected [x, y, pickup]");
            auto pick = c.pickups.find(it[2].get<std::string>());
            if (pick == c.pickups.end())
                r.Fail(entry + ".items", "unknown pickup \"" + it[2].get<std::string>() + "\"");
            // An entry [x, y, name] becomes a position with z = 0 and a pointer. The pickup is
            // held by a unique_ptr, so its address does not change however the map grows.
            pattern->Collectibles.push_back(
                {glm::vec3(it[0].get<float>(), it[1].get<float>(), 0.0f), pick->second.get()});
        }
        // std::move only casts; pattern gives up its object in the assignment itself, after its
        // Name has served as the key.
        c.patterns[pattern->Name] = std::move(pattern);
    }
}

void ReadObstacles(const json& doc, WorldContent& c,
                   const std::map<std::string, const AppearanceProbabilityRanges*>& tables) {
    const Reader r("obstacles.json", doc);
    const json& list = r.Array(doc, "obstacles", "obstacles");
    for (size_t i = 0; i < list.size(); ++i) {
        const json& o = list[i];
        std::string entry = "obstacles[" + std::to_string(i) + "]";
        if (!o.is_object()) r.Fail(entry, "expected an object");
        ObstacleSpec spec;
        spec.name = r.String(o, "name", entry);
        entry = "obstacle \"" + spec.name + "\"";
        if (c.obstacles.count(spec.name)) r.Fail(entry, "defined twice");
        const std::string kind = r.String(o, "kind", entry);
        bool known = false;
        // The file's text is compared with ObstacleKindName, so the accepted spellings are the
        // ones that function returns. A new kind must be added to this list before files can name
        // it.
        for (ObstacleKind k : {ObstacleKind::MovingSpikeBall, ObstacleKind::SpikeBall,
                               ObstacleKind::BalancingBoulder, ObstacleKind::BalancingSpikes})
            if (kind == ObstacleKindName(k)) {
                spec.kind = k;
                known = true;
            }
        if (!known) r.Fail(entry + ".kind", "unknown obstacle kind \"" + kind + "\"");
        spec.radius = r.Number(o, "radius", 1.0f, entry);
        spec.spikeLength = r.Number(o, "spikeLength", 0.5f, entry);
        spec.armLength = r.Number(o, "armLength", 0.0f, entry);
        // Colour requires its key, so the optional case is decided here; without one the head is
        // white.
        spec.color = o.contains("color") ? r.Colour(o, "color", entry) : glm::vec4(1.0f);
        spec.canVorlin = r.Bool(o, "CanVorlin", true, entry);
        if (spec.radius <= 0.0f) r.Fail(entry + ".radius", "must be above 0");
        const bool pendulum =
            spec.kind == ObstacleKind::BalancingBoulder || spec.kind == ObstacleKind::BalancingSpikes;
        // The default arm length is 0, so a pendulum must give one in the file. Other kinds may
        // leave it out, as their builder branch does not use it.
        if (pendulum && spec.armLength <= 0.0f) r.Fail(entry + ".armLength", "a pendulum needs an arm");
        const AppearanceProbabilityRanges* table = ReadTableRef(r, o, entry, tables);
        const GpeTutorial* tuto = ReadTutorial(r, o, entry, c);
        // spec is gone at the end of this pass, so the builder gets the stored copy, whose address
        // must stay fixed as more specs are added.
        c.obstacleSpecs.push_back(spec);
        c.obstacles[spec.name] = std::make_unique<ObstacleTemplate>(
            spec.name, spec.kind, table, tuto, MakeObstacleBuilder(c.obstacleSpecs.back()));
    }
}

// Resolves one required name to the template or pattern that the map owns. A missing key and an
// unknown name both throw, so callers can use the result without a null check.
template <typename T>
const T* Lookup(const Reader& r, const std::map<std::string, std::unique_ptr<T>>& map, const json& section,
                const std::string& sectionName, const std::string& key, const char* what) {
    const std::string entry = sectionName + "." + key;
    const std::string name = r.String(section, key, sectionName);
    auto it = map.find(name);
    if (it == map.end()) r.Fail(entry, std::string("unknown ") + what + " \"" + name + "\"");
    return it->second.get();
}

// The list form of Lookup. Order is kept, and a name given twice appears twice in the result. An
// empty list fails, so whoever draws from these lists has at least one entry.
template <typename T>
std::vector<const T*> LookupList(const Reader& r, const std::map<std::string, std::unique_ptr<T>>& map,
                                 const json& section, const std::string& sectionName, const std::string& key,
                                 const char* what) {
    const std::string entry = sectionName + "." + key;
    const json& list = r.Array(section, key, sectionName);
    if (list.empty()) r.Fail(entry, "the list has no entries");
    std::vector<const T*> out;
    for (const json& n : list) {
        if (!n.is_string()) r.Fail(entry, "expected names");
        auto it = map.find(n.get<std::string>());
        if (it == map.end())
            r.Fail(entry, std::string("unknown ") + what + " \"" + n.get<std::string>() + "\"");
        out.push_back(it->second.get());
    }
    return out;
}

// Checks the kind as well as the name, because the kind determines which chunk class the builder
// fills in. A plain chunk named as the ice ramp is stopped here rather than when the world is
// built.
const ChunkTemplate* SpecialChunk(const Reader& r, WorldContent& c, const json& t, const std::string& key,
                                  ChunkKind kind, const char* kindName) {
    const ChunkTemplate* tpl = Lookup(r, c.chunks, t, "templates", key, "chunk template");
    if (tpl->Kind != kind) r.Fail("templates." + key, "\"" + tpl->Name() + "\" is not " + kindName);
    return tpl;
}

const ObstacleTemplate* Obstacle(const Reader& r, WorldContent& c, const json& t, const std::string& key,
                                 ObstacleKind kind) {
    const ObstacleTemplate* tpl = Lookup(r, c.obstacles, t, "templates", key, "obstacle template");
    if (tpl->Kind != kind)
        r.Fail("templates." + key, "\"" + tpl->Name() + "\" is not a " + ObstacleKindName(kind));
    return tpl;
}

// Runs last, as its names point into the chunk, pickup, pattern and obstacle maps. It reads the
// plain values, checks them against each other, then resolves the references into c.refs.
void ReadWorld(const json& doc, WorldContent& c) {
    const Reader r("world.json", doc);
    WorldSceneValues& v = c.values;
    const json& d = r.Object(doc, "difficulty", "difficulty");
    // Each value is passed as its own fallback, so a key left out of the file keeps the value
    // WorldSceneValues starts with. The sections themselves must be present.
    v.ValueTesting = r.Bool(d, "ValueTesting", v.ValueTesting, "difficulty");
    v.MaxDifficultyLevel = r.Int(d, "MaxDifficultyLevel", v.MaxDifficultyLevel, "difficulty");
    v.MinFloorNB = r.Int(d, "MinFloorNB", v.MinFloorNB, "difficulty");
    v.MaxFloorNB = r.Int(d, "MaxFloorNB", v.MaxFloorNB, "difficulty");
    v.MinChunkNB = r.Int(d, "MinChunkNB", v.MinChunkNB, "difficulty");
    v.MaxChunkNB = r.Int(d, "MaxChunkNB", v.MaxChunkNB, "difficulty");
    v.DifficultyPower = r.Number(d, "DifficultyPower", v.DifficultyPower, "difficulty");
    v.NBChunks = r.Int(d, "NBChunks", v.NBChunks, "difficulty");
    v.HardcoreMode = r.Bool(d, "HardcoreMode", v.HardcoreMode, "difficulty");

    const json& gc = r.Object(doc, "controller", "controller");
    v.MiniWorldSize = r.Int(gc, "MiniWorldSize", v.MiniWorldSize, "controller");
    v.PlayerStartingFloor = r.Int(gc, "PlayerStartingFloor", v.PlayerStartingFloor, "controller");
    v.GenerationByColumn = r.Bool(gc, "GenerationByColumn", v.GenerationByColumn, "controller");

    const json& b = r.Object(doc, "builder", "builder");
    v.NBFloors = r.Int(b, "NBFloors", v.NBFloors, "builder");
    v.CollectibleDensity = r.Number(b, "CollectibleDensity", v.CollectibleDensity, "builder");
    v.CoinDensity = r.Number(b, "CoinDensity", v.CoinDensity, "builder");
    v.MaxComboSpikes = r.Int(b, "MaxComboSpikes", v.MaxComboSpikes, "builder");
    v.BonusLevelLength = r.Int(b, "BonusLevelLength", v.BonusLevelLength, "builder");
    v.BonusLevelWithIce = r.Bool(b, "BonusLevelWithIce", v.BonusLevelWithIce, "builder");
    v.EasyStartZoneEndIndex = r.Int(b, "EasyStartZoneEndIndex", v.EasyStartZoneEndIndex, "builder");
    v.EasyStartZoneEndFloor = r.Int(b, "EasyStartZoneEndFloor", v.EasyStartZoneEndFloor, "builder");
    v.MinCollectibleProba = r.Number(b, "MinCollectibleProba", v.MinCollectibleProba, "builder");
    v.MaxCollectibleProba = r.Number(b, "MaxCollectibleProba", v.MaxCollectibleProba, "builder");
    v.UseChunkWidePatterns = r.Bool(b, "UseChunkWidePatterns", v.UseChunkWidePatterns, "builder");
    v.FillWithCoins = r.Bool(b, "FillWithCoins", v.FillWithCoins, "builder");

    // The checks wait until the three sections are read because some compare values across them,
    // such as MinFloorNB with PlayerStartingFloor. They see defaults as well as values from the
    // file.
    if (v.PlayerStartingFloor < 0) r.Fail("controller.PlayerStartingFloor", "must be 0 or more");
    if (!v.ValueTesting && v.MaxDifficultyLevel < 1)
        r.Fail("difficulty.MaxDifficultyLevel", "must be at least 1");
    if (v.MinFloorNB > v.MaxFloorNB) r.Fail("difficulty.MinFloorNB", "is above MaxFloorNB");
    if (v.MinChunkNB > v.MaxChunkNB) r.Fail("difficulty.MinChunkNB", "is above MaxChunkNB");
    // With PlayerStartingFloor 2 the minimum must be 3 or more; equal is refused too. ValueTesting
    // switches off this check and those on MaxDifficultyLevel and MinChunkNB, but not the two
    // order checks above.
    if (!v.ValueTesting && v.MinFloorNB <= v.PlayerStartingFloor)
        r.Fail("difficulty.MinFloorNB", "leaves no room for the start floor");
    if (!v.ValueTesting && v.MinChunkNB < 3) r.Fail("difficulty.MinChunkNB", "must be at least 3");
    if (v.NBChunks < 1 || v.BonusLevelLength < 1)
        r.Fail("builder.BonusLevelLength", "levels need at least one column");
    if (v.CollectibleDensity < 0.0f || v.CoinDensity < 0.0f)
        r.Fail("builder.CollectibleDensity", "must be 0 or more");

    const json& t = r.Object(doc, "templates", "templates");
    auto& refs = c.refs;
    refs.Start = Lookup(r, c.chunks, t, "templates", "StartChunkTemplate", "chunk template");
    refs.Empty = Lookup(r, c.chunks, t, "templates", "EmptyChunkTemplate", "chunk template");
    // The blocks are looked up by name in the layouts. Having none is not enough for a gap:
    // HaveFloor must also be false, which the next check covers.
    for (const ChunkLayout& l : c.layouts)
        if (l.name == refs.Empty->Name() && (!l.blocks.empty() || !l.spikes.empty()))
            r.Fail("templates.EmptyChunkTemplate", "the gap \"" + l.name + "\" has blocks");
    if (refs.Empty->Settings.HaveFloor) r.Fail("templates.EmptyChunkTemplate", "a gap cannot have a floor");
    refs.UpDown =
        SpecialChunk(r, c, t, "UpDownFloorChunkTemplate", ChunkKind::UpDownFloor, "an up-down floor");
    refs.IceFloor = SpecialChunk(r, c, t, "IceFloorChunkTemplate", ChunkKind::IceFloor, "an ice floor");
    refs.IceRamp = SpecialChunk(r, c, t, "IceRampChunkTemplate", ChunkKind::IceRamp, "an ice ramp");
    refs.PassThrough =
        SpecialChunk(r, c, t, "PassThroughChunkTemplate", ChunkKind::PassThrough, "a pass-through block");
    refs.FrontSpike = SpecialChunk(r, c, t, "FrontSpikeChunkTemplate", ChunkKind::Plain, "a plain chunk");
    refs.InversionSpike =
        SpecialChunk(r, c, t, "InversionSpikeChunkTemplate", ChunkKind::InversionSpike, "an inversion spike");
    refs.Chunks = LookupList(r, c.chunks, t, "templates", "Chunks", "chunk template");
    refs.ChunksFloor0 = LookupList(r, c.chunks, t, "templates", "ChunksFloor0", "chunk template");
    refs.LethalChunks = LookupList(r, c.chunks, t, "templates", "LethalChunks", "chunk template");
    refs.LethalChunksFloor0 = LookupList(r, c.chunks, t, "templates", "LethalChunksFloor0", "chunk template");
    // Names are unique, so the first match is the right one. Each template in c.chunks was made
    // together with a layout of the same name.
    auto layoutOf = [&c](const ChunkTemplate* tpl) -> const ChunkLayout* {
        for (const ChunkLayout& l : c.layouts)
            if (l.name == tpl->Name()) return &l;
        return nullptr;
    };
    for (const char* key : {"LethalChunks", "LethalChunksFloor0"}) {
        const auto& list = std::string(key) == "LethalChunks" ? refs.LethalChunks : refs.LethalChunksFloor0;
        for (const ChunkTemplate* tpl : list) {
            const ChunkLayout* l = layoutOf(tpl);
            // Spikes on the flipping part count too, so an inversion spike whose own blocks are
            // bare still qualifies.
            if (l && l->spikes.empty() && l->flipSpikes.empty())
                r.Fail(std::string("templates.") + key, "\"" + tpl->Name() + "\" has no spikes");
        }
    }
    refs.MovingSpikeBall = Obstacle(r, c, t, "MovingSpikeBallTemplate", ObstacleKind::MovingSpikeBall);
    refs.SpikeBall = Obstacle(r, c, t, "SpikeBallTemplate", ObstacleKind::SpikeBall);
    refs.BalancingBoulder = Obstacle(r, c, t, "BalancingBoulderTemplate", ObstacleKind::BalancingBoulder);
    refs.BalancingSpikes = Obstacle(r, c, t, "BalancingSpikesTemplate", ObstacleKind::BalancingSpikes);
    refs.Collectible = Lookup(r, c.pickups, t, "templates", "CollectibleTemplate", "pickup");
    refs.BonusCollectible = Lookup(r, c.pickups, t, "templates", "BonusCollectibleTemplate", "pickup");
    refs.Coin = Lookup(r, c.pickups, t, "templates", "CoinTemplate", "pickup");
    const std::string ending = r.String(t, "EndingTemplate", "templates");
    // Only one finish is accepted, and it is built by code, so the file can do no more than name
    // it.
    if (ending != "Finish") r.Fail("templates.EndingTemplate", "unknown finish template \"" + ending + "\"");
    c.ending = std::make_unique<Template>("Finish", MakeEndingBuilder());

    const json& p = r.Object(doc, "patterns", "patterns");
    refs.BigAerial = LookupList(r, c.patterns, p, "patterns", "BigAerialPatterns", "pattern");
    refs.MediumAerial = LookupList(r, c.patterns, p, "patterns", "MediumAerialPatterns", "pattern");
    refs.Floor = LookupList(r, c.patterns, p, "patterns", "FloorPatterns", "pattern");
    refs.BigAerialCoin = LookupList(r, c.patterns, p, "patterns", "BigAerialCoinPatterns", "pattern");
    refs.MediumAerialCoin = LookupList(r, c.patterns, p, "patterns", "MediumAerialCoinPatterns", "pattern");
    refs.FloorCoin = LookupList(r, c.patterns, p, "patterns", "FloorCoinPatterns", "pattern");
    refs.Arrow = Lookup(r, c.patterns, p, "patterns", "ArrowPattern", "pattern");
    refs.Giant = Lookup(r, c.patterns, p, "patterns", "GiantPattern", "pattern");
    refs.ChunkWide = Lookup(r, c.patterns, p, "patterns", "ChunkWide", "pattern");
    refs.EmptyFill = Lookup(r, c.patterns, p, "patterns", "EmptyChunkFill", "pattern");
    refs.RoofFill = Lookup(r, c.patterns, p, "patterns", "RoofChunkFill", "pattern");
}

}  // namespace

// Builds the new content aside and swaps it in only when all of it has been read, so after a
// failure the previous content is still current and error holds the first problem found. On
// success error is left as it was.
bool LoadWorldContentFromTexts(const std::map<std::string, std::string>& files, std::string& error) {
    auto content = std::make_unique<WorldContent>();
    try {
        // All five documents are parsed before reading starts, so a missing or malformed file is
        // reported ahead of content mistakes. The named locals keep the documents alive for the
        // readers.
        const json appearance = Parse(files, "appearance.json");
        const json chunks = Parse(files, "chunks.json");
        const json patterns = Parse(files, "patterns.json");
        const json obstacles = Parse(files, "obstacles.json");
        const json world = Parse(files, "world.json");
        const auto tables = ReadAppearance(appearance, *content);
        ReadChunks(chunks, *content, tables);
        ReadPatterns(patterns, *content);
        ReadObstacles(obstacles, *content, tables);
        ReadWorld(world, *content);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // Must come before the assignment, which would otherwise destroy the old content.
    if (Current()) Retired().push_back(std::move(Current()));
    Current() = std::move(content);
    return true;
}

// A file that cannot be read is left out of the map and turns into a missing error in Parse, for
// example: folder/chunks.json: file: missing. The folder prefix is added here because the text
// version knows only file names.
bool LoadWorldContentFrom(const std::string& dataFolder, std::string& error) {
    std::map<std::string, std::string> files;
    for (const char* name : kWorldContentFiles)
        if (auto text = ReadFile(dataFolder + "/" + name)) files[name] = std::move(*text);
    if (!LoadWorldContentFromTexts(files, error)) {
        error = dataFolder + "/" + error;
        return false;
    }
    return true;
}

bool LoadWorldContent(std::string& error) {
    return LoadWorldContentFrom(AssetsPath() + "/data", error);
}

bool WorldContentLoaded() {
    return bool(Current());
}

// Null before the first successful load. A pointer taken earlier stays usable after a reload, but
// then shows the retired content, so fetch it again to see new values.
const WorldContent* CurrentWorldContent() {
    return Current().get();
}

namespace {
// Kept apart from the content, so a reload does not change it. It starts without a value.
std::optional<uint32_t> g_layoutSeed;
}

void SetLevelLayoutSeed(std::optional<uint32_t> seed) {
    g_layoutSeed = seed;
}

// Hands the current content to one builder. Templates and patterns remain owned by the content,
// which is kept after a reload, so the pointers given here stay valid. A builder set up earlier
// keeps pointing at the older content until this runs again.
void ApplyWorldContent(WorldBuilder& wb) {
    // Set before the content check, so the seed arrives even when nothing is loaded.
    wb.LayoutSeed = g_layoutSeed;
    const WorldContent* c = Current().get();
    if (!c) {
        Log::Error("World content is not loaded; the world stays empty");
        return;
    }
    const WorldSceneValues& v = c->values;
    const auto& r = c->refs;
    wb.ValueTesting = v.ValueTesting;
    wb.MaxDifficultyLevel = v.MaxDifficultyLevel;
    wb.MinFloorNB = v.MinFloorNB;
    wb.MaxFloorNB = v.MaxFloorNB;
    wb.MinChunkNB = v.MinChunkNB;
    wb.MaxChunkNB = v.MaxChunkNB;
    wb.DifficultyPower = v.DifficultyPower;
    wb.NBChunks = v.NBChunks;
    wb.HardcoreMode = v.HardcoreMode;
    wb.NBFloors = v.NBFloors;
    wb.CollectibleDensity = v.CollectibleDensity;
    wb.CoinDensity = v.CoinDensity;
    wb.MaxComboSpikes = v.MaxComboSpikes;
    wb.BonusLevelLength = v.BonusLevelLength;
    wb.BonusLevelWithIce = v.BonusLevelWithIce;
    wb.EasyStartZoneEndIndex = v.EasyStartZoneEndIndex;
    wb.EasyStartZoneEndFloor = v.EasyStartZoneEndFloor;
    wb.MinCollectibleProba = v.MinCollectibleProba;
    wb.MaxCollectibleProba = v.MaxCollectibleProba;
    wb.UseChunkWidePatterns = v.UseChunkWidePatterns;
    wb.FillWithCoins = v.FillWithCoins;
    WorldHost& host = wb.Host();
    host.SetMiniWorldSize(v.MiniWorldSize);
    host.SetPlayerStartingFloor(v.PlayerStartingFloor);
    host.SetGenerationByColumn(v.GenerationByColumn);

    // Each reference was resolved and checked in ReadWorld, so no null test is needed from here
    // on.
    wb.Chunks = r.Chunks;
    wb.ChunksFloor0 = r.ChunksFloor0;
    wb.LethalChunks = r.LethalChunks;
    wb.LethalChunksFloor0 = r.LethalChunksFloor0;
    wb.StartChunkTemplate = r.Start;
    wb.EmptyChunkTemplate = r.Empty;
    wb.UpDownFloorChunkTemplate = r.UpDown;
    wb.IceFloorChunkTemplate = r.IceFloor;
    wb.IceRampChunkTemplate = r.IceRamp;
    wb.PassThroughChunkTemplate = r.PassThrough;
    wb.FrontSpikeChunkTemplate = r.FrontSpike;
    wb.InversionSpikeChunkTemplate = r.InversionSpike;
    wb.MovingSpikeBallTemplate = r.MovingSpikeBall;
    wb.SpikeBallTemplate = r.SpikeBall;
    wb.BalancingBoulderTemplate = r.BalancingBoulder;
    wb.BalancingSpikesTemplate = r.BalancingSpikes;
    wb.CollectibleTemplate = r.Collectible;
    wb.BonusCollectibleTemplate = r.BonusCollectible;
    wb.CoinTemplate = r.Coin;
    wb.EndingTemplate = c->ending.get();
    wb.BigAerialPatterns = r.BigAerial;
    wb.MediumAerialPatterns = r.MediumAerial;
    wb.FloorPatterns = r.Floor;
    wb.BigAerialCoinPatterns = r.BigAerialCoin;
    wb.MediumAerialCoinPatterns = r.MediumAerialCoin;
    wb.FloorCoinPatterns = r.FloorCoin;
    wb.ArrowPattern = r.Arrow;
    wb.GiantPattern = r.Giant;
    wb.ChunkWide = r.ChunkWide;
    wb.EmptyChunkFill = r.EmptyFill;
    wb.RoofChunkFill = r.RoofFill;
    // Called last, when the chunks, obstacles and settings above are all in place; the early
    // return skips it.
    wb.BuildTutorialGrid();
}

}  // namespace vorlin
