/*
 * Fills a scene with a fixed arrangement of sky, sun, camera, hills and a tower of blocks, plus
 * optional line, trail, particles and sprite, and returns the camera's object. The camera is
 * placed before the hills because they are positioned relative to it. Sky, fog and ambient light
 * go into the global RenderSettings, so building a scene replaces whatever was set there before.
 * Nothing is random in the layout, so equal options give the same placement.
 */
#include "bench/render/DemoScene.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace vorlin::bench {

namespace {

std::shared_ptr<Mesh> Backdrop() {
    // A ridge of hills: v runs from 0 at the foot to 1 at the crest.
    auto m = std::make_shared<Mesh>("hills");
    std::vector<glm::vec3> p;
    std::vector<glm::vec2> uv;
    std::vector<uint32_t> idx;
    const int n = 64;
    for (int i = 0; i <= n; ++i) {
        const float x = -1.0f + 2.0f * float(i) / n;
        // The two waves add at most 0.37 either way, so the crest stays between 0.18 and 0.92,
        // well above the foot at -1, and no quad can fold over.
        const float crest = 0.55f + 0.25f * std::sin(x * 7.0f) + 0.12f * std::sin(x * 17.0f + 1.0f);
        p.push_back({x, -1.0f, 0});
        p.push_back({x, crest, 0});
        uv.push_back({float(i) / n, 0.0f});
        uv.push_back({float(i) / n, 1.0f});
        if (i < n) {
            // Each column adds a foot vertex and then a crest vertex, so column i starts at 2i.
            // For i = 3 the quad uses 6 and 7 here and 8 and 9 from the next column, as triangles
            // 6, 7, 9 and 6, 9, 8. The last column has no neighbour, hence the guard.
            const uint32_t b = uint32_t(2 * i);
            for (uint32_t k : {b, b + 1, b + 3, b, b + 3, b + 2}) idx.push_back(k);
        }
    }
    m->SetVertices(p);
    m->SetUVs(uv);
    m->SetTriangles(idx);
    m->RecalculateNormals();
    return m;
}

}  // namespace

