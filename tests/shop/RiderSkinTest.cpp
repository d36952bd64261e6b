// Skins on the rider: the text descriptions of looks and hats, and the body given up to physics
// at death.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/debug/CommandRegistry.h"
#include "engine/physics3d/Rigidbody3D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/character/CharacterAnimController.h"
#include "game/character/CharacterController.h"
#include "game/character/CharacterSkinModifier.h"
#include "game/character/RiderModel.h"
#include "game/shop/SkinCatalogue.h"
#include "tests/ui_game/ScreensFixture.h"

namespace vorlin::testing {
namespace {

using RiderSkinTest = ScreensFixture;

// Dresses, copies and kills the rider of a started game and reads the outcome back from its
// components. A skin description goes into CharacterSkinModifier as text and comes out as the
// colour of the surface material and the list of shown hats. The catalogue test takes the same two
// readings from a fresh model of each character skin. The last two tests work on
// CharacterAnimController, for the physics body at death and for the pointing strength. StartGame
// has to come first in each of them.
CharacterSkinModifier& ModifierOf(GameObject& rider) {
    return *rider.GetComponent<CharacterSkinModifier>();
}

TEST_F(RiderSkinTest, DescriptionsColourTheBodyAndShowHats) {
    StartGame();
    GameObject* rider = gc().playerReference.Get();
    ASSERT_NE(rider, nullptr);
    CharacterSkinModifier& m = ModifierOf(*rider);
    // Fetches the material on each call, so the colour is right even if SetSkin puts another
    // material on the renderer.
    auto jacket = [&m] { return m.SurfaceRenderer->sharedMaterial()->color(); };

    m.SetSkin("3CC88CFF;0");
    EXPECT_TRUE(m.ShownHats().empty()) << "a colour alone shows no hat";
    // The second byte of 3CC88CFF is C8, which is 200, so green is 200 / 255, about 0.784.
    EXPECT_NEAR(jacket().g, 200.0f / 255.0f, 1e-3f);

    m.SetSkin("FFFFFFFF;0;Crown:00FF00,0000FF;Horns");
    // The hats are not listed in the order of the description, which names Crown first.
    EXPECT_EQ(m.ShownHats(), (std::vector<std::string>{"Horns", "Crown"}));
    RiderHat* crown = nullptr;
    for (RiderHat* h : m.Hats)
        if (h->gameObject().name == "Crown") crown = h;
    ASSERT_NE(crown, nullptr);
    // Colours after the colon go to the hat's materials in turn, so 0000FF lands on the second
    // one. Six digits leave alpha at 1.
    EXPECT_EQ(crown->Materials[1]->color(), Color(0, 0, 1, 1));

    // A missing hat stops the description there, keeping the hats shown before it.
    logs.clear();
    m.SetSkin("FFFFFFFF;0;Chef;Sombrero;Halo");
    EXPECT_EQ(m.ShownHats(), std::vector<std::string>{"Chef"});
    EXPECT_TRUE(Logged("Malformed Skin :FFFFFFFF;0;Chef;Sombrero;Halo"));
    // The earlier message begins with the same words and would satisfy the next check if it stayed
    // in the log.
    logs.clear();
    m.SetSkin("FFFFFFFF;0;Halo:FFFFFF,FFFFFF");  // the halo has one material
    EXPECT_TRUE(Logged("Malformed Skin :"));

    m.skins = {"FF0000FF;0;Cap", "00FF00FF;0;Beanie"};
    m.SetSkin(9);
    EXPECT_EQ(m.ShownHats(), std::vector<std::string>{"Beanie"}) << "an index past the list takes the last";
    // An index below zero takes the first entry.
    m.SetSkin(-3);
    EXPECT_EQ(m.ShownHats(), std::vector<std::string>{"Cap"});
}

TEST_F(RiderSkinTest, EveryCatalogueSkinBuildsItsOwnLook) {
    StartGame();
    std::set<std::string> looks;
    for (const auto& skin : CurrentShopItems().CharacterSkins) {
        GameObject* model = Application::Instance().scene().Instantiate(*skin->Skin, glm::vec3(0, -500, 0));
        const std::vector<std::string> hats = ModifierOf(*model).ShownHats();
        // The key is the hats plus the jacket colour to two decimals, such as Cap/1.00,0.00,0.00.
        // Hat colours are not part of it, so skins that differ only there count as the same look.
        std::string key = fmt::format("{}", fmt::join(hats, "+"));
        const Color c = ModifierOf(*model).SurfaceRenderer->sharedMaterial()->color();
        key += fmt::format("/{:.2f},{:.2f},{:.2f}", c.r, c.g, c.b);
        EXPECT_TRUE(looks.insert(key).second) << skin->Name << " looks like another skin: " << key;
        Application::Instance().scene().Destroy(model);
    }
    Frame();
}

TEST_F(RiderSkinTest, DeathTurnsTheRiderIntoABodyThatFallsAndSettles) {
    StartGame();
    CommandRegistry::Instance().Execute("SetSaveLevel 3");
    CommandRegistry::Instance().Execute("PlayLevel");
    Seconds(1.0f);
    CommandRegistry::Instance().Execute("CloseTutoVideo");
    Seconds(1.0f);
    GameObject* rider = gc().playerReference.Get();
    ASSERT_NE(rider, nullptr);
    const float y0 = rider->transform().Position().y;
    CommandRegistry::Instance().Execute("KillRider");
    auto* anim = rider->GetComponentInChildren<CharacterAnimController>(true);
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->Rigids.size(), 1u);
    Rigidbody3D* body = anim->Rigids.front();
    EXPECT_FALSE(body->isKinematic());
    // The speed is read soon after the impulse, before the body has had time to come to rest.
    Seconds(0.15f);
    EXPECT_GT(body->velocity().x, 0.5f) << "the death impulse throws the body forwards";
    Seconds(2.5f);
    EXPECT_LT(glm::length(body->velocity()), 0.3f) << "the body comes to rest";
    const glm::vec3 p = body->transform().Position();
    EXPECT_NEAR(p.y, y0, 1.0f) << "on the floor it died on, not through it";
    // The y of the up vector is 1 when upright and 0 when lying flat, so below 0.7 means tilted by
    // more than about 45 degrees. The absolute value rules out standing on the head as well.
    EXPECT_LT(std::abs(body->transform().Up().y), 0.7f) << "lying down, not standing";
}

TEST_F(RiderSkinTest, PointingOnAndOffEndsAtTheLastRequestWithinItsTween) {
    StartGame();
    auto* anim = gc().playerReference.Get()->GetComponentInChildren<CharacterAnimController>(true);
    ASSERT_NE(anim, nullptr);
    for (const std::vector<bool>& requests :
         {std::vector<bool>{true, false}, std::vector<bool>{true, false, true},
          std::vector<bool>{true, true, false, false}}) {
        for (bool r : requests) {
            anim->TogglePointing(r);
            // A short gap, so that the next request can arrive while the tween of the one before
            // is still running.
            Frame(3);
        }
        Seconds(0.31f);
        // The strength has to reach the end value exactly, also after repeated or reversed
        // requests.
        EXPECT_FLOAT_EQ(anim->IkOverrideStrength, requests.back() ? 1.0f : 0.0f);
    }
}

}  // namespace
}  // namespace vorlin::testing
