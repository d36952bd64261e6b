#pragma once
// Recolours a rider model and shows its hats from a text description:
// "RRGGBBAA;<unused>;Hat[:RRGGBB,RRGGBB...];Hat..." — field 0 is the body colour, every field
// from the third on names a hat under the head, optionally with the colours of its materials.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace vorlin {

class GameObject;
class Material;
class MeshRenderer;

// A hat of the model: its materials in order (parts of one colour share one).
class RiderHat : public Component {
public:
    std::vector<std::shared_ptr<Material>> Materials;
};

class CharacterSkinModifier : public Component {
public:
    void Start() override;

    // Applies a description; a failure logs "Malformed Skin :" and the text and keeps what was
    // applied before it.
    void SetSkin(const std::string& skin);
    // Applies skins[skinIndex], the index clamped to the list.
    void SetSkin(int skinIndex);
    void SetActiveGloves(bool statut);
    void TestSkin();
    // The hats shown now, by name (tests and the state dump).
    std::vector<std::string> ShownHats() const;

    MeshRenderer* SurfaceRenderer = nullptr;
    std::vector<GameObject*> Gloves;
    std::vector<RiderHat*> Hats;
    bool ActiveGloves = true;
    int index = 0;
    std::vector<std::string> skins;
};

// Builds every hat the descriptions may name, hidden, under the head of a rider model.
std::vector<RiderHat*> BuildRiderHats(GameObject& head);
// The names of the hats BuildRiderHats makes.
const std::vector<std::string>& RiderHatNames();

}  // namespace vorlin
