// The bucket's parts: a small pail on the rider's back, the translucent stack of ice that grows
// out of it, the flash at the top of the stack, the sparkle of added ice and the broken pieces.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/character/RiderHooks.h"
#include "game/items/IceCube.h"
#include "game/items/IcePhysics.h"

namespace vorlin {

namespace {

// Width and depth only; the height comes from the scale of IceRoot.
constexpr float kStackWidth = 0.32f;

// Position and scale are relative to the parent. The cube mesh is made once and shared by the
// cubes built here.
MeshRenderer* AddCube(GameObject& parent, const char* name, const glm::vec3& pos, const glm::vec3& scale,
                      std::shared_ptr<Material> material) {
    GameObject* o = parent.scene().CreateGameObject(name, &parent.transform());
    o->transform().SetLocalPosition(pos);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    static const std::shared_ptr<Mesh> cube = Mesh::Cube();
    r->mesh = cube;
    r->SetSharedMaterial(std::move(material));
    return r;
}

// Makes a new material on each call. IceCube recolours the stack through its shared material, and
// a separate one keeps that from tinting the broken pieces.
std::shared_ptr<Material> IceMaterial(const char* name) {
    auto m = Material::Create("Transparent", name);
    m->SetColor(Color(0.6f, 0.88f, 1.0f, 0.8f));
    return m;
}

const Template& IcePiece() {
    static const Template tpl("IcePiece", [](GameObject& root) {
        static const std::shared_ptr<Material> material = IceMaterial("IcePiece");
        // Three chips of different sizes, each its own body.
        const glm::vec3 offsets[] = {{0, 0, 0}, {0.07f, 0.05f, 0.03f}, {-0.06f, 0.03f, -0.04f}};
        const float sizes[] = {0.12f, 0.08f, 0.06f};
        // The chips share one material but not a body, so the push given in IceCube::Shatter can
        // send them apart.
        for (int i = 0; i < 3; ++i) {
            MeshRenderer* chip = AddCube(root, "Chip", offsets[i], glm::vec3(sizes[i]), material);
            IcePhysics::AddPieceBody(chip->gameObject(), 0.05f);
        }
    });
    return tpl;
}

const Template& AddIceSparkle() {
    static const Template tpl("AddIceFX", [](GameObject& root) {
        auto* ps = root.AddComponent<ParticleSystem>();
        ps->main.duration = 0.2f;
        ps->main.loop = false;
        ps->main.startLifetime = MinMaxFloat(0.3f, 0.6f);
        ps->main.startSpeed = MinMaxFloat(0.5f, 1.5f);
        ps->main.startSize = MinMaxFloat(0.04f, 0.1f);
        ps->main.startColor = MinMaxGradient(Color(0.85f, 0.97f, 1.0f, 1.0f));
        // Particles already emitted stay where they are in the world while the rider moves on.
        ps->main.simulationSpace = SimulationSpace::World;
        // With no steady rate, the sparkle consists of the single burst below.
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {ParticleSystem::Burst{0.0f, 12, 1, 0.01f, 1.0f}};
        ps->shape.shapeType = ParticleShape::Sphere;
        ps->shape.radius = 0.08f;
        ps->sizeOverLifetime.enabled = true;
    });
    return tpl;
}

}  // namespace

// Builds the objects first and then hands them to the IceCube component, which drives them from
// there on. The returned pointer belongs to the new bucket object.
IceCube* BuildIceBucket(GameObject& parent) {
    Scene& scene = parent.scene();
    GameObject* root = scene.CreateGameObject("IceBucket", &parent.transform());
    root->transform().SetLocalPosition(glm::vec3(0.0f));

    auto pail = Material::Create("Lit", "IceBucketPail");
    pail->SetColor(Color(0.36f, 0.52f, 0.72f, 1.0f));
    AddCube(*root, "Pail", glm::vec3(0.0f, 0.05f, 0.0f), glm::vec3(0.4f, 0.1f, 0.4f), pail);

    // Sits on the pail's upper face: centre 0.05 plus half of 0.1. The stack's centre is at 0.5
    // with height 1, so its foot is at this origin and scaling IceRoot in y grows the ice upwards
    // only.
    GameObject* iceRoot = scene.CreateGameObject("IceRoot", &root->transform());
    iceRoot->transform().SetLocalPosition(glm::vec3(0.0f, 0.1f, 0.0f));
    MeshRenderer* stack = AddCube(*iceRoot, "IceStack", glm::vec3(0.0f, 0.5f, 0.0f),
                                  glm::vec3(kStackWidth, 1.0f, kStackWidth), IceMaterial("IceStack"));
    // At the stack's upper end in IceRoot's space, so it rises and sinks with the scale and marks
    // the top at any height.
    GameObject* top = scene.CreateGameObject("MaxIceCubePos", &iceRoot->transform());
    top->transform().SetLocalPosition(glm::vec3(0.0f, 1.0f, 0.0f));

    // Placed beside IceRoot and not below it, so the flash is neither stretched nor hidden with
    // the stack. IceCube::LateUpdate carries it to the top.
    GameObject* fxRoot = scene.CreateGameObject("IceComsuptionFXRoot", &root->transform());
    auto flash = Material::Create("Unlit/Transparent", "IceFlash");
    MeshRenderer* flashRenderer =
        AddCube(*fxRoot, "IceComsuptionFX", glm::vec3(0.0f), glm::vec3(0.5f, 0.1f, 0.5f), flash);

    auto* bucket = root->AddComponent<IceCube>();
    bucket->Ice = &stack->transform();
    bucket->IceRenderer = stack;
    bucket->IceRoot = &iceRoot->transform();
    bucket->MaxIceCubePos = &top->transform();
    bucket->IceComsuptionFXRoot = &fxRoot->transform();
    bucket->IceComsuptionFX = &flashRenderer->transform();
    // Both templates are function statics, so these pointers outlive the bucket.
    bucket->IcePieceTemplate = &IcePiece();
    bucket->AddIceFX = &AddIceSparkle();
    // Hidden until IceCube::UpdateStackSize has some height to show.
    iceRoot->SetActive(false);
    return bucket;
}

// The hooks look the bucket up on each call and keep no pointer to it, so a rider without one is
// simply passed over.
void WireIceBucket(RiderHooks& rider) {
    auto bucketOf = [](GameObject& o) { return o.GetComponentInChildren<IceCube>(true); };
    rider.InitIceBucket = [bucketOf](GameObject& o, float capacity) {
        if (IceCube* b = bucketOf(o)) b->Init(capacity, 0.0f);
    };
    rider.ResetIceBucketPos = [bucketOf](GameObject& o) {
        if (IceCube* b = bucketOf(o)) b->ResetPos();
    };
    rider.IncreaseIce = [bucketOf](GameObject& o, int amount) {
        // The cast selects the overload that takes an amount; a plain int would be ambiguous
        // between bool and float.
        if (IceCube* b = bucketOf(o)) b->IncreaseCapacity(float(amount));
    };
    rider.ShatterAllIce = [bucketOf](GameObject& o) {
        if (IceCube* b = bucketOf(o)) b->ShatterAll(true);
    };
    // Without a bucket the answer is 0, the same as for an empty one.
    rider.IceCapacity = [bucketOf](GameObject& o) {
        IceCube* b = bucketOf(o);
        return b ? b->PlateformCapacity() : 0;
    };
}

}  // namespace vorlin
