/*
 * Builds the finish in code: box, gem and ridge meshes, the materials on them, and the object
 * trees that use them. EndingPanelTemplate assembles one score panel with its rim, flag and chest;
 * AddEndingParts puts the ramp origin, the ridge and the panel manager under a finish object.
 * FinishTemplateOver joins those parts to a level's own finish line and keeps one template for
 * each line. The meshes are held in static variables, so that they are built once and shared by
 * the objects that show them.
 */
#include "game/ending/EndingArt.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/ending/ChestHolder.h"
#include "game/ending/Ending.h"
#include "game/ending/EndingContent.h"
#include "game/ending/EndingPanel.h"
#include "game/ending/EndingPanelsManager.h"
#include "game/ending/LandingWaveShader.h"

namespace vorlin {

namespace {

constexpr float kPanelSize = 9.5f;
constexpr float kPanelDepth = 1.6f;
// The staircase's reference point: its diagonal runs through every panel's centre.
constexpr glm::vec3 kRampOrigin{EndingPanelsManager::LOCAL_ENDING_FIRST_PANEL_POSITION.x -
                                    EndingPanelsManager::LOCAL_ENDING_FIRST_PANEL_POSITION.y,
                                0.0f, 0.0f};

// Collects geometry before it becomes a Mesh. The arrays p, n and uv grow together, four entries a
// face, so one index fits all three; tri holds one index list for each sub-mesh. Faces share no
// vertices, which keeps the edges of a box hard.
struct MeshData {
    std::vector<glm::vec3> p, n;
    std::vector<glm::vec2> uv;
    std::vector<std::vector<uint32_t>> tri;

    explicit MeshData(int submeshes) : tri(size_t(submeshes)) {}

    // A quad facing n, wound clockwise as seen from the front, uv 0..1 across it.
    void Face(const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& up, glm::vec2 half,
              int sub) {
        // The normal and the up vector must be unit length and at right angles, or the quad
        // changes size. For the front face, normal -z and up +y give u along +x, so the texture
        // starts at the lower corner on the -x side.
        const glm::vec3 u = glm::cross(normal, up) * half.x, v = up * half.y;
        // Taken before the new corners go in, so it is the index of the first one: with 4 vertices
        // present, the triangles are 4, 5, 6 and 4, 6, 7.
        const uint32_t k = uint32_t(p.size());
        p.insert(p.end(), {centre - u - v, centre - u + v, centre + u + v, centre + u - v});
        n.insert(n.end(), 4, normal);
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        tri[size_t(sub)].insert(tri[size_t(sub)].end(), {k, k + 1, k + 2, k, k + 2, k + 3});
    }
    // A box; its front face (towards -z) can go to its own sub-mesh.
    void Box(const glm::vec3& c, const glm::vec3& size, int sub, int frontSub) {
        // Half sizes are matched to the directions in which each face lies: the sides are as wide
        // as the box is deep, and the top and bottom use the depth as their height because their
        // up vector is z. Passing the same number for both sub-meshes keeps the whole box on one
        // material.
        const glm::vec3 h = size * 0.5f;
        Face(c + glm::vec3(0, 0, -h.z), {0, 0, -1}, {0, 1, 0}, {h.x, h.y}, frontSub);
        Face(c + glm::vec3(0, 0, h.z), {0, 0, 1}, {0, 1, 0}, {h.x, h.y}, sub);
        Face(c + glm::vec3(h.x, 0, 0), {1, 0, 0}, {0, 1, 0}, {h.z, h.y}, sub);
        Face(c + glm::vec3(-h.x, 0, 0), {-1, 0, 0}, {0, 1, 0}, {h.z, h.y}, sub);
        Face(c + glm::vec3(0, h.y, 0), {0, 1, 0}, {0, 0, 1}, {h.x, h.z}, sub);
        Face(c + glm::vec3(0, -h.y, 0), {0, -1, 0}, {0, 0, 1}, {h.x, h.z}, sub);
    }
    std::shared_ptr<Mesh> Build(const char* name) const {
        auto m = std::make_shared<Mesh>(name);
        m->SetVertices(p);
        m->SetNormals(n);
        m->SetUVs(uv);
        m->SetColor(Color::White());
        // The count has to be set before the triangles, which are then stored list by list under
        // their sub-mesh number.
        m->SetSubMeshCount(int(tri.size()));
        for (size_t i = 0; i < tri.size(); ++i) m->SetTriangles(tri[i], int(i));
        return m;
    }
};

// Sub-mesh 0 is the sides and back, sub-mesh 1 the front, in the order in which
// EndingPanelTemplate lists its materials.
std::shared_ptr<Mesh> PanelMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        MeshData d(2);
        d.Box(glm::vec3(0.0f), {kPanelSize, kPanelSize, kPanelDepth}, 0, 1);
        return d.Build("EndingPanel");
    }();
    return mesh;
}