GameObject* BuildDemoScene(Scene& scene, const DemoOptions& options) {
    auto sky = Material::Create("Sky");
    sky->SetColor("_Color1", Color::FromBytes(64, 140, 235));
    sky->SetColor("_Color2", Color::FromBytes(120, 186, 248));
    sky->SetColor("_Color3", Color::FromBytes(198, 228, 252));
    sky->SetColor("_Color4", Color::FromBytes(255, 226, 232));
    sky->SetColor("_Color5", Color::FromBytes(255, 196, 204));
    RenderSettings::skybox = sky;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color::FromBytes(214, 232, 252);
    RenderSettings::fogStartDistance = 40.0f;
    RenderSettings::fogEndDistance = 260.0f;
    RenderSettings::ambientLight = Color(0.52f, 0.55f, 0.66f);

    GameObject* sun = scene.CreateGameObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    Light* light = sun->AddComponent<Light>();
    light->color = Color::FromBytes(255, 246, 230);
    light->intensity = 0.85f;

    const int perFloor = 50;
    // Rounds up so that a partly filled floor counts: 120 blocks give 169 / 50 = 3 floors.
    const int floors = (options.blocks + perFloor - 1) / perFloor;
    GameObject* camObj = scene.CreateGameObject("Main Camera");
    camObj->tag = "MainCamera";
    Camera* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 28.0f;
    cam->farClipPlane = 2000.0f;
    if (options.wholeTower) {
        const float halfHeight = float(floors) * 3.0f + 4.0f;
        const float halfWidth = float(perFloor) + 2.0f;
        const float tanHalf = std::tan(glm::radians(cam->fieldOfView * 0.5f));
        // Takes the distance at which both half extents fit the vertical field of view, the width
        // being divided by the 540 x 960 portrait aspect first. With 10 floors the half height is
        // 34 and the width needs 52 / 0.5625, about 92.4, so width decides and the distance is
        // about 371. Height takes over from 30 floors. A viewport narrower than that aspect would
        // cut off the sides.
        const float distance = std::max(halfHeight, halfWidth / (540.0f / 960.0f)) / tanHalf;
        camObj->transform().SetPosition({float(perFloor) - 1.0f, halfHeight - 10.0f, -distance});
        // Fog starts 40 units behind the tower's plane at z 0, so it has to move with the camera.
        // At a distance of 371 it runs from 411 to 971, which leaves the nearest hills, 531 away,
        // about a fifth fogged and the farthest, 791 away, about two thirds.
        RenderSettings::fogStartDistance = distance + 40.0f;
        RenderSettings::fogEndDistance = distance + 600.0f;
    } else {
        camObj->transform().SetPosition({18, 9, -42});
        camObj->transform().SetEulerAngles({4, 0, 0});
        RenderSettings::fogStartDistance = 60.0f;
        RenderSettings::fogEndDistance = 700.0f;
    }
    const glm::vec3 camPos = camObj->transform().Position();

    // Backdrop: three ranges of hills behind the tower, farther ones paler.
    const Color lights[3] = {Color::FromBytes(186, 226, 255), Color::FromBytes(150, 206, 250),
                             Color::FromBytes(118, 186, 242)};
    const Color darks[3] = {Color::FromBytes(140, 186, 240), Color::FromBytes(104, 160, 226),
                            Color::FromBytes(80, 136, 210)};
    auto hills = Backdrop();
    for (int i = 0; i < 3; ++i) {
        auto bg = Material::Create("BackgroundGradient");
        bg->SetColor("_ColorLight", lights[i]);
        bg->SetColor("_ColorDark", darks[i]);
        bg->SetColor("_LayeredFogCol", Color(0.93f, 0.96f, 1.0f, 0.8f));
        GameObject* go = scene.CreateGameObject("Hills");
        // The ranges stand at z 420, 290 and 160, farthest first, matching the order of the colour
        // arrays. Drop, height and width all grow with z, so the distant ranges are not dwarfed by
        // the near one.
        const float z = 420.0f - 130.0f * float(i);
        go->transform().SetPosition({camPos.x + 30.0f * float(i), camPos.y - 10.0f - 0.09f * z, z});
        go->transform().SetLocalScale({900.0f - 200.0f * float(i), 0.08f * z + 20.0f, 1});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = hills;
        r->SetSharedMaterial(bg);
    }

    // The tower: floors of blocks, white on top and blue on the sides (two sub-meshes).
    auto cube = Mesh::Cube();
    {
        std::vector<uint32_t> sides, top;
        const auto& all = cube->triangles(0);
        for (size_t i = 0; i < all.size(); i += 6)  // six indices per face; face 4 is the top
            (i / 6 == 4 ? top : sides)
                .insert((i / 6 == 4 ? top : sides).end(), all.begin() + long(i), all.begin() + long(i + 6));
        // Sub-mesh 0 is overwritten here, so its old indices must already have been sorted into
        // the two lists. Sides in 0 and top in 1 is the order the blocks' material list relies on.
        cube->SetTriangles(sides, 0);
        cube->SetTriangles(top, 1);
    }
    auto side = Material::Create("Lit", "CubeSide");
    side->SetColor(Color::FromBytes(110, 196, 255));
    auto top = Material::Create("Lit", "CubeTop");
    top->SetColor(Color::FromBytes(250, 252, 255));
    for (int i = 0; i < options.blocks; ++i) {
        const int floor = i / perFloor, column = i % perFloor;
        // Picks every thirteenth column for a half-height block and shifts the pattern from floor
        // to floor: columns 10, 23, 36 and 49 on floor 0, then 4, 17, 30 and 43 on floor 1.
        const bool low = (column * 7 + floor * 3) % 13 == 5;
        GameObject* go = scene.CreateGameObject("Block");
        go->transform().SetPosition({float(column) * 2.0f, float(floor) * 6.0f - 10.0f, 0.0f});
        go->transform().SetLocalScale({1.96f, low ? 0.6f : 1.2f, 4.0f});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = cube;
        r->sharedMaterials = {side, top};
    }

    // The effects sit at z -2.5 or -3, on the camera's side of the blocks, which are centred on z
    // 0.
    if (options.effects) {
        GameObject* lineObj = scene.CreateGameObject("Guide");
        auto* line = lineObj->AddComponent<LineRenderer>();
        const glm::vec3 pts[4] = {{6, -6, -2.5f}, {12, -3, -2.5f}, {20, -2.5f, -2.5f}, {26, -5, -2.5f}};
        line->SetPositions(pts);
        line->startWidth = line->endWidth = 0.35f;
        line->startColor = Color(1, 1, 1, 0.9f);
        line->endColor = Color(1, 0.8f, 0.3f, 0.9f);

        GameObject* trailObj = scene.CreateGameObject("Trail");
        trailObj->transform().SetPosition({10, 6, -3});
        auto* trail = trailObj->AddComponent<TrailRenderer>();
        trail->time = 1.0f;
        trail->startWidth = 0.8f;
        trail->startColor = Color(0.6f, 0.9f, 1.0f, 1.0f);
        trail->endColor = Color(0.6f, 0.9f, 1.0f, 0.0f);

        GameObject* fx = scene.CreateGameObject("Sparkles");
        fx->transform().SetPosition({24, 4, -3});
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->main.startLifetime = MinMaxFloat(0.6f, 1.2f);
        ps->main.startSpeed = MinMaxFloat(2.0f, 5.0f);
        ps->main.startSize = MinMaxFloat(0.3f, 0.7f);
        ps->main.gravityModifier = 0.4f;
        Gradient g;
        g.SetKeys({{Color::FromBytes(255, 120, 200), 0.0f}, {Color::FromBytes(120, 220, 255), 1.0f}}, {});
        ps->main.startColor = MinMaxGradient::FromGradient(g);
        // With lifetimes of 0.6 to 1.2 seconds, a rate of 60 per second settles at roughly 54 live
        // particles; the burst of 40 comes on top at the start.
        ps->emission.rateOverTime = 60.0f;
        ps->emission.bursts.push_back({0.0f, 40});
        ps->shape.radius = 0.5f;

        auto dot = Texture::Solid(Color::FromBytes(255, 210, 60), 16, 16);
        GameObject* coin = scene.CreateGameObject("Coin");
        coin->transform().SetPosition({16, 5, -2.5f});
        auto* sprite = coin->AddComponent<SpriteRenderer>();
        sprite->sprite = Sprite::Create(dot, {}, {0.5f, 0.5f}, 16.0f);
    }
    return camObj;
}

}  // namespace vorlin::bench
