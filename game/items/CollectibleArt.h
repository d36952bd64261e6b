#pragma once
// The look of pick-ups: a faceted ice cube, a spinning gold coin and the trail they leave while
// flying to the rider; and the template of the pooled pick-up that carries both looks.
#include <memory>

#include "engine/render/Color.h"

namespace vorlin {

class GameObject;
class Material;
class Mesh;
class Template;
class TrailRenderer;

// The values the pooled pick-up template starts with (the items data file sets them).
struct CollectibleSettings {
    float RotSpeed = 90.0f;
    float CoinMagnetRadius = 1.0f;
    float BaseMagnetRadius = 5.0f;
};
CollectibleSettings& PooledCollectibleSettings();

std::shared_ptr<Mesh> IceCubeMesh();
std::shared_ptr<Mesh> CoinMesh();
// One material for every cube (their colours come from property blocks), one for coins.
const std::shared_ptr<Material>& IceCubeMaterial();
const std::shared_ptr<Material>& CoinMaterial();

// The trail's head colour: gold behind coins, pale ice behind cubes.
Color PickupTrailColor(bool gold);
// A trail child ("Trail") of `parent`, hidden, with its point storage reserved.
TrailRenderer* AddPickupTrail(GameObject& parent, float width, float seconds, bool gold);

// The object every pooled pick-up is made from.
const Template& PooledCollectibleTemplate();

}  // namespace vorlin