// A bright rim around the panel's face, a little in front of it.
std::shared_ptr<Mesh> RimMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        MeshData d(1);
        // The rim is 9.8 across against the panel's 9.5, so it stands out 0.15 on each side. Its
        // bars are centred at z -0.92 and 0.3 thick, from -1.07 to -0.77, which sinks them 0.03
        // behind the panel's face at -0.8 and leaves no gap.
        const float s = kPanelSize + 0.3f, t = 0.55f, z = -kPanelDepth * 0.5f - 0.12f;
        d.Box({0, (s - t) * 0.5f, z}, {s, t, 0.3f}, 0, 0);
        d.Box({0, -(s - t) * 0.5f, z}, {s, t, 0.3f}, 0, 0);
        // The upright bars are shortened by both cross bars, to 8.7, so that the corners meet
        // without overlapping.
        d.Box({(s - t) * 0.5f, 0, z}, {t, s - 2 * t, 0.3f}, 0, 0);
        d.Box({-(s - t) * 0.5f, 0, z}, {t, s - 2 * t, 0.3f}, 0, 0);
        return d.Build("EndingPanelRim");
    }();
    return mesh;
}

// Builds a new mesh at each call, so callers keep the result in a static. With ownFront the front
// face becomes sub-mesh 1 and the renderer needs a second material for it.
std::shared_ptr<Mesh> BoxMesh(const char* name, const glm::vec3& size, bool ownFront) {
    MeshData d(ownFront ? 2 : 1);
    d.Box(glm::vec3(0.0f), size, 0, ownFront ? 1 : 0);
    return d.Build(name);
}

std::shared_ptr<Material> Lit(const Color& c, const char* name) {
    auto m = Material::Create("Lit", name);
    m->SetColor(c);
    return m;
}

// Material for a front that carries its own picture or number: unlit, so the scene's light does
// not shade it, and white, so it adds no tint. Not to be confused with MeshData::Face, which adds
// a quad.
std::shared_ptr<Material> Face(const char* name) {
    auto m = Material::Create("Unlit", name);
    m->SetColor(Color::White());
    return m;
}

// The materials must come in sub-mesh order. Mesh and list are taken by value and moved in, so a
// shared mesh gains an owner and is not copied.
MeshRenderer* AddMesh(GameObject& o, std::shared_ptr<Mesh> mesh,
                      std::vector<std::shared_ptr<Material>> mats) {
    auto* r = o.AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->sharedMaterials = std::move(mats);
    return r;
}

// The position is in the parent's space, so a scale on the parent, such as the chest's 0.8, also
// shrinks the offset.
GameObject* Child(GameObject& parent, const char* name, const glm::vec3& local) {
    GameObject* go = parent.scene().CreateGameObject(name, &parent.transform());
    go->transform().SetLocalPosition(local);
    return go;
}

void BuildFlag(GameObject& panelRoot, EndingPanel& panel) {
    const float top = kPanelSize * 0.5f;
    GameObject* flag = Child(panelRoot, "Flag", {kPanelSize * 0.5f - 0.6f, top, 0.0f});
    GameObject* pole = Child(*flag, "Pole", {0.0f, 2.6f, 0.0f});
    static const std::shared_ptr<Mesh> poleMesh = BoxMesh("FlagPole", {0.22f, 5.2f, 0.22f}, false);
    AddMesh(*pole, poleMesh, {Lit(Color(0.92f, 0.94f, 0.98f, 1.0f), "FlagPole")});
    GameObject* banner = Child(*flag, "Banner", {-1.65f, 4.1f, 0.0f});
    static const std::shared_ptr<Mesh> bannerMesh = BoxMesh("FlagBanner", {3.1f, 2.1f, 0.14f}, true);
    auto* bannerRenderer =
        AddMesh(*banner, bannerMesh, {Lit(Color::White(), "FlagCloth"), Face("FlagNumber")});
    auto* f = flag->AddComponent<Flag>();
    f->Renderer = bannerRenderer;
    panel.Flag = f;
}

