/*
 * Builds the rider in code: bones, box and ball parts, hats, axes, effects, laser and trails,
 * along with the animator controller and its clips. BuildRiderModel creates a node for each name
 * in kBones, while the clips and the arm mask refer to bones by index, so the array, the enum and
 * the node names must change together. It fills in the pointers of CharacterController and
 * CharacterAnimController as it goes, using nodes made earlier in the function. Meshes and the
 * animator controller are shared by all riders; materials are made for each model, so recolouring
 * one rider leaves the others alone.
 */
#include "game/character/RiderModel.h"

#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/character/Animator.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterController.h"
#include "game/character/CharacterSkinModifier.h"
#include "game/character/Ragdoll.h"
#include "game/items/IceCube.h"

namespace vorlin {

namespace {

// Bones, in the controller's order. The arms are the arm layer's mask.
const char* const kBones[] = {"Hips",     "Spine", "Head",  "ArmL", "ForearmL", "ArmR",
                              "ForearmR", "LegL",  "ShinL", "LegR", "ShinR",    "Board"};
// The values index kBones, so both lists keep one order. BoneCount stays last because it sizes the
// arm mask.
enum Bone { Hips, Spine, Head, ArmL, ForearmL, ArmR, ForearmR, LegL, ShinL, LegR, ShinR, Board, BoneCount };

using Keys = std::initializer_list<std::pair<float, glm::vec3>>;

// Copies the keys, since the array behind an initializer_list does not outlive the call that wrote
// it. Order is kept, and the clips below list their keys by rising time.
std::vector<AnimKey> MakeKeys(Keys keys) {
    std::vector<AnimKey> out;
    for (auto& [t, v] : keys) out.push_back({t, v});
    return out;
}

// Collects one clip through chained calls. Calling Rot or Pos again for the same bone replaces its
// earlier keys instead of adding to them.
struct ClipBuilder {
    AnimClip clip;
    ClipBuilder(std::string name, float length, bool loop) {
        clip.name = std::move(name);
        clip.length = length;
        clip.loop = loop;
    }
    ClipBuilder& Rot(Bone b, Keys keys) {
        Track(b).rotation = MakeKeys(keys);
        return *this;
    }
    ClipBuilder& Pos(Bone b, Keys keys) {
        Track(b).position = MakeKeys(keys);
        return *this;
    }
    // The time here is a fraction of the clip, unlike the keys, whose times run from 0 to the
    // clip's length: 0.98 in the 0.6 long Roll falls at 0.588.
    ClipBuilder& Event(float normalizedTime, std::string function) {
        clip.events.push_back({normalizedTime, std::move(function)});
        return *this;
    }
    // Finds the bone's track or appends an empty one, so Rot and Pos on one bone fill the same
    // track. A later append may move the tracks, so the reference is good for immediate use only.
    BoneTrack& Track(Bone b) {
        for (BoneTrack& t : clip.tracks)
            if (t.bone == b) return t;
        clip.tracks.push_back({});
        clip.tracks.back().bone = b;
        return clip.tracks.back();
    }
};

// Rotations are about z alone, which swings the limbs in the x-y plane the rider travels in. The
// looping clips that have keys end each track on the value it began with, so the pose does not
// jump when they wrap. States find clips by name, so their order here is free.
std::vector<AnimClip> MakeClips() {
    std::vector<AnimClip> clips;
    // Moves the clip out, so a builder is spent once it has been added.
    auto add = [&clips](ClipBuilder& b) { clips.push_back(std::move(b.clip)); };
    auto z = [](float deg) { return glm::vec3(0, 0, deg); };

    ClipBuilder idle("Idle", 2.0f, true);
    idle.Rot(Spine, {{0.0f, z(-2)}, {1.0f, z(2)}, {2.0f, z(-2)}})
        .Rot(ArmL, {{0.0f, z(4)}, {1.0f, z(8)}, {2.0f, z(4)}})
        .Rot(ArmR, {{0.0f, z(-4)}, {1.0f, z(-8)}, {2.0f, z(-4)}})
        .Pos(Hips, {{0.0f, {0, 0, 0}}, {1.0f, {0, -0.02f, 0}}, {2.0f, {0, 0, 0}}});
    add(idle);

    // Snowboard stance: knees bent, body turned to the slope, arms out for balance; the legs
    // push in turn.
    auto stride = [&](const char* name, float len, float legAmp, float armAmp, float lean, float bob) {
        ClipBuilder c(name, len, true);
        // The legs swap places at h and are back at len, with each arm swinging against the leg on
        // its own side. The hips reach bob twice per cycle, once per step: for Running, 0.5 long,
        // the legs swap at 0.25 and the peaks come at 0.125 and 0.375.
        const float h = len * 0.5f;
        c.Rot(Spine, {{0.0f, z(lean)}, {h, z(lean - 4)}, {len, z(lean)}})
            .Rot(LegL, {{0.0f, z(legAmp)}, {h, z(-legAmp)}, {len, z(legAmp)}})
            .Rot(LegR, {{0.0f, z(-legAmp)}, {h, z(legAmp)}, {len, z(-legAmp)}})
            .Rot(ShinL, {{0.0f, z(-10)}, {h, z(-35)}, {len, z(-10)}})
            .Rot(ShinR, {{0.0f, z(-35)}, {h, z(-10)}, {len, z(-35)}})
            .Rot(ArmL, {{0.0f, z(-armAmp)}, {h, z(armAmp)}, {len, z(-armAmp)}})
            .Rot(ArmR, {{0.0f, z(armAmp)}, {h, z(-armAmp)}, {len, z(armAmp)}})
            .Rot(ForearmL, {{0.0f, z(25)}, {len, z(25)}})
            .Rot(ForearmR, {{0.0f, z(25)}, {len, z(25)}})
            .Pos(Hips, {{0.0f, {0, 0, 0}},
                        {h * 0.5f, {0, bob, 0}},
                        {h, {0, 0, 0}},
                        {h * 1.5f, {0, bob, 0}},
                        {len, {0, 0, 0}}});
        add(c);
    };
    // The arguments are length, leg swing, arm swing, spine lean and hip bob. The faster the gait,
    // the shorter the cycle and the larger the other values.
    stride("Running", 0.5f, 28.0f, 35.0f, -12.0f, 0.06f);
    stride("Walking", 0.8f, 16.0f, 18.0f, -6.0f, 0.03f);
    stride("FinalRun", 0.45f, 38.0f, 50.0f, -22.0f, 0.08f);

    ClipBuilder falling("Falling", 0.6f, true);
    falling.Rot(ArmL, {{0.0f, z(150)}, {0.3f, z(120)}, {0.6f, z(150)}})
        .Rot(ArmR, {{0.0f, z(-150)}, {0.3f, z(-120)}, {0.6f, z(-150)}})
        .Rot(LegL, {{0.0f, z(20)}, {0.6f, z(20)}})
        .Rot(LegR, {{0.0f, z(-10)}, {0.6f, z(-10)}})
        .Rot(ShinL, {{0.0f, z(-30)}, {0.6f, z(-30)}})
        .Rot(Spine, {{0.0f, z(6)}, {0.3f, z(2)}, {0.6f, z(6)}});
    add(falling);

    ClipBuilder sliding("Sliding", 1.0f, true);
    // Bones with the same value at both ends are held still; only the spine and arms sway. The
    // hips drop by 0.18 to go with the bent knees.
    sliding.Rot(Spine, {{0.0f, z(-25)}, {0.5f, z(-28)}, {1.0f, z(-25)}})
        .Rot(LegL, {{0.0f, z(35)}, {1.0f, z(35)}})
        .Rot(LegR, {{0.0f, z(35)}, {1.0f, z(35)}})
        .Rot(ShinL, {{0.0f, z(-60)}, {1.0f, z(-60)}})
        .Rot(ShinR, {{0.0f, z(-60)}, {1.0f, z(-60)}})
        .Rot(ArmL, {{0.0f, z(70)}, {0.5f, z(80)}, {1.0f, z(70)}})
        .Rot(ArmR, {{0.0f, z(-70)}, {0.5f, z(-80)}, {1.0f, z(-70)}})
        .Pos(Hips, {{0.0f, {0, -0.18f, 0}}, {1.0f, {0, -0.18f, 0}}});
    add(sliding);

    // A forward roll on landing; its end puts the rider back to walking.
    ClipBuilder roll("Roll", 0.6f, false);
    // The hips make one full turn, so the clip ends upright although its last key is -360. The
    // legs stay tucked until 0.5 and unfold in the last 0.1. The event sits just before the end,
    // while the clip is still playing.
    roll.Rot(Hips, {{0.0f, z(0)}, {0.3f, z(-200)}, {0.6f, z(-360)}})
        .Pos(Hips, {{0.0f, {0, -0.3f, 0}}, {0.3f, {0, -0.35f, 0}}, {0.6f, {0, 0, 0}}})
        .Rot(LegL, {{0.0f, z(60)}, {0.5f, z(60)}, {0.6f, z(0)}})
        .Rot(LegR, {{0.0f, z(60)}, {0.5f, z(60)}, {0.6f, z(0)}})
        .Rot(ShinL, {{0.0f, z(-100)}, {0.5f, z(-100)}, {0.6f, z(-10)}})
        .Rot(ShinR, {{0.0f, z(-100)}, {0.5f, z(-100)}, {0.6f, z(-10)}})
        .Event(0.98f, "Run");
    add(roll);

    // Arm layer: both axes chop down in front of the rider.
    ClipBuilder dig("Dig", 0.5f, true);
    // The arms are lowest at 0.25, and the event at half of the 0.5 long clip falls on that same
    // moment. Changing the swing keys means moving the event with them.
    dig.Rot(ArmL, {{0.0f, z(-160)}, {0.25f, z(-40)}, {0.5f, z(-160)}})
        .Rot(ArmR, {{0.0f, z(-150)}, {0.25f, z(-30)}, {0.5f, z(-150)}})
        .Rot(ForearmL, {{0.0f, z(-20)}, {0.25f, z(0)}, {0.5f, z(-20)}})
        .Rot(ForearmR, {{0.0f, z(-20)}, {0.25f, z(0)}, {0.5f, z(-20)}})
        .Event(0.5f, "SpawnFX_Dig");
    add(dig);

    ClipBuilder finalJump("FinalJump", 0.8f, false);
    // Starts in a crouch with the knees at -80, is fully stretched by 0.2 with the arms thrown up,
    // and then eases into a half tuck. It does not loop.
    finalJump.Rot(Spine, {{0.0f, z(-30)}, {0.2f, z(10)}, {0.8f, z(0)}})
        .Rot(ArmL, {{0.0f, z(-40)}, {0.2f, z(160)}, {0.8f, z(140)}})
        .Rot(ArmR, {{0.0f, z(40)}, {0.2f, z(-160)}, {0.8f, z(-140)}})
        .Rot(LegL, {{0.0f, z(40)}, {0.2f, z(-5)}, {0.8f, z(25)}})
        .Rot(LegR, {{0.0f, z(40)}, {0.2f, z(-5)}, {0.8f, z(25)}})
        .Rot(ShinL, {{0.0f, z(-80)}, {0.2f, z(0)}, {0.8f, z(-50)}})
        .Rot(ShinR, {{0.0f, z(-80)}, {0.2f, z(0)}, {0.8f, z(-50)}});
    add(finalJump);

    ClipBuilder backflip("Backflip", 1.0f, false);
    // Turns the hips through a full circle in the opposite sense to the roll. The legs are tucked
    // from 0.3 to 0.8 and open again for the landing.
    backflip.Rot(Hips, {{0.0f, z(0)}, {0.5f, z(180)}, {1.0f, z(360)}})
        .Pos(Hips, {{0.0f, {0, 0, 0}}, {0.5f, {0, 0.1f, 0}}, {1.0f, {0, 0, 0}}})
        .Rot(LegL, {{0.0f, z(0)}, {0.3f, z(70)}, {0.8f, z(70)}, {1.0f, z(10)}})
        .Rot(LegR, {{0.0f, z(0)}, {0.3f, z(70)}, {0.8f, z(70)}, {1.0f, z(10)}})
        .Rot(ShinL, {{0.0f, z(0)}, {0.3f, z(-110)}, {0.8f, z(-110)}, {1.0f, z(-15)}})
        .Rot(ShinR, {{0.0f, z(0)}, {0.3f, z(-110)}, {0.8f, z(-110)}, {1.0f, z(-15)}})
        .Rot(ArmL, {{0.0f, z(0)}, {0.3f, z(-60)}, {1.0f, z(20)}})
        .Rot(ArmR, {{0.0f, z(0)}, {0.3f, z(60)}, {1.0f, z(-20)}});
    add(backflip);

    // The arm layer's rest: no keys, so the body layer keeps the arms.
    clips.push_back(AnimClip{"ArmsIdle", 1.0f, true, {}, {}});
    return clips;
}

// Clips and parameters go in before the states, because states hold indices that are looked up by
// name in those lists. A renamed clip has to be renamed in the state that plays it too.
std::shared_ptr<AnimatorController> BuildController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Rider";
    for (const char* b : kBones) c->bones.emplace_back(b);
    c->clips = MakeClips();
    c->parameters = {{"FinalRunSpeed", AnimParamType::Float, 1.0f},
                     {"BackflipMult", AnimParamType::Float, 1.0f},
                     {"Hat", AnimParamType::Int, 0.0f}};
    // Only FinalRun and Backflip pass a speed parameter; the other states keep the default of -1.
    // Both parameters start at 1, so those two run at their written speed until the value is
    // changed.
    auto state = [&c](const char* name, const char* clip, int speedParam = -1) {
        AnimStateDef s;
        s.name = name;
        s.clip = c->ClipIndex(clip);
        s.speedParameter = speedParam;
        return s;
    };
    const int finalRunSpeed = c->ParameterIndex("FinalRunSpeed");
    const int backflipMult = c->ParameterIndex("BackflipMult");

