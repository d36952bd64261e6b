/*
 * Shows where the player's level sits in its mini world, as a row of coloured markers between two
 * world pictures. BuildWorldMap creates the widgets and one hidden marker row per mini-world size.
 * Show turns the root on and calls Refresh, which turns the saved level index into a marker and a
 * world, has ChooseAdequateLayout pick the row and passes the marker to UpdateLevelImages.
 * StateJson goes the other way and reads the widgets back, telling markers apart by colour, so the
 * colours of the rows and of the map have to agree.
 */
#include "game/decor/WorldMap.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameController.h"
#include "game/decor/Environment.h"
#include "game/decor/EnvironmentsManager.h"
#include "game/decor/MapArt.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {

// The getter and setter hold the image by reference, so the tween must not outlive it; the caller
// links it to the image's object.
Tween ColourTween(Image& img, const Color& to, float duration) {
    return Tweens::Color([&img] { return img.color.ToVec4(); }, [&img](glm::vec4 v) { img.color = Color(v); },
                         to.ToVec4(), duration);
}

}  // namespace

// A bonus row colours just its first marker and ignores both arguments. In the other rows, index 2
// of five paints 0 and 1 as passed, 2 as current, and 3 and 4 white.
void WorldmapLevelLayout::UpdateLevelImages(int curMapIndex, bool fromEnd) {
    if (BonusLayout) {
        if (!LevelsImages.empty() && LevelsImages.front()) LevelsImages.front()->color = CurrentColor;
        return;
    }
    for (int i = 0; i < int(LevelsImages.size()); ++i) {
        Image* img = LevelsImages[size_t(i)];
        if (!img) continue;
        if (i < curMapIndex) {
            img->color = PassedColor;
        } else if (i > curMapIndex) {
            img->color = Color::White();
        } else if (!fromEnd) {
            img->color = CurrentColor;
        } else {
            // The finished level's marker turns from current to passed with a short pulse.
            Transform* parent = img->transform().Parent();
            // The marker keeps its old colour for 0.3 s, then fades to passed over 0.2 s while its
            // parent grows to 1.1. The parent shrinks back in another 0.2 s, so the pulse ends
            // about 0.7 s after the call.
            Tweens::DelayedCall(0.3f, [img, parent, this] {
                // Scale and colour are set outright first, so the pulse starts the same way
                // whatever an earlier one left behind.
                if (parent) parent->SetLocalScale(glm::vec3(1.0f));
                img->color = CurrentColor;
                ColourTween(*img, PassedColor, 0.2f).SetUpdate(true).SetLink(img->gameObject());
                if (!parent) return;
                Tweens::Scale(*parent, 1.1f, 0.2f).SetUpdate(true).SetLink(parent->gameObject());
                Tweens::DelayedCall(0.2f, [parent] {
                    Tweens::Scale(*parent, 1.0f, 0.2f).SetUpdate(true).SetLink(parent->gameObject());
                }).SetLink(parent->gameObject());
            }).SetLink(*this);
        }
    }
}

void WorldMap::Awake() {
    Instance = this;
}

void WorldMap::OnDestroy() {
    // The check keeps an old map's destruction from clearing the pointer to a newer one.
    if (Instance == this) Instance = nullptr;
}

bool WorldMap::IsShown() const {
    return VisualRoot && VisualRoot->activeSelf();
}

// The map unfolds from half height in 0.1 s. Calling it again while shown replays this and redraws
// the content.
void WorldMap::Show(bool fromEnd) {
    if (!VisualRoot) return;
    VisualRoot->SetActive(true);
    Transform& t = VisualRoot->transform();
    t.SetLocalScale(glm::vec3(1.0f, 0.5f, 1.0f));
    Tweens::Scale(t, glm::vec3(1.0f), 0.1f).SetUpdate(true).SetLink(*VisualRoot);
    Refresh(fromEnd);
}

void WorldMap::Close() {
    if (VisualRoot) VisualRoot->SetActive(false);
}

// Hides the whole set of rows before turning one on, so at most one is active afterwards;
// StateJson finds the row in use that way. Returns null when no row fits, which callers must
// check.
WorldmapLevelLayout* WorldMap::ChooseAdequateLayout(bool bonuslevel) {
    for (auto& [size, layout] : Layouts)
        if (layout) layout->gameObject().SetActive(false);
    if (BonusLevelLayout) BonusLevelLayout->gameObject().SetActive(false);
    WorldmapLevelLayout* chosen = nullptr;
    if (bonuslevel) {
        chosen = BonusLevelLayout;
    } else {
        // Without a controller the size is -1, which is no key of Layouts, so the lookup ends in
        // the warning.
        const int size = GameController::Instance ? GameController::Instance->MiniWorldSize : -1;
        auto it = Layouts.find(size);
        if (it != Layouts.end())
            chosen = it->second;
        else
            Log::Warning("World map: no marker row for mini worlds of {} levels", size);
    }
    if (chosen) chosen->gameObject().SetActive(true);
    return chosen;
}