// A cut gem: a flat table on a crown of eight facets, the girdle, and a pointed pavilion below;
// each facet keeps its own normal so the light catches them one by one.
std::shared_ptr<Mesh> GemMesh() {
    constexpr int kSides = 8;
    constexpr float kGirdle = 0.36f, kTable = 0.2f, kCrownY = 0.16f, kPointY = -0.42f;
    std::vector<glm::vec3> p, n;
    std::vector<uint32_t> tri;
    // Wound so that cross(b - a, c - a) faces out of the gem, as the renderer's front faces do.
    auto facet = [&](const glm::vec3& a, glm::vec3 b, glm::vec3 c) {
        glm::vec3 normal = glm::normalize(glm::cross(b - a, c - a));
        // Compares the normal with the direction from a point inside the gem to the middle of the
        // facet. If they disagree, two corners are swapped and the normal turned, so callers may
        // give the corners in either order. This holds because the gem is convex; a dent could be
        // turned the wrong way.
        if (glm::dot(normal, (a + b + c) / 3.0f - glm::vec3(0.0f, -0.05f, 0.0f)) < 0.0f) {
            std::swap(b, c);
            normal = -normal;
        }
        const uint32_t k = uint32_t(p.size());
        p.insert(p.end(), {a, b, c});
        n.insert(n.end(), 3, normal);
        tri.insert(tri.end(), {k, k + 1, k + 2});
    };
    // Index kSides comes back round to index 0, so the last facet closes the gem without a special
    // case.
    auto ring = [](float radius, float y, int i) {
        const float a = 6.2831853f * float(i) / float(kSides);
        return glm::vec3(radius * std::cos(a), y, radius * std::sin(a));
    };
    const glm::vec3 top(0.0f, kCrownY, 0.0f), point(0.0f, kPointY, 0.0f);
    // Four triangles a side: one of the table, two that split the sloping crown face, and one down
    // to the point. That makes 32 triangles and, as no corners are shared, 96 vertices.
    for (int i = 0; i < kSides; ++i) {
        const glm::vec3 g0 = ring(kGirdle, 0.0f, i), g1 = ring(kGirdle, 0.0f, i + 1);
        const glm::vec3 t0 = ring(kTable, kCrownY, i), t1 = ring(kTable, kCrownY, i + 1);
        facet(top, t1, t0);
        facet(g0, t0, t1);
        facet(g0, t1, g1);
        facet(point, g0, g1);
    }
    auto m = std::make_shared<Mesh>("ChestGem");
    m->SetVertices(p);
    m->SetNormals(n);
    m->SetColor(Color::White());
    m->SetTriangles(tri);
    return m;
}