    AnimLayerDef base;
    base.name = "Base";
    base.states = {state("Idle", "Idle")};
    AnimLayerDef body;
    body.name = "Body";
    body.states = {state("Idle", "Idle"),
                   state("Running", "Running"),
                   state("Walking", "Walking"),
                   state("FinalRun", "FinalRun", finalRunSpeed),
                   state("Falling", "Falling"),
                   state("Sliding", "Sliding"),
                   state("Roll", "Roll"),
                   state("FinalJump", "FinalJump"),
                   state("Backflip", "Backflip", backflipMult)};
    AnimLayerDef arms;
    arms.name = "Arms";
    // One weight per bone: zero everywhere, then 1 for the four arm bones. Digging therefore takes
    // over the arms while the legs, hips and spine go on with the body layer. The hands and axes
    // hang below the forearms and follow them.
    arms.mask.assign(BoneCount, 0.0f);
    for (Bone b : {ArmL, ForearmL, ArmR, ForearmR}) arms.mask[b] = 1.0f;
    arms.states = {state("Idle", "ArmsIdle"), state("Dig", "Dig")};
    c->layers = {base, body, arms};
    return c;
}

// Made on first use and then kept, so all box parts share one mesh and differ by transform and
// material.
std::shared_ptr<Mesh> SharedCube() {
    static std::shared_ptr<Mesh> cube = Mesh::Cube();
    return cube;
}

// Despite the name it serves all ball parts, hats included.
std::shared_ptr<Mesh> SharedHead() {
    static std::shared_ptr<Mesh> head = Mesh::Sphere(10, 7);
    return head;
}

std::shared_ptr<Material> LitMaterial(const Color& c, const char* name) {
    auto m = Material::Create("Lit", name);
    m->SetColor(c);
    return m;
}

GameObject* Node(GameObject& parent, const char* name, const glm::vec3& localPos) {
    GameObject* go = parent.scene().CreateGameObject(name, &parent.transform());
    go->transform().SetLocalPosition(localPos);
    return go;
}

// A box part: centre and size in the parent's space.
GameObject* Part(GameObject& parent, const char* name, const glm::vec3& centre, const glm::vec3& size,
                 const std::shared_ptr<Material>& mat, const std::shared_ptr<Mesh>& mesh = SharedCube()) {
    GameObject* go = Node(parent, name, centre);
    // The scale sits on the part, which has no children. Joints are unscaled nodes beside the
    // parts, so changing a box's size does not stretch or move the limb below it.
    go->transform().SetLocalScale(size);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(mat);
    return go;
}

// Size, speed and lifetime are the upper ends of their ranges: size 0.2, speed 1.5 and lifetime
// 0.5 give 0.12 to 0.2, 0.75 to 1.5 and 0.3 to 0.5. Particles are simulated in world space, so
// they stay behind when the rider moves on. The system does not start by itself; callers that want
// a single puff pass a rate of 0 and add a burst.
ParticleSystem* Effect(GameObject& parent, const char* name, const Color& color, float rate, float size,
                       float speed, float lifetime) {
    GameObject* go = Node(parent, name, {0, 0, 0});
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startColor = MinMaxGradient(color);
    ps->main.startSize = MinMaxFloat(size * 0.6f, size);
    ps->main.startSpeed = MinMaxFloat(speed * 0.5f, speed);
    ps->main.startLifetime = MinMaxFloat(lifetime * 0.6f, lifetime);
    ps->main.simulationSpace = SimulationSpace::World;
    ps->main.maxParticles = 200;
    ps->emission.rateOverTime = rate;
    ps->shape.shapeType = ParticleShape::Sphere;
    ps->shape.radius = 0.15f;
    ps->sizeOverLifetime.enabled = true;
    return ps;
}

}  // namespace

