/*
 * Parses the tutorial layout into plain specs, builds zones, hint, clips and popup from them, and
 * connects the result to other systems through callbacks. The parsed layout sits in one static
 * holder, filled by the load functions and read by InstallTutorial, which goes to disk when the
 * holder is still empty. Parsing throws on bad data, and the load functions turn that into false
 * with an error text. World content must be in place before installation, because chunk names are
 * resolved while the grid and clips are built. A missing layout still yields a manager, with hooks
 * but no zones.
 */
#include "game/ui/TutorialInstall.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "engine/io/JsonParse.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/PhysicsLayers.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "game/character/RiderHooks.h"
#include "game/content/WorldContentData.h"
#include "game/core/FrameLoop.h"
#include "game/core/FrameLoopHooks.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/items/ItemHooks.h"
#include "game/ramps/RampHooks.h"
#include "game/ramps/TutoRampCheck.h"
#include "game/ui/CustomButton.h"
#include "game/ui/TutoPopUp.h"
#include "game/ui/TutorialClips.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UiHooks.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"
#include "game/world/AppearanceProbability.h"
#include "game/world/TutoZone.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldHooks.h"

namespace vorlin {

namespace {

using json = nlohmann::json;

// The position, line and safe spot share the grid's coordinates and are not offsets from the zone:
// BuildClips hands them on unchanged beside the grid chunks. The trigger is a width and height, 3
// by 4 unless the file says otherwise.
struct ZoneSpec {
    std::string name;
    glm::vec2 position{0.0f}, trigger{3.0f, 4.0f};
    glm::vec2 lineStart{0.0f}, lineEnd{0.0f}, safeSpot{0.0f};
    bool perfect = false;
    std::string clip;
};

// A clip with its own row of chunks, independent of the tutorial grid. Its points are measured
// from the left end of that row, with the floor at y = 0.
struct GameplayClipSpec {
    std::string clip;
    std::vector<std::string> row;
    glm::vec2 strokeStart{0.0f}, strokeEnd{0.0f};
    std::vector<glm::vec2> balls;
};

// The grid and zones are required by ParseLayout. The other members keep their defaults or stay
// empty when the file leaves them out.
struct TutorialLayout {
    HintFraming framing;
    float clipLockAfterFail = 1.0f;
    std::vector<std::vector<std::string>> grid;  // floor 0 first
    std::vector<ZoneSpec> zones;
    std::vector<glm::vec2> finalLine;
    std::vector<GameplayClipSpec> gameplayClips;
};

// Null until a load succeeds. The reference lets a loader replace the whole layout, so a raw
// pointer taken from it must not be kept across another load.
std::unique_ptr<TutorialLayout>& CurrentLayout() {
    static std::unique_ptr<TutorialLayout> layout;
    return layout;
}

// Vertical step between grid floors, so floor 2 has its floor line at y = 22. If it stops matching
// the level, the clips show chunks at the wrong height beside the zone lines.
constexpr float kTutoFloorHeight = 11.0f;

// Accepts exactly two numbers, whole or fractional. The caller passes the field's path in where,
// so the error names the entry at fault.
glm::vec2 Vec2(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        throw std::runtime_error(where + ": expected [x, y]");
    return {j[0].get<float>(), j[1].get<float>()};
}

// For required keys. The reference points into o, so the parsed document has to outlive its use.
const json& Field(const json& o, const char* key, const std::string& where) {
    auto it = o.find(key);
    if (it == o.end()) throw std::runtime_error(where + ": missing \"" + key + "\"");
    return *it;
}

// An optional number of an object, clamped to its range with one log line.
void ReadClamped(const json& o, const char* key, float lo, float hi, float& value) {
    // A missing key leaves value as it was, which makes the member's initial value the default.
    auto it = o.find(key);
    if (it == o.end()) return;
    if (!it->is_number())
        throw std::runtime_error(std::string("tutorial.json ") + key + ": expected a number");
    const float v = it->get<float>();
    value = std::clamp(v, lo, hi);
    // Comparing after the clamp detects a change: a clipLockAfterFail of 3.5 becomes 2 and is
    // logged, while 1.5 passes silently.
    if (value != v) Log::Warning("tutorial.json {}: {} clamped to {}", key, v, value);
}

// Starts from the defaults of HintFraming and lets each key present replace one of them. Keys not
// listed here are ignored.
HintFraming ParseFraming(const json& j) {
    if (!j.is_object()) throw std::runtime_error("tutorial.json hintFraming: expected an object");
    HintFraming f;
    ReadClamped(j, "margin", 0.0f, 10.0f, f.margin);
    ReadClamped(j, "riderHeight", 0.0f, 10.0f, f.riderHeight);
    ReadClamped(j, "insetTop", 0.0f, 900.0f, f.insetTop);
    ReadClamped(j, "insetBottom", 0.0f, 900.0f, f.insetBottom);
    ReadClamped(j, "insetSides", 0.0f, 400.0f, f.insetSides);
    ReadClamped(j, "blendSeconds", 0.0f, 5.0f, f.blendSeconds);
    return f;
}

// Fills a local layout and throws at the first error, so a half-read layout is not returned. Chunk
// names are checked here for being strings; whether such chunks exist is found out later, by
// TemplateGrid and GridChunks.
TutorialLayout ParseLayout(const json& root) {
    if (!root.is_object()) throw std::runtime_error("tutorial.json: expected an object");
    TutorialLayout layout;
    if (root.contains("hintFraming")) layout.framing = ParseFraming(root["hintFraming"]);
    ReadClamped(root, "clipLockAfterFail", 0.0f, 2.0f, layout.clipLockAfterFail);
    const json& grid = Field(root, "grid", "tutorial.json");
    if (!grid.is_array() || grid.empty()) throw std::runtime_error("tutorial.json grid: expected rows");
    for (size_t f = 0; f < grid.size(); ++f) {
        const std::string where = "tutorial.json grid[" + std::to_string(f) + "]";
        if (!grid[f].is_array() || grid[f].empty())
            throw std::runtime_error(where + ": expected chunk names");
        std::vector<std::string> row;
        for (const json& n : grid[f]) {
            if (!n.is_string()) throw std::runtime_error(where + ": expected chunk names");
            row.push_back(n.get<std::string>());
        }
        // Floor 0 sets the length: if it has six chunks, a floor of five is refused. The first row
        // has nothing to be compared with.
        if (!layout.grid.empty() && row.size() != layout.grid.front().size())
            throw std::runtime_error(where + ": rows differ in length");
        layout.grid.push_back(std::move(row));
    }
    const json& zones = Field(root, "zones", "tutorial.json");
    if (!zones.is_array() || zones.empty()) throw std::runtime_error("tutorial.json zones: expected zones");
    for (size_t i = 0; i < zones.size(); ++i) {
        const std::string where = "tutorial.json zones[" + std::to_string(i) + "]";
        const json& z = zones[i];
        if (!z.is_object()) throw std::runtime_error(where + ": expected an object");
        ZoneSpec s;
        // A missing name becomes Zone0, Zone1 and so on. A value of the wrong type makes value()
        // throw, and that exception ends in the same catch as the errors thrown here.
        s.name = z.value("name", "Zone" + std::to_string(i));
        s.position = Vec2(Field(z, "position", where), where + ".position");
        if (z.contains("trigger")) s.trigger = Vec2(z["trigger"], where + ".trigger");
        const json& line = Field(z, "line", where);
        // Points after the second are accepted and ignored, unlike the stroke of a gameplay clip,
        // which must have exactly two.
        if (!line.is_array() || line.size() < 2)
            throw std::runtime_error(where + ".line: expected two points");
        s.lineStart = Vec2(line[0], where + ".line");
        s.lineEnd = Vec2(line[1], where + ".line");
        // A line from a point to itself gives no direction to draw in, so it is refused here,
        // before a zone or clip is built from it.
        if (glm::length(s.lineEnd - s.lineStart) <= 0.0f)
            throw std::runtime_error(where + ".line: no length");
        s.safeSpot = Vec2(Field(z, "safeSpot", where), where + ".safeSpot");
        s.perfect = z.value("RequirePerfectDrawing", false);
        s.clip = z.value("clip", "");
        layout.zones.push_back(std::move(s));
    }
    // The FinalLine hook reads points 1 and 2, so a list shorter than three still loads but leaves
    // the hand without a final line to follow.
    if (root.contains("finalLine"))
        for (const json& p : root["finalLine"])
            layout.finalLine.push_back(Vec2(p, "tutorial.json finalLine"));
    if (root.contains("gameplayClips"))
        for (size_t i = 0; i < root["gameplayClips"].size(); ++i) {
            const std::string where = "tutorial.json gameplayClips[" + std::to_string(i) + "]";
            const json& c = root["gameplayClips"][i];
            GameplayClipSpec g;
            g.clip = Field(c, "clip", where).get<std::string>();
            for (const json& n : Field(c, "row", where)) g.row.push_back(n.get<std::string>());
            const json& stroke = Field(c, "stroke", where);
            if (!stroke.is_array() || stroke.size() != 2)
                throw std::runtime_error(where + ".stroke: expected two points");
            g.strokeStart = Vec2(stroke[0], where + ".stroke");
            g.strokeEnd = Vec2(stroke[1], where + ".stroke");
            // The file can give one ball per clip, although the spec and the clip scene both hold
            // a list.
            if (c.contains("ball")) g.balls.push_back(Vec2(c["ball"], where + ".ball"));
            layout.gameplayClips.push_back(std::move(g));
        }
    return layout;
}

// The result points into the world content, which keeps ownership, so it must not be used after
// that content is replaced. Null means either no content or an unknown name.
const ChunkLayout* FindLayout(const std::string& name) {
    const WorldContent* content = CurrentWorldContent();
    if (!content) return nullptr;
    for (const ChunkLayout& l : content->layouts)
        if (l.name == name) return &l;
    return nullptr;
}

// Looks in the chunk map, not in the layouts that FindLayout searches, so a name found by one is
// not thereby known to the other.
const ChunkTemplate* FindChunkTemplate(const std::string& name) {
    const WorldContent* content = CurrentWorldContent();
    if (!content) return nullptr;
    auto it = content->chunks.find(name);
    return it == content->chunks.end() ? nullptr : it->second.get();
}

// The tutorial grid by template, or empty when a name is unknown (the builder keeps its own).
std::vector<std::vector<const ChunkTemplate*>> TemplateGrid(const TutorialLayout& layout) {
    std::vector<std::vector<const ChunkTemplate*>> grid;
    for (const auto& row : layout.grid) {
        std::vector<const ChunkTemplate*> r;
        for (const std::string& name : row) {
            const ChunkTemplate* tpl = FindChunkTemplate(name);
            if (!tpl) {
                Log::Error("Tutorial grid: unknown chunk \"{}\"", name);
                // The whole grid is dropped, since leaving out one chunk would move the later ones
                // in its row one place to the left.
                return {};
            }
            r.push_back(tpl);
        }
        grid.push_back(std::move(r));
    }
    return grid;
}

// The chunks of the tutorial grid around a stretch of x, placed as the world builder places them.
std::vector<ClipChunk> GridChunks(const TutorialLayout& layout, float fromX, float toX) {
    std::vector<ClipChunk> chunks;
    for (size_t f = 0; f < layout.grid.size(); ++f)
        for (size_t i = 0; i < layout.grid[f].size(); ++i) {
            // Chunks are 10 wide, so chunk 3 covers x from 30 to 40 and its centre is at 35.
            const float x0 = 10.0f * float(i);
            // Keeps every chunk that touches the stretch. For 18 to 42, chunk 0 ends at 10 and is
            // skipped, chunks 1 to 4 stay, and chunk 5 starts at 50 and is skipped.
            if (x0 + 10.0f < fromX || x0 > toX) continue;
            if (const ChunkLayout* l = FindLayout(layout.grid[f][i]))
                chunks.push_back({l, glm::vec2(x0 + 5.0f, kTutoFloorHeight * float(f))});
        }
    return chunks;
}

// Stores each clip under its name, the key FindClip uses later. Clips sharing a name overwrite one
// another, and gameplay clips come last, so theirs wins over a zone's.
void BuildClips(TutorialManager& manager, const TutorialLayout& layout) {
    for (const ZoneSpec& z : layout.zones) {
        if (z.clip.empty()) continue;
        StrokeClipScene s;
        s.name = z.clip;
        s.riderStart = glm::vec2(z.position.x - 4.0f, z.position.y);
        s.strokeStart = z.lineStart;
        s.strokeEnd = z.lineEnd;
        s.riderExit = z.safeSpot + glm::vec2(2.0f, 0.0f);
        // Needs riderStart and riderExit set first. With the zone at x = 30 and the safe spot at
        // 44, the rider goes from 26 to 46, the stretch is 14 to 58, and chunks 1 to 5 are shown.
        s.chunks = GridChunks(layout, s.riderStart.x - 12.0f, s.riderExit.x + 12.0f);
        manager.Clips[z.clip] = MakeStrokeClip(s);
    }
    for (const GameplayClipSpec& g : layout.gameplayClips) {
        StrokeClipScene s;
        s.name = g.clip;
        // The place comes from the index in the row, so a chunk without a layout leaves a gap and
        // the strokes still fit the chunks after it.
        for (size_t i = 0; i < g.row.size(); ++i)
            if (const ChunkLayout* l = FindLayout(g.row[i]))
                s.chunks.push_back({l, glm::vec2(10.0f * float(i) + 5.0f, 0.0f)});
        s.riderStart = glm::vec2(2.0f, 0.0f);
        s.strokeStart = g.strokeStart;
        s.strokeEnd = g.strokeEnd;
        // Two units inside the right end, mirroring the start: a row of three chunks runs from x =
        // 2 to x = 28.
        s.riderExit = glm::vec2(10.0f * float(g.row.size()) - 2.0f, 0.0f);
        s.balls = g.balls;
        manager.Clips[g.clip] = MakeStrokeClip(s);
    }
}

// Sets the position after parenting, so that p is where the point ends up: a point at x = 34 under
// a zone at x = 30 stays at 34 instead of being shifted by its parent.
Transform& Point(GameObject& parent, const std::string& name, const glm::vec2& p) {
    GameObject* o = parent.scene().CreateGameObject(name);
    o->transform().SetParent(&parent.transform(), false);
    o->transform().SetPosition(glm::vec3(p, 0.0f));
    return o->transform();
}

// Creates one object per spec, in file order, under the manager. TutorialManager::Reset finds them
// there as children, numbers them and switches them on for a tutorial level.
void BuildZones(TutorialManager& manager, const TutorialLayout& layout) {
    GameObject& managerObject = manager.gameObject();
    for (const ZoneSpec& s : layout.zones) {
        GameObject* o = managerObject.scene().CreateGameObject("TutoZone " + s.name);
        // Switched off before any component is added, so the zone cannot wake while its manager,
        // points and line are still unset.
        o->SetActive(false);
        o->transform().SetParent(&managerObject.transform(), false);
        o->transform().SetPosition(glm::vec3(s.position, 0.0f));
        auto* box = o->AddComponent<BoxCollider2D>(s.trigger);
        // Raises the box by half its height so that it stands on the zone's position: a trigger 4
        // high at y = 0 covers 0 to 4, not -2 to 2.
        box->SetOffset(glm::vec2(0.0f, s.trigger.y * 0.5f));
        box->SetTrigger(true);
        box->SetPhysicsLayer(PhysicsLayers::kTrigger);
        auto* line = o->AddComponent<LineRenderer>();
        line->startWidth = line->endWidth = 0.45f;
        line->startColor = Color(0.15f, 0.55f, 1.0f, 0.9f);
        line->endColor = Color(0.35f, 0.8f, 1.0f, 0.9f);
        // An enabled line counts as a shown hint in the state dump, so it starts out disabled.
        line->SetEnabled(false);
        auto* zone = o->AddComponent<TutoZone>();
        zone->Manager = &manager;
        zone->RampLineTransforms = {&Point(*o, "Line0", s.lineStart), &Point(*o, "Line1", s.lineEnd)};
        zone->SafeSpot = &Point(*o, "SafeSpot", s.safeSpot);
        zone->lineRenderer = line;
        zone->RequirePerfectDrawing = s.perfect;
        zone->Clip = s.clip;
        // The points are taken when the zone wakes; it wakes the first time it is shown.
    }
}

// The shape of the line matters more than its place, because ShowFinalTuto moves all points
// together. If the line starts at (0, 0) and continues to (3, 1), a first point moved to (50, 2)
// puts the next at (53, 3).
void BuildFinalHint(TutorialManager& manager, const TutorialLayout& layout) {
    GameObject* o = manager.scene().CreateGameObject("TutoFinal");
    o->transform().SetParent(&manager.transform(), false);
    auto* line = o->AddComponent<LineRenderer>();
    line->startWidth = line->endWidth = 0.35f;
    line->startColor = line->endColor = Color(1.0f, 1.0f, 1.0f, 0.8f);
    std::vector<glm::vec3> points;
    for (const glm::vec2& p : layout.finalLine) points.emplace_back(p, 0.0f);
    line->SetPositions(points);
    manager.TutoFinal = o;
    manager.lineFinal = line;
    o->SetActive(false);
}

// Returns null without an interface. The manager copes with that: its ShowVideo then runs the
// callback at once, so a waiting caller is not left hanging.
TutoPopUp* BuildPopup() {
    UIController* ui = UIController::Instance;
    if (!ui || !ui->PopUpRoot) return nullptr;
    using namespace uikit;
    const UiStyle& st = UiStyle::Get();
    RectTransform& parent = RectTransform::Of(ui->PopUpRoot->gameObject());
    RectTransform& root = Stretched(parent, "TutoPopUp");
    RectTransform& visual = Node(root, "VisualRoot", kCenter, glm::vec2(0, 120), glm::vec2(820, 820));
    Image& bg = Panel(visual, "BG", kCenter, glm::vec2(0.0f), glm::vec2(820, 820), st.Panel, 60, true);
    ButtonStyle style;
    style.face = st.Play;
    style.shade = st.PlayShade;
    // The button is a child of root rather than of VisualRoot. The panel reaches down to 120 - 410
    // = -290 and the button up to -440 + 75 = -365, which leaves 75 between them.
    CustomButton& button =
        Button(root, "CloseButton", kCenter, glm::vec2(0, -440), glm::vec2(360, 150), style);
    IconImage(RectTransform::Of(button.gameObject()), "Icon", Icon::Tick, kCenter, glm::vec2(0, 6), 96);
    button.UnactiveColor = Color(0.62f, 0.66f, 0.72f, 1.0f);

    // The picture below shows this player's texture through a sprite, so the player has to exist
    // and be cleared to white first.
    auto* player = root.gameObject().AddComponent<VideoPlayer>();
    player->emptyWidth = player->emptyHeight = kTutorialClipSize;
    player->Clear(Color::White());
    Image& picture =
        SpriteImage(visual, "Player", Sprite::Create(player->texture()), kCenter, glm::vec2(0.0f), 720);

    // Off before TutoPopUp is added, so its references are filled in before it first becomes
    // active. Reset or PrepareTutoVideo switches the object on.
    root.gameObject().SetActive(false);
    auto* popup = root.gameObject().AddComponent<TutoPopUp>();
    popup->Player = player;
    popup->Button = &button;
    popup->VisualRoot = &visual.gameObject();
    popup->BGImage = &bg;
    popup->PlayerImage = &picture;
    popup->ToggleVisualRoot(false);
    return popup;
}

// Looked up at each call, so hooks built on it follow the current manager and see null once that
// manager is destroyed.
TutorialManager* Manager() {
    return TutorialManager::Instance;
}
TutoPopUp* Popup() {
    return Manager() ? Manager()->Popup : nullptr;
}

}  // namespace

bool LoadTutorialLayoutFromText(const std::string& text, std::string& error) {
    try {
        std::string why;
        const json doc = ParseJson(text, &why);
        // A syntax error arrives as a discarded value, not an exception. Throwing it here sends it
        // through the same catch as a layout error.
        if (doc.is_discarded()) throw std::runtime_error(why);
        // Parsed completely before the holder is touched, so a failed load keeps the layout loaded
        // earlier.
        auto layout = std::make_unique<TutorialLayout>(ParseLayout(doc));
        CurrentLayout() = std::move(layout);
        return true;
    } catch (const std::exception& e) {
        error = std::string("tutorial.json: ") + e.what();
        return false;
    }
}

bool LoadTutorialLayout(std::string& error) {
    const std::string path = AssetsPath() + "/data/tutorial.json";
    const auto text = ReadFile(path);
    if (!text) {
        error = "tutorial.json: cannot read " + path;
        return false;
    }
    return LoadTutorialLayoutFromText(*text, error);
}

// Hooks that capture t stay bound to this manager and must not be called after it is gone; those
// using Manager() look it up each time and tolerate its absence.
void InstallTutorialHooks(TutorialManager& tutorial, FrameLoopHooks& loop, RampHooks& ramps,
                          RiderHooks& rider, GameHooks* game) {
    TutorialManager* t = &tutorial;
    TutoRampCheck::Wire(loop, ramps, tutorial);
    loop.IsTutoVideoPopupActive = [] {
        TutoPopUp* p = Popup();
        return p && p->IsActive;
    };
    // No manager counts as finished, so ramps do not wait for a tutorial that cannot take place.
    ramps.IsTutorialFinished = [] { return !Manager() || Manager()->TutoFinished; };
    ramps.HideFinalTutorial = [] {
        if (Manager()) Manager()->HideFinalTuto();
    };
    rider.IsTutoZoneActive = [t] { return t->IsZoneActive(); };
    // The game hooks are optional. What was wired above remains in place without them.
    if (!game) return;
    game->PrepareFirstTutorialVideo = [] {
        // Relies on TutorialManager::Reset having filled the zone list; before that, index 0 finds
        // no zone and the popup is given a null clip.
        if (Manager()) Manager()->PrepareVideo(0);
    };
    game->ShowGameplayTutorialVideoAfterOneSecond = [] {
        TutorialManager* m = Manager();
        if (!m) return;
        // The callback looks everything up again, because the level can end or the controller
        // disappear during the second of waiting.
        Tweens::DelayedCall(1.0f, [] {
            GameController* gc = GameController::Instance;
            TutorialManager* manager = Manager();
            if (!gc || !manager || !gc->IsLevelPlaying) return;
            // Slows the game to a hundredth while the clip is up. The callback given to ShowVideo
            // puts the scale back to 1, so it must run for play to resume.
            gc->CurrentTimeScale = 0.01f;
            // The empty name keeps ShowVideo from choosing a clip itself, so the one prepared
            // earlier is played.
            manager->ShowVideo("", false, [] {
                if (GameController::Instance) GameController::Instance->CurrentTimeScale = 1.0f;
            });
        }).SetLink(*m);
    };
    game->ResetTutorialZones = [t] {
        // Both zones are reset before the references are cleared, since afterwards they could no
        // longer be reached from here.
        if (TutoZone* z = t->ActiveZone.Get()) z->Reset();
        if (TutoZone* z = t->PreviousZone.Get()) z->Reset();
        t->ActiveZone = nullptr;
        t->PreviousZone = nullptr;
    };
    game->CloseTutorialVideo = [] {
        if (TutoPopUp* p = Popup()) p->CloseVideo();
        if (UIController* ui = UIController::Instance) ui->ShowTutoHand(false, true);
    };
}

void WireTutorialToScreens(TutorialManager& tutorial, ScreenTutorialHooks& screens) {
    TutorialManager* t = &tutorial;
    screens.HasCurrentTutoZone = [t] { return t->IsZoneActive(); };
    screens.TutoZoneLine = [t](glm::vec3& p0, glm::vec3& p1) {
        TutoZone* zone = t->ActiveZone.Get();
        // On false the two points are left unwritten, so the caller must check the result before
        // using them.
        if (!zone) return false;
        p0 = zone->LineStart();
        p1 = zone->LineEnd();
        return true;
    };
    screens.FinalLine = [t](glm::vec3& p1, glm::vec3& p2) {
        LineRenderer* line = t->lineFinal;
        // Points 1 and 2 are the stroke handed out, and point 0 is passed over, hence the minimum
        // of three.
        if (!line || line->positionCount() < 3) return false;
        p1 = line->GetPosition(1);
        p2 = line->GetPosition(2);
        return true;
    };
    screens.VideoPopupShown = [t] {
        TutoPopUp* p = t->Popup;
        // Stricter than the frame loop's test, which looks at IsActive alone: here the popup's
        // object must also be active in the scene.
        return p && p->IsActive && p->gameObject().activeInHierarchy();
    };
    screens.CloseVideoPopup = [t] {
        if (TutoPopUp* p = t->Popup) p->CloseVideo();
    };
}

void WireTutorialToItems(ItemHooks& items) {
    // Without a manager the answer is -1, an index that CurrentTutoZone also treats as no zone.
    items.CurrentTutoIndex = [] { return Manager() ? Manager()->_lastTutoEncountered : -1; };
    items.ResetPreviousTutoZone = [] {
        TutoZone* zone = Manager() ? Manager()->PreviousZone.Get() : nullptr;
        if (!zone) return false;
        zone->Reset();
        return true;
    };
    // An empty result means that no manager exists or that the last index does not match a zone,
    // so callers need their own fallback position.
    items.LastTutoZonePosition = [] {
        TutoZone* zone = Manager() ? Manager()->CurrentTutoZone() : nullptr;
        return zone ? std::optional<glm::vec3>(zone->transform().Position()) : std::nullopt;
    };
}

void WireTutorialToWorld(WorldHooks& world) {
    world.LastTutoEncountered = [] { return Manager() ? Manager()->_lastTutoEncountered : -1; };
    world.ResetTutorial = [](bool tutoLevel) {
        if (Manager()) Manager()->Reset(tutoLevel);
    };
    world.PrepareTutoVideo = [](const GpeTutorial& gpe) {
        TutoPopUp* p = Popup();
        if (!p) return;
        // Reset switches the popup off on ordinary levels, yet their gameplay elements show clips
        // too. This must therefore run after ResetTutorial, or the popup would be switched off
        // again.
        p->gameObject().SetActive(true);
        // Manager() needs no check of its own, since Popup() is null without it. An unknown clip
        // name passes null to the popup.
        p->PrepareVideo(Manager()->FindClip(gpe.TutoVideo));
    };
}

TutorialManager* InstallTutorial(Scene& scene, UIController& ui, FrameLoop& loop, RampHooks& ramps) {
    // A layout loaded beforehand, for instance from text, is kept and the file is not read. A
    // failed load is logged and installation carries on.
    if (!CurrentLayout()) {
        std::string error;
        if (!LoadTutorialLayout(error)) Log::Error("{}", error);
    }
    GameObject* o = scene.CreateGameObject("TutorialManager");
    auto* manager = o->AddComponent<TutorialManager>();
    // Holds the interface by reference, so ui must outlive every sound the manager plays.
    manager->PlaySound = [&ui](const std::string& name, float volume, float pitch) {
        ui.services.PlaySound(name, volume, pitch);
    };
    if (const TutorialLayout* layout = CurrentLayout().get()) {
        if (WorldBuilder* wb = WorldBuilder::Instance) {
            auto grid = TemplateGrid(*layout);
            // Replaces the builder's grid only when all names were resolved, because TemplateGrid
            // returns an empty one otherwise.
            if (!grid.empty()) wb->tuto01 = std::move(grid);
        }
        manager->Framing = layout->framing;
        BuildZones(*manager, *layout);
        BuildFinalHint(*manager, *layout);
        BuildClips(*manager, *layout);
    }
    manager->Popup = BuildPopup();
    // Either half can be missing: the popup without an interface, the layout after a failed load.
    if (manager->Popup && CurrentLayout())
        manager->Popup->AfterFailLockSeconds = CurrentLayout()->clipLockAfterFail;
    // The controller is expected on the same object as the frame loop; if it is not there, the
    // game hooks stay unwired.
    GameController* gc = loop.gameObject().GetComponent<GameController>();
    // Items and the world are not connected here; WireTutorialToItems and WireTutorialToWorld are
    // separate calls.
    InstallTutorialHooks(*manager, loop.hooks, ramps, loop.riderHooks, gc ? &gc->hooks : nullptr);
    WireTutorialToScreens(*manager, ui.tutorialHooks);
    return manager;
}

}  // namespace vorlin