// Builds the stand, the chest with its hinged lid, the prizes, the sparkle and the spots for the
// player, then wires them into a ChestHolder. The holder's origin is on the panel's top edge, so
// the stand, 0.7 tall and centred at 0.35, rests on the panel.
void BuildChestHolder(GameObject& panelRoot, EndingPanel& panel) {
    const float top = kPanelSize * 0.5f;
    GameObject* holder = Child(panelRoot, "ChestHolder", {-1.2f, top, 0.0f});
    GameObject* stand = Child(*holder, "Stand", {0.0f, 0.35f, 0.0f});
    static const std::shared_ptr<Mesh> standMesh = BoxMesh("ChestStand", {3.6f, 0.7f, 2.6f}, false);
    auto* standRenderer = AddMesh(*stand, standMesh, {Lit(Color::White(), "ChestStand")});
    // The chest stands on the stand (top at 0.7), at 0.8 of its modelled size.
    constexpr float kChestScale = 0.8f;
    // Half the body's height, 0.55, is scaled as well, giving 0.44, so the centre sits at 1.14 and
    // the bottom exactly on the stand at 0.7. What hangs under the chest is measured in unscaled
    // chest units.
    GameObject* chest = Child(*holder, "Chest", {0.55f, 0.7f + 0.55f * kChestScale, 0.0f});
    chest->transform().SetLocalScale(glm::vec3(kChestScale));
    static const std::shared_ptr<Mesh> chestMesh = BoxMesh("ChestBody", {1.7f, 1.1f, 1.2f}, false);
    static const std::shared_ptr<Mesh> lidMesh = BoxMesh("ChestLid", {1.8f, 0.45f, 1.3f}, false);
    AddMesh(*chest, chestMesh, {Lit(Color(0.62f, 0.36f, 0.18f, 1.0f), "ChestBody")});
    // The lid turns open about its hinge along the back edge, away from the camera.
    GameObject* hinge = Child(*chest, "LidHinge", {0.0f, 0.55f, 0.65f});
    // Moves the lid forward by half its depth, back over the body, so that turning the hinge
    // swings it about its rear edge. Its underside is at 0.525, slightly below the body's top at
    // 0.55, which closes the seam.
    GameObject* lid = Child(*hinge, "Lid", {0.0f, 0.2f, -0.65f});
    AddMesh(*lid, lidMesh, {Lit(Color(0.70f, 0.42f, 0.22f, 1.0f), "ChestLid")});
    // Gold bands round the body and the lid (they open with it), and a lock plate on the front.
    static const std::shared_ptr<Mesh> bandMesh = BoxMesh("ChestBand", {0.22f, 1.14f, 1.26f}, false);
    // Both kinds of band are a little larger than the box they wrap, 0.49 against 0.45 in the
    // lid's height, so that their surfaces do not coincide and flicker.
    static const std::shared_ptr<Mesh> lidBandMesh = BoxMesh("ChestLidBand", {0.22f, 0.49f, 1.36f}, false);
    static const std::shared_ptr<Mesh> lockMesh = BoxMesh("ChestLock", {0.42f, 0.5f, 0.12f}, false);
    const auto gold = Lit(Color(1.0f, 0.80f, 0.25f, 1.0f), "ChestGold");
    for (float x : {-0.55f, 0.55f}) {
        AddMesh(*Child(*chest, "Band", {x, 0.0f, 0.0f}), bandMesh, {gold});
        AddMesh(*Child(*lid, "Band", {x, 0.0f, 0.0f}), lidBandMesh, {gold});
    }
    // The lock belongs to the chest, not to the lid, and so stays put when the lid turns. It has a
    // material of its own instead of the bands' gold, so the two can be changed apart.
    auto* lock = AddMesh(*Child(*chest, "Lock", {0.0f, 0.45f, -0.68f}), lockMesh,
                         {Lit(Color(1.0f, 0.80f, 0.25f, 1.0f), "ChestLock")});
    auto* h = holder->AddComponent<ChestHolder>();
    // Lid is the hinge and not the lid's mesh object: rotating the mesh object would turn it about
    // its middle.
    h->Lid = &hinge->transform();
    h->Locker = lock;
    // What rises out of the open chest: one of three cut gems, or the egg.
    GameObject* diamonds = Child(*chest, "DiamondRoot", {0.0f, 1.5f, 0.0f});
    static const std::shared_ptr<Mesh> gemMesh = GemMesh();
    const Color gemColors[] = {Color(0.95f, 0.22f, 0.35f, 1.0f), Color(0.25f, 0.90f, 0.45f, 1.0f),
                               Color(0.45f, 0.80f, 1.0f, 1.0f)};
    const char* gemNames[] = {"Ruby", "Emerald", "Diamond"};
    // The colour and name arrays run in step with this loop, and Gems keeps their order: 0 ruby, 1
    // emerald, 2 diamond. The gems share one mesh and one place and start inactive, so that a
    // single one can be shown.
    for (int i = 0; i < 3; ++i) {
        GameObject* gem = Child(*diamonds, gemNames[i], {0.0f, 0.0f, 0.0f});
        gem->transform().SetLocalEulerAngles({-15.0f, 0.0f, 0.0f});
        AddMesh(*gem, gemMesh, {Lit(gemColors[i], gemNames[i])});
        gem->SetActive(false);
        h->Gems.push_back(gem);
    }
    // The easter egg: a cream egg with a painted band round its middle.
    GameObject* egg = Child(*diamonds, "CdkEgg", {0.0f, 0.1f, 0.0f});
    egg->transform().SetLocalScale({0.55f, 0.72f, 0.55f});
    static const std::shared_ptr<Mesh> eggMesh = Mesh::Sphere(16, 12);
    AddMesh(*egg, eggMesh, {Lit(Color(1.0f, 0.84f, 0.56f, 1.0f), "CdkEgg")});
    GameObject* band = Child(*egg, "Band", {0.0f, 0.0f, 0.0f});
    // The same sphere again, 4 percent wider than the egg but much flatter. It comes out of the
    // egg's surface only near the middle, within about a tenth of the half height, and there it
    // looks like a painted stripe.
    band->transform().SetLocalScale({1.04f, 0.34f, 1.04f});
    AddMesh(*band, eggMesh, {Lit(Color(0.95f, 0.35f, 0.55f, 1.0f), "CdkEggBand")});
    egg->SetActive(false);
    h->Egg = egg;
    // The root is off as well as its children, so a prize shows only when both the root and that
    // gem or egg are switched on.
    diamonds->SetActive(false);
    h->DiamondRoot = diamonds;
    {
        GameObject* go = Child(*chest, "FXChest", {0.0f, 0.8f, 0.0f});
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.duration = 0.5f;
        // Loops but does not play by itself, so it sparkles from the moment it is played until it
        // is stopped.
        ps->main.loop = true;
        ps->main.playOnAwake = false;
        ps->main.startLifetime = MinMaxFloat(0.5f, 0.9f);
        ps->main.startSpeed = MinMaxFloat(2.0f, 5.0f);
        ps->main.startSize = MinMaxFloat(0.12f, 0.3f);
        ps->main.startColor = MinMaxGradient::FromGradient(
            Gradient(Color(1.0f, 0.85f, 0.3f, 1.0f), Color(1.0f, 1.0f, 1.0f, 0.9f)), true);
        ps->main.gravityModifier = 0.4f;
        ps->main.simulationSpace = SimulationSpace::Local;
        // Enough for the steady rate: 40 a second living at most 0.9 seconds means about 36 at
        // once.
        ps->main.maxParticles = 60;
        ps->emission.rateOverTime = 40.0f;
        ps->shape.shapeType = ParticleShape::Hemisphere;
        ps->shape.radius = 0.5f;
        ps->shape.rotation = glm::vec3(-90.0f, 0.0f, 0.0f);
        ps->sizeOverLifetime.enabled = true;
        ps->sizeOverLifetime.start = 1.0f;
        ps->sizeOverLifetime.end = 0.0f;
        h->FX = ps;
    }
    // The first spot is at the panel's top, left of the stand, which begins at -1.8; measured from
    // the panel's centre it is at -4.4, still inside the edge at -4.75. The other two are on the
    // stand at 0.7, left of the chest.
    h->PlayerTpSpot = &Child(*holder, "PlayerTpSpot", {-3.2f, 0.0f, 0.0f})->transform();
    h->PlayerHopSpot = &Child(*holder, "PlayerHopSpot", {-1.0f, 0.7f, 0.0f})->transform();
    h->ChestOpenerPos = &Child(*holder, "ChestOpenerPos", {-0.5f, 0.7f, 0.0f})->transform();
    h->Chest = chest;
    h->Renderers = {standRenderer};
    panel.ChestHolder = h;
    // Hidden as built; Ending::OpenChest refuses a chest whose holder is not active.
    holder->SetActive(false);
}