std::shared_ptr<Material> RiderMaterial(const Color& c, const char* name) {
    return LitMaterial(c, name);
}

// Opens the file-local Part to the hat builder, with a flag in place of the mesh so that the
// shared meshes stay private here.
GameObject* RiderPart(GameObject& parent, const char* name, const glm::vec3& centre, const glm::vec3& size,
                      const std::shared_ptr<Material>& mat, bool sphere) {
    return Part(parent, name, centre, size, mat, sphere ? SharedHead() : SharedCube());
}

// Built once, on the first call, and handed out as const, so one rider cannot alter the clips or
// layers of another. State that differs between riders belongs in their own Animator.
std::shared_ptr<const AnimatorController> RiderAnimatorController() {
    static std::shared_ptr<const AnimatorController> controller = BuildController();
    return controller;
}

// What hangs under Body is posed by the animator and carried off by the ragdoll. The laser, its
// effects and TargetPos hang under root instead, so the body's movement does not drag them along.
// Expects a root without a model, since it adds components and nodes without looking for existing
// ones.
void BuildRiderModel(GameObject& root, CharacterController& rider, const RiderLook& look) {
    // New materials for each call, because SetSkin writes its colour straight into the jacket's
    // material.
    auto jacket = LitMaterial(look.jacket, "RiderJacket");
    auto pants = LitMaterial(look.pants, "RiderPants");
    auto skin = LitMaterial(look.skin, "RiderSkin");
    auto helmet = LitMaterial(look.helmet, "RiderHelmet");
    auto board = LitMaterial(look.board, "RiderBoard");
    auto bucket = LitMaterial(look.bucket, "RiderBucket");
    auto steel = LitMaterial(Color::FromBytes(190, 196, 204), "IceAxeSteel");
    auto handle = LitMaterial(Color::FromBytes(60, 40, 30), "IceAxeHandle");

    GameObject& body = *Node(root, "Body", {0, 0, 0});
    rider.VisualRoot = &body;

    // The board is a child of the body and not of the hips, so the bob of the stride and the turns
    // of Roll and Backflip leave it where it is.
    GameObject& boardBone = *Node(body, "Board", {0, 0.05f, 0});
    Part(boardBone, "Deck", {0, 0, 0}, {1.3f, 0.07f, 0.34f}, board);
    Part(boardBone, "Nose", {0.68f, 0.05f, 0}, {0.12f, 0.07f, 0.34f}, board)
        ->transform()
        .SetLocalEulerAngles({0, 0, 30});
    Part(boardBone, "Tail", {-0.68f, 0.05f, 0}, {0.12f, 0.07f, 0.34f}, board)
        ->transform()
        .SetLocalEulerAngles({0, 0, -30});

    // The hips carry the legs, the spine and the belt, so one rotation here turns the whole
    // figure. Left is on the -z side and right on +z, for legs, arms and axes alike.
    GameObject& hips = *Node(body, "Hips", {0, 0.72f, 0});
    Part(hips, "Pelvis", {0, 0, 0}, {0.32f, 0.18f, 0.3f}, pants);
    // Legs hang from the hips, the shins from the knees; the feet stand on the board.
    GameObject& legL = *Node(hips, "LegL", {0.02f, -0.05f, -0.09f});
    Part(legL, "ThighL", {0, -0.17f, 0}, {0.15f, 0.34f, 0.14f}, pants);
    // The knee sits at the lower end of the thigh, whose box reaches down to -0.17 - 0.17 = -0.34,
    // so the two boxes overlap slightly and no gap opens when it bends.
    GameObject& shinL = *Node(legL, "ShinL", {0, -0.33f, 0});
    Part(shinL, "CalfL", {0, -0.15f, 0}, {0.13f, 0.3f, 0.13f}, pants);
    Part(shinL, "BootL", {0.04f, -0.31f, 0}, {0.22f, 0.08f, 0.15f}, helmet);
    GameObject& legR = *Node(hips, "LegR", {-0.02f, -0.05f, 0.09f});
    Part(legR, "ThighR", {0, -0.17f, 0}, {0.15f, 0.34f, 0.14f}, pants);
    GameObject& shinR = *Node(legR, "ShinR", {0, -0.33f, 0});
    Part(shinR, "CalfR", {0, -0.15f, 0}, {0.13f, 0.3f, 0.13f}, pants);
    Part(shinR, "BootR", {0.04f, -0.31f, 0}, {0.22f, 0.08f, 0.15f}, helmet);

    GameObject& spine = *Node(hips, "Spine", {0, 0.08f, 0});
    // Kept in a variable because its renderer becomes the surface that skins recolour.
    GameObject* torso = Part(spine, "Torso", {0, 0.2f, 0}, {0.36f, 0.42f, 0.34f}, jacket);
    Part(spine, "Collar", {0, 0.43f, 0}, {0.2f, 0.06f, 0.2f}, jacket);
    GameObject& head = *Node(spine, "Head", {0, 0.5f, 0});
    Part(head, "Face", {0.01f, 0.12f, 0}, {0.26f, 0.26f, 0.26f}, skin, SharedHead());
    Part(head, "Helmet", {-0.01f, 0.19f, 0}, {0.3f, 0.18f, 0.3f}, helmet, SharedHead());
    Part(head, "Goggles", {0.11f, 0.14f, 0}, {0.07f, 0.07f, 0.24f}, pants);

    // The node is the shoulder joint and the box hangs below it, centred at half its length, so a
    // rotation swings the arm from the shoulder and not about its middle.
    GameObject& armL = *Node(spine, "ArmL", {0.0f, 0.38f, -0.21f});
    Part(armL, "UpperArmL", {0, -0.13f, 0}, {0.11f, 0.27f, 0.11f}, jacket);
    GameObject& foreL = *Node(armL, "ForearmL", {0, -0.26f, 0});
    Part(foreL, "LowerArmL", {0, -0.11f, 0}, {0.1f, 0.23f, 0.1f}, jacket);
    GameObject& handL = *Node(foreL, "HandL", {0, -0.25f, 0});
    GameObject* gloveL = Part(handL, "GloveL", {0, 0, 0}, {0.1f, 0.1f, 0.1f}, pants);
    GameObject& armR = *Node(spine, "ArmR", {0.0f, 0.38f, 0.21f});
    Part(armR, "UpperArmR", {0, -0.13f, 0}, {0.11f, 0.27f, 0.11f}, jacket);
    GameObject& foreR = *Node(armR, "ForearmR", {0, -0.26f, 0});
    Part(foreR, "LowerArmR", {0, -0.11f, 0}, {0.1f, 0.23f, 0.1f}, jacket);
    GameObject& handR = *Node(foreR, "HandR", {0, -0.25f, 0});
    GameObject* gloveR = Part(handR, "GloveR", {0, 0, 0}, {0.1f, 0.1f, 0.1f}, pants);
    rider.Hand = &handL.transform();

    // Skins recolour the jacket and show hats on the head.
    auto* modifier = root.AddComponent<CharacterSkinModifier>();
    modifier->SurfaceRenderer = torso->GetComponent<MeshRenderer>();
    modifier->Gloves = {gloveL, gloveR};
    modifier->Hats = BuildRiderHats(head);

    // The bucket hangs on the back; the ice stack inside it belongs to the bucket.
    GameObject& bucketRoot = *Node(spine, "IceBucketRoot", {-0.27f, 0.12f, 0});
    // The scale applies to the strap and the bucket built below, so sizes there are in larger
    // units: the strap's 0.5 height comes out as 0.325.
    bucketRoot.transform().SetLocalScale(glm::vec3(0.65f));
    Part(bucketRoot, "Strap", {0.2f, 0.1f, 0}, {0.06f, 0.5f, 0.5f}, bucket);
    GameObject& iceBucket = BuildIceBucket(bucketRoot)->gameObject();
    rider.IceBucket = &iceBucket;
    rider.IceBucketRoot = &bucketRoot.transform();

    // Ice axes: in the hands while digging, crossed on the back otherwise.
    auto* anim = body.AddComponent<Animator>();
    // Sits on the body and not on root, since EnableRagdoll moves its own object under the pivot.
    // The root with its controller stays where it was in the hierarchy.
    body.AddComponent<RagdollController>();
    auto* animController = body.AddComponent<CharacterAnimController>();
    // The origin is near the lower end of the shaft, which runs from -0.03 to 0.39, so an axe
    // placed at a holder is gripped there and turns about that point.
    auto axe = [&](const char* name, GameObject& parent) {
        GameObject* a = Node(parent, name, {0, 0, 0});
        Part(*a, "Shaft", {0, 0.18f, 0}, {0.035f, 0.42f, 0.035f}, handle);
        Part(*a, "Pick", {0.07f, 0.38f, 0}, {0.2f, 0.04f, 0.03f}, steel);
        return a;
    };
    GameObject& backL = *Node(spine, "IceAxeLeftRecoverPos", {-0.2f, 0.2f, -0.1f});
    backL.transform().SetLocalEulerAngles({0, 0, 35});
    GameObject& backR = *Node(spine, "IceAxeRightRecoverPos", {-0.2f, 0.2f, 0.1f});
    backR.transform().SetLocalEulerAngles({0, 0, -35});
    // The arm extends along -y while the axe points along +y, so half a turn makes the axe
    // continue outwards from the hand.
    GameObject& inHandL = *Node(handL, "IceAxeLeftPos", {0, 0, 0});
    inHandL.transform().SetLocalEulerAngles({0, 0, 180});
    GameObject& inHandR = *Node(handR, "IceAxeRightPos", {0, 0, 0});
    inHandR.transform().SetLocalEulerAngles({0, 0, 180});
    // Each axe starts under its holder on the back. The holders for back and hand are both passed
    // on, so the axe can be moved between them without any offsets of its own.
    animController->IceAxeLeft = &axe("IceAxeLeft", backL)->transform();
    animController->IceAxeRight = &axe("IceAxeRight", backR)->transform();
    animController->IceAxeLeftPos = &inHandL.transform();
    animController->IceAxeRightPos = &inHandR.transform();
    animController->IceAxeLeftRecoverPos = &backL.transform();
    animController->IceAxeRightRecoverPos = &backR.transform();
    animController->FXPos = &Node(body, "FXPos", {0.7f, 0.6f, 0})->transform();
    animController->TargetPos = &Node(root, "TargetPos", {2.0f, 1.0f, 0})->transform();
    animController->Anim = anim;
    animController->Rider = &rider;
    // All the bone nodes exist under the body by now; a new bone needs its node created above this
    // line.
    anim->SetController(RiderAnimatorController());
    rider.Anim = anim;
    rider.AnimController = animController;
    rider.Root = &hips.transform();

    // Effects and the drawing laser.
    const Color ice = Color::FromBytes(170, 235, 255);
    const Color fever = Color::FromBytes(255, 190, 60);
    rider.FXLaserBasic = Effect(root, "FXLaserBasic", ice, 30.0f, 0.18f, 0.6f, 0.4f);
    rider.FXLaserBoost = Effect(root, "FXLaserBoost", fever, 45.0f, 0.22f, 0.9f, 0.4f);
    // The slide effects hang from the board so that the spray leaves from there; the laser pair
    // above belongs to root.
    rider.FXSlideBasic = Effect(boardBone, "FXSlideBasic", Color::White(), 40.0f, 0.2f, 1.5f, 0.5f);
    rider.FXSlideBoost = Effect(boardBone, "FXSlideBoost", fever, 60.0f, 0.25f, 2.0f, 0.5f);
    rider.FX_Fever = Effect(body, "FX_Fever", fever, 25.0f, 0.3f, 1.0f, 0.6f);
    rider.FX_CatchKey = Effect(body, "FX_CatchKey", Color::FromBytes(255, 220, 80), 0.0f, 0.3f, 3.0f, 0.5f);
    // The steady rate is 0, so this burst supplies all the particles, and with looping off one
    // play gives one puff. The coin and landing effects work the same way.
    rider.FX_CatchKey->emission.bursts.push_back({0.0f, 20, 1, 0.01f, 1.0f});
    rider.FX_CatchKey->main.loop = false;
    rider.FX_CatchKey->main.duration = 0.5f;
    rider.FX_CatchCoin = Effect(body, "FX_CatchCoin", Color::FromBytes(255, 200, 40), 0.0f, 0.2f, 2.5f, 0.4f);
    rider.FX_CatchCoin->emission.bursts.push_back({0.0f, 10, 1, 0.01f, 1.0f});
    rider.FX_CatchCoin->main.loop = false;
    rider.FX_CatchCoin->main.duration = 0.4f;
    rider.FX_Landing = Effect(body, "FX_Landing", Color::White(), 0.0f, 0.4f, 3.0f, 0.6f);
    rider.FX_Landing->emission.bursts.push_back({0.0f, 30, 1, 0.01f, 1.0f});
    rider.FX_Landing->main.loop = false;
    rider.FX_Landing->main.duration = 0.6f;
    GameObject* fire = Node(body, "FX_Fire", {0, 0.6f, 0});
    ParticleSystem* flames = Effect(*fire, "Flames", fever, 40.0f, 0.35f, 1.2f, 0.5f);
    // Unlike the other effects, the flames may start on their own; the inactive FX_Fire object
    // above them holds them back until it is switched on.
    flames->main.playOnAwake = true;
    fire->SetActive(false);
    rider.FX_Fire = fire;
    // Set inactive as objects, so playing either system needs its object activated first.
    for (ParticleSystem* fx : {rider.FXLaserBasic, rider.FXLaserBoost}) fx->gameObject().SetActive(false);

    GameObject* line = Node(root, "Laser", {0, 0, 0});
    auto* lr = line->AddComponent<LineRenderer>();
    lr->startWidth = 0.35f;
    lr->endWidth = 0.15f;
    lr->startColor = ice.WithAlpha(0.9f);
    lr->endColor = ice.WithAlpha(0.5f);
    // Two points make one straight segment, which narrows from 0.35 to 0.15 and fades from 0.9 to
    // 0.5 alpha towards its end.
    lr->SetPositionCount(2);
    rider.BasicLineMat = Material::Create("Unlit", "LaserBasic");
    rider.BasicLineMat->SetColor(ice);
    rider.BoostLineMat = Material::Create("Unlit", "LaserBoost");
    rider.BoostLineMat->SetColor(fever);
    // The rider keeps both materials so the line can be switched between them; it begins with the
    // basic one.
    lr->SetSharedMaterial(rider.BasicLineMat);
    line->SetActive(false);
    rider.Line = lr;

    // The boost belt: a ring of ice cubes around the waist with two trails.
    GameObject* belt = Node(hips, "IceCubeBelt", {0, 0, 0});
    GameObject* cubes = Node(*belt, "Cubes", {0, 0, 0});
    auto iceMat = LitMaterial(ice, "BeltIce");
    for (int i = 0; i < 6; ++i) {
        // Six cubes, 60 degrees apart, close the ring: i = 1 gives x = 0.16 and z of about 0.277.
        const float a = glm::radians(60.0f * float(i));
        Part(*cubes, "BeltCube", {0.32f * std::cos(a), 0.0f, 0.32f * std::sin(a)}, glm::vec3(0.1f), iceMat);
    }
    for (int i = 0; i < 2; ++i) {
        // The two trails start from opposite sides of the ring, at x = 0.32 and -0.32.
        GameObject* t = Node(*belt, "BeltLine", {i == 0 ? 0.32f : -0.32f, 0, 0});
        auto* trail = t->AddComponent<TrailRenderer>();
        trail->time = 0.3f;
        trail->startWidth = 1.0f;
        trail->startColor = fever;
        // A point a frame for 0.3 s of game time, slowed while drawing: room for it now.
        trail->Reserve(64);
        rider.BeltLines.push_back(trail);
    }
    // Cubes and trail anchors are laid out for a scale of 1. At a tenth of that the ring's radius
    // is 0.032, which lies inside the pelvis, so the belt has to be scaled up as well as activated
    // to be seen.
    belt->transform().SetLocalScale(glm::vec3(0.1f));
    belt->SetActive(false);
    rider.IceCubeBelt = belt;

    GameObject* jump = Node(body, "JumpTrail", {0, 0.7f, 0});
    auto* jt = jump->AddComponent<TrailRenderer>();
    jt->time = 0.6f;
    jt->startColor = ice;
    // Two switches hold this trail back, the emitting flag and the inactive object, and both must
    // be on for it to draw.
    jt->emitting = false;
    // Twice the room of a belt trail, because its points live twice as long, 0.6 against 0.3.
    jt->Reserve(128);
    jump->SetActive(false);
    rider.JumpTrail = jump;
}

}  // namespace vorlin