void WorldMap::OnLevelGenerated() {
    if (IsShown() && !shownFromEnd_) Refresh(false);
}

void WorldMap::Refresh(bool fromEnd) {
    // Stored before the early return below, so OnLevelGenerated goes by the latest request even
    // when nothing could be drawn.
    shownFromEnd_ = fromEnd;
    GameController* gc = GameController::Instance;
    EnvironmentsManager* env = EnvironmentsManager::Instance;
    // The sets must not be empty: their count is a divisor further down.
    if (!gc || !gc->GameSave() || !env || env->Sets.empty()) return;
    // What this branch hides, the normal path turns on again, so the map can switch between bonus
    // and normal levels in either order.
    if (gc->IsBonusLevel) {
        if (CurrentWorldPicto) CurrentWorldPicto->SetSprite(BonusLevelPicto);
        if (NextWorldPictoRoot) NextWorldPictoRoot->SetActive(false);
        if (LevelText) LevelText->gameObject().SetActive(false);
        if (WorldmapLevelLayout* layout = ChooseAdequateLayout(true)) layout->UpdateLevelImages(0, false);
        return;
    }
    if (NextWorldPictoRoot) NextWorldPictoRoot->SetActive(true);
    int level = gc->GameSave()->LevelIdx;
    // The end screen shows the level before the saved index. With 5 levels per world and a saved
    // index of 5, it shows level 4: the last marker of world 0, not the first of world 1. A saved
    // index of 0 stays 0.
    if (fromEnd) level = std::max(0, level - 1);
    if (LevelText) {
        LevelText->gameObject().SetActive(true);
        LevelText->SetText(UiText::Format("LevelX", std::to_string(level + 1)));
    }
    if (NextWorldPictoOutline) NextWorldPictoOutline->color = Color(0, 0, 0, 0);
    // Keeps the modulo and division below from dividing by zero. ChooseAdequateLayout looks up the
    // raw size, so a size of 0 still updates the pictures but finds no row.
    const int size = std::max(1, gc->MiniWorldSize);
    const int marker = level % size;
    const int count = int(env->Sets.size());
    // The worlds repeat once the sets run out. With 5 levels per world and 4 sets, level 22 gives
    // 22 / 5 = 4, then 4 % 4 = 0: the first set again, at marker 2.
    const int world = (level / size) % count;
    const Environment* current = env->Sets[size_t(world)];
    // The next world wraps as well; with a single set it is the current one.
    const Environment* next = env->Sets[size_t((world + 1) % count)];
    if (CurrentWorldPicto && current) CurrentWorldPicto->SetSprite(current->UISprite);
    if (NewWorldScreenPicto && current) NewWorldScreenPicto->SetSprite(current->UISprite);
    if (NextWorldPicto && next) NextWorldPicto->SetSprite(next->UISprite);
    if (WorldmapLevelLayout* layout = ChooseAdequateLayout(false)) layout->UpdateLevelImages(marker, fromEnd);
}

namespace {

// Finds the name from the sprite the image holds, so sets sharing a sprite give the first one's
// name. An empty string means no image, no sprite or no match.
std::string PictureName(const Image* image) {
    const EnvironmentsManager* env = EnvironmentsManager::Instance;
    if (!image || !image->sprite() || !env) return {};
    for (const Environment* set : env->Sets)
        if (set && set->UISprite == image->sprite()) return set->Name;
    if (env->BonusSet && env->BonusSet->UISprite == image->sprite()) return env->BonusSet->Name;
    return {};
}

}  // namespace

std::string WorldMap::StateJson() const {
    nlohmann::json j;
    j["shown"] = IsShown();
    j["fromEnd"] = shownFromEnd_;
    // A bonus level hides the label without clearing its text, so a hidden label is reported as
    // empty.
    j["levelText"] = LevelText && LevelText->gameObject().activeSelf() ? LevelText->text() : std::string();
    j["current"] = PictureName(CurrentWorldPicto);
    const bool nextShown = NextWorldPictoRoot && NextWorldPictoRoot->activeSelf();
    j["next"] = nextShown ? PictureName(NextWorldPicto) : std::string();
    // The markers of the row in use: "passed", "current" or "ahead" by their colour.
    nlohmann::json markers = nlohmann::json::array();
    // An active bonus row wins; otherwise the first active row in size order is taken.
    const WorldmapLevelLayout* row =
        BonusLevelLayout && BonusLevelLayout->gameObject().activeSelf() ? BonusLevelLayout : nullptr;
    for (const auto& [size, layout] : Layouts)
        if (!row && layout && layout->gameObject().activeSelf()) row = layout;
    if (row)
        for (const Image* img : row->LevelsImages) {
            if (!img) continue;
            // The colours must match exactly. A marker halfway through the fade from current to
            // passed matches neither and is listed as ahead.
            markers.push_back(img->color == PassedColor    ? "passed"
                              : img->color == CurrentColor ? "current"
                                                           : "ahead");
        }
    j["markers"] = std::move(markers);
    return j.dump();
}