// The snowy ridge under the staircase: a band along its diagonal, bright at the top and fading
// into mist below, finely cut so that the landing wave can ripple it.
std::shared_ptr<Mesh> RidgeMesh() {
    static std::shared_ptr<Mesh> mesh = [] {
        constexpr int kAlong = 240, kDown = 24;
        constexpr float kLength = 90.0f * 15.0f;  // along the diagonal, from a few stages before 0
        constexpr float kDepth = 70.0f;           // straight down from the ridge line
        const glm::vec3 dir = glm::normalize(glm::vec3(1, 1, 0));
        // The band starts 40 units down the diagonal from the ramp origin, so that it is already
        // there before the first stages.
        const glm::vec3 start = -dir * 40.0f;
        std::vector<glm::vec3> p, n;
        std::vector<glm::vec2> uv;
        std::vector<uint32_t> tri;
        // Both loops include their end value, which gives 241 columns of 25 vertices; the index
        // sums below depend on that.
        for (int i = 0; i <= kAlong; ++i) {
            const glm::vec3 ridge = start + dir * (kLength * float(i) / kAlong);
            for (int j = 0; j <= kDown; ++j) {
                // Runs from 0 at the ridge line to 1 at the foot. The texture's v is one minus its
                // square root, so a quarter of the way down v has already dropped to 0.5.
                const float t = float(j) / kDown;
                // A gentle bulge so that the ridge reads as snow, not as a flat sheet.
                const float bulge = -std::sin(t * 3.14159f) * 3.0f;
                // The top edge is 5.2 below the diagonal and a panel reaches 4.75 below its
                // centre, so the snow starts 0.45 under a panel that sits on the line.
                p.emplace_back(ridge.x, ridge.y - 5.2f - kDepth * t, bulge);
                n.emplace_back(0.0f, 0.0f, -1.0f);
                // The snow cap is narrow; the slope below blues and fades into the mist.
                uv.emplace_back(float(i) / kAlong * 40.0f, 1.0f - std::sqrt(t));
            }
        }
        for (int i = 0; i < kAlong; ++i)
            for (int j = 0; j < kDown; ++j) {
                // a is a vertex in column i, b the one at the same depth in the next column. For i
                // 1 and j 0 they are 25 and 50, giving triangles 25, 50, 51 and 25, 51, 26,
                // clockwise from the front like the quads of MeshData.
                const uint32_t a = uint32_t(i * (kDown + 1) + j), b = a + uint32_t(kDown + 1);
                tri.insert(tri.end(), {a, b, b + 1, a, b + 1, a + 1});
            }
        auto m = std::make_shared<Mesh>("EndingRidge");
        m->SetVertices(p);
        m->SetUVs(uv);
        m->SetColor(Color::White());
        m->SetTriangles(tri);
        // Needs the vertices and triangles set above; the normals then follow the bulge, so that
        // light shades it.
        m->RecalculateNormals();
        return m;
    }();
    return mesh;
}

// One material for all ridges: a property changed on it shows wherever it is used. The lower
// colour has alpha 0 and the top one alpha 1.
std::shared_ptr<Material> RidgeMaterial() {
    static std::shared_ptr<Material> m = [] {
        auto mat = Material::Create(EnvironmentWaveShader(), "EndingRidge");
        mat->SetColor("_Color", Color(0.58f, 0.72f, 0.96f, 0.0f));
        mat->SetColor("_ColorTop", Color(0.96f, 0.98f, 1.0f, 1.0f));
        return mat;
    }();
    return m;
}

}  // namespace

// The function runs when a panel is built, and the template itself is made once, so its address
// can be kept. Glass and rim both sit at the panel's origin because the rim's forward offset is
// already in its mesh.
const Template& EndingPanelTemplate() {
    static const Template tpl("EndingPanel", [](GameObject& root) {
        auto* panel = root.AddComponent<EndingPanel>();
        GameObject* glass = Child(root, "Glass", glm::vec3(0.0f));
        panel->GlassRenderer =
            AddMesh(*glass, PanelMesh(), {Lit(Color::White(), "PanelSides"), Face("PanelFace")});
        GameObject* rim = Child(root, "Rim", glm::vec3(0.0f));
        panel->FrameRenderer = AddMesh(*rim, RimMesh(), {Lit(Color::White(), "PanelRim")});
        BuildFlag(root, *panel);
        BuildChestHolder(root, *panel);
    });
    return tpl;
}