WorldMap& BuildWorldMap(RectTransform& parent) {
    using namespace uikit;
    const UiStyle& st = UiStyle::Get();
    RectTransform& root = Node(parent, "WorldMap", kTop, glm::vec2(0, -262), glm::vec2(1000, 170));
    auto* map = root.gameObject().AddComponent<WorldMap>();
    WorldMap::Instance = map;
    // The root carries the component too, so Close deactivates the map's own object along with its
    // widgets.
    map->VisualRoot = &root.gameObject();

    Image& band = Panel(root, "Band", kCenter, glm::vec2(0, 0), glm::vec2(880, 150), st.Pill, 75);
    band.raycastTarget = false;
    map->CurrentWorldPicto = &SpriteImage(root, "CurrentWorld", nullptr, kLeft, glm::vec2(85, 0), 170);
    map->CurrentWorldPicto->raycastTarget = false;
    RectTransform& nextRoot = Node(root, "NextWorld", kRight, glm::vec2(-85, 0), glm::vec2(130, 130));
    map->NextWorldPictoRoot = &nextRoot.gameObject();
    Image& outline =
        Panel(nextRoot, "Outline", kCenter, glm::vec2(0.0f), glm::vec2(144, 144), Color::Clear(), 30);
    outline.raycastTarget = false;
    map->NextWorldPictoOutline = &outline;
    map->NextWorldPicto = &SpriteImage(nextRoot, "Picto", nullptr, kCenter, glm::vec2(0.0f), 130);
    map->NextWorldPicto->raycastTarget = false;
    map->NextWorldPicto->color = Color(1, 1, 1, 0.85f);

    // One row of markers per mini-world size, over a track between the two pictures.
    const float rowWidth = 540.0f;
    auto makeRow = [&](const std::string& name, int count, bool bonus) {
        RectTransform& row = Node(root, name, kCenter, glm::vec2(0, 24), glm::vec2(rowWidth, 80));
        auto* layout = row.gameObject().AddComponent<WorldmapLevelLayout>();
        layout->BonusLayout = bonus;
        // The row gets copies. Changing the map's colours after this leaves the rows painting the
        // old ones, while StateJson compares with the new ones.
        layout->CurrentColor = map->CurrentColor;
        layout->PassedColor = map->PassedColor;
        // The markers spread over the full width, first and last on its ends. Five give a step of
        // 540 / 4 = 135, and 80% of that is capped at 58; twelve give about 49 and markers of
        // about 39. A single marker has no gap to divide by.
        const float step = count > 1 ? rowWidth / float(count - 1) : 0.0f;
        const float markerSize = std::clamp(step * 0.8f, 34.0f, bonus ? 76.0f : 58.0f);
        if (count > 1) {
            Image& track = Panel(row, "Track", kCenter, glm::vec2(0.0f), glm::vec2(rowWidth, 10),
                                 Color(1, 1, 1, 0.35f), 5);
            track.raycastTarget = false;
        }
        for (int i = 0; i < count; ++i) {
            const float x = count > 1 ? -rowWidth * 0.5f + step * float(i) : 0.0f;
            // A holder per marker, because UpdateLevelImages scales the marker's parent: directly
            // under the row, one pulse would scale all of them.
            RectTransform& holder =
                Node(row, "Level" + std::to_string(i), kCenter, glm::vec2(x, 0.0f), glm::vec2(markerSize));
            Image& marker =
                SpriteImage(holder, "Marker", LevelMarkerSprite(), kCenter, glm::vec2(0.0f), markerSize);
            marker.raycastTarget = false;
            layout->LevelsImages.push_back(&marker);
        }
        if (bonus) {
            Image& star = IconImage(row, "Star", Icon::Star, kCenter, glm::vec2(0.0f), markerSize * 0.62f);
            star.raycastTarget = false;
        }
        row.gameObject().SetActive(false);
        return layout;
    };
    for (int n = 1; n <= kMaxWorldMapLevels; ++n)
        map->Layouts[n] = makeRow("LayoutFor" + std::to_string(n) + "Levels", n, false);
    map->BonusLevelLayout = makeRow("BonusLevelLayout", 1, true);

    LabelStyle s;
    s.size = 46;
    s.outline = 4.0f;
    s.outlineColor = Color(0.05f, 0.1f, 0.28f, 0.85f);
    map->LevelText = &Label(root, "LevelText", "", kCenter, glm::vec2(0, -40), glm::vec2(500, 64), s);
    // Read once, here: the environments manager and its bonus set must exist before the map is
    // built, or the bonus picture stays null.
    if (EnvironmentsManager* env = EnvironmentsManager::Instance; env && env->BonusSet)
        map->BonusLevelPicto = env->BonusSet->UISprite;
    // Hidden until the first Show, which also fills in the pictures and the text.
    root.gameObject().SetActive(false);
    return *map;
}

}  // namespace vorlin