const Template& EndingFXTemplate() {
    static const Template tpl("FX_Ending", [](GameObject& root) {
        // Makes one puff that goes off when played. The capture of root by reference is fine
        // because the lambda is used only during the build.
        auto burst = [&root](const char* name, int count, MinMaxFloat speed, MinMaxFloat size,
                             MinMaxFloat life, const Color& a, const Color& b, float gravity) {
            GameObject* go = root.scene().CreateGameObject(name, &root.transform());
            auto* ps = go->AddComponent<ParticleSystem>();
            ps->main.duration = 0.3f;
            ps->main.loop = false;
            ps->main.playOnAwake = false;
            ps->main.startLifetime = life;
            ps->main.startSpeed = speed;
            ps->main.startSize = size;
            ps->main.startRotation = MinMaxFloat(0.0f, 360.0f);
            ps->main.startColor = MinMaxGradient::FromGradient(Gradient(a, b), true);
            ps->main.gravityModifier = gravity;
            ps->main.simulationSpace = SimulationSpace::Local;
            ps->main.maxParticles = count;
            // With no steady rate all particles come from the one burst, and the cap above equals
            // its count, so the 90 of snow or 40 shards fit in full.
            ps->emission.rateOverTime = 0.0f;
            ps->emission.bursts = {ParticleSystem::Burst{0.0f, count, 1, 0.01f, 1.0f}};
            ps->shape.shapeType = ParticleShape::Hemisphere;
            ps->shape.radius = 2.0f;
            ps->shape.rotation = glm::vec3(-90.0f, 0.0f, 0.0f);
            ps->sizeOverLifetime.enabled = true;
            ps->sizeOverLifetime.start = 1.0f;
            ps->sizeOverLifetime.end = 0.0f;
            ps->drag = 1.2f;
        };
        burst("Snow", 90, MinMaxFloat(18.0f, 45.0f), MinMaxFloat(1.2f, 3.0f), MinMaxFloat(0.8f, 1.8f),
              Color(1.0f, 1.0f, 1.0f, 0.95f), Color(0.75f, 0.9f, 1.0f, 0.85f), 1.2f);
        burst("Shards", 40, MinMaxFloat(30.0f, 70.0f), MinMaxFloat(0.6f, 1.4f), MinMaxFloat(0.6f, 1.2f),
              Color(0.55f, 0.85f, 1.0f, 1.0f), Color(1.0f, 1.0f, 1.0f, 1.0f), 2.0f);
    });
    return tpl;
}

// Adds the ending to an object that may already hold a finish line. The manager's template,
// colours and values have to be in place before Ending::Start, which calls Init on it.
void AddEndingParts(GameObject& finish) {
    const EndingContent& content = LoadedEndingContent();
    auto* ending = finish.AddComponent<Ending>();
    // On a 45 degree line x minus y is constant, so the first panel's x less its y is where the
    // diagonal meets height 0: a panel at (10, 4) would give 6.
    GameObject* origin = Child(finish, "RampOrigin", kRampOrigin);
    ending->RampOrigin = &origin->transform();
    // The bulge comes 3 units forward, so a ridge set 4 back reaches z 1 and stays behind the back
    // of a panel at z 0, which is at 0.8.
    GameObject* ridge = Child(finish, "Ridge", kRampOrigin + glm::vec3(0.0f, 0.0f, 4.0f));
    AddMesh(*ridge, RidgeMesh(), {RidgeMaterial()});
    GameObject* panels = Child(finish, "EndingPanels", glm::vec3(0.0f));
    auto* manager = panels->AddComponent<EndingPanelsManager>();
    manager->PanelTemplate = &EndingPanelTemplate();
    manager->EndingColors = content.EndingColors;
    manager->EndingPanelStartValue = content.EndingPanelStartValue;
    manager->EndingPanelStepValue = content.EndingPanelStepValue;
    ending->PanelsManager = manager;
}

namespace {
// Owns the finish templates, keyed by the line template they wrap. The unique_ptr keeps a template
// at a fixed address while the map grows, so references handed out stay valid. The keys are not
// owned.
std::map<const Template*, std::unique_ptr<Template>>& Wrappers() {
    static std::map<const Template*, std::unique_ptr<Template>> map;
    return map;
}
}  // namespace

// Returns the same template for the same line, which lets others recognise it by address. The line
// is kept by pointer and built later, so it must outlive the wrapper. A null line is allowed and
// gives a finish with the ending parts only.
const Template& FinishTemplateOver(const Template* line) {
    auto& map = Wrappers();
    auto it = map.find(line);
    if (it != map.end()) return *it->second;
    auto tpl = std::make_unique<Template>("Finish", [line](GameObject& root) {
        if (line) line->Build(root);
        AddEndingParts(root);
    });
    // Taken before the move, which empties tpl but leaves the template itself where it is.
    const Template& ref = *tpl;
    map.emplace(line, std::move(tpl));
    return ref;
}

// Compares with the wrappers and not with their keys, so a plain line template gives false even
// after it has been wrapped.
bool IsEndingFinishTemplate(const Template* tpl) {
    if (!tpl) return false;
    for (const auto& [line, wrapper] : Wrappers())
        if (wrapper.get() == tpl) return true;
    return false;
}

}  // namespace vorlin
