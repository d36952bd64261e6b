#pragma once
// The chest room: nine closed chests, one key each. One of them hides the best reward of the
// visit, a skin, the others coin prizes. When the keys run out a rewarded video refills them to
// three and raises the chance of the skin; otherwise the player leaves for the start screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Color.h"
#include "engine/tween/Tween.h"
#include "game/core/Seam.h"

namespace vorlin {

class ChestCell;
class CustomButton;
class GameObject;
class Image;
class Text;
class Transform;
struct SkinObject;
class VorlinSave;

// What the room reaches outside itself, filled by InstallChestRoom (game/shop/ChestRoomWiring.cpp).
struct ChestRoomServices {
    Seam<VorlinSave*()> Save{"ChestRoomServices.Save", nullptr};
    Seam<void()> WriteSave{"ChestRoomServices.WriteSave"};
    // The best reward of a visit: a locked skin of rarity 1..2 in the chest-room order, or none.
    Seam<SkinObject*()> PickBestSkin{"ChestRoomServices.PickBestSkin", nullptr};
    // Gives the skin as a gift (the new-skin popup celebrates it).
    Seam<void(SkinObject& skin)> UnlockSkin{"ChestRoomServices.UnlockSkin"};
    Seam<void(int amount)> GainCurrency{"ChestRoomServices.GainCurrency"};
    Seam<bool()> VideoReady{"ChestRoomServices.VideoReady", false};
    // Plays the refill video; done(true) only when it was watched.
    Seam<void(std::function<void(bool watched)> done)> ShowVideo{
        "ChestRoomServices.ShowVideo", Seam<void(std::function<void(bool)>)>::NullBody{[](auto done) {
            if (done) done(false);
        }}};
    Seam<void()> RefreshKeyBar{"ChestRoomServices.RefreshKeyBar"};
    Seam<void(const SkinObject& skin)> ShowSkinInBooth{"ChestRoomServices.ShowSkinInBooth"};
    Seam<void()> CloseBooth{"ChestRoomServices.CloseBooth"};
    // Leaves for the start screen (and its chain of popups).
    Seam<void()> ShowStartScreen{"ChestRoomServices.ShowStartScreen"};
    // Coins fly from the cell to the coin counter.
    Seam<void(ChestCell& cell, int count)> FlyCoins{"ChestRoomServices.FlyCoins"};
    Seam<void(const std::string& name, float volume, float pitch)> PlaySound{"ChestRoomServices.PlaySound"};
    Seam<void(const std::string& kind)> Haptic{"ChestRoomServices.Haptic"};
    Seam<void(Transform* control, bool bump)> PressFeedback{"ChestRoomServices.PressFeedback"};
    Seam<std::string(const std::string& key)> Localize{
        "ChestRoomServices.Localize",
        Seam<std::string(const std::string&)>::NullBody{[](const std::string& k) { return k; }}};
};

// One chest of the grid and what it shows once opened.
class ChestCell : public Component {
public:
    void ResetCell(class ChestRoom& room);
    void OnClick();
    bool Opened() const { return opened_; }
    // The prize found here: coins, or -1 for the best reward; 0 while closed.
    int Prize() const { return prize_; }
    bool Animating() const { return animating_; }

    Text* GainText = nullptr;
    Image* GainImage = nullptr;
    GameObject* GainRoot = nullptr;
    GameObject* GainBestRoot = nullptr;
    GameObject* ChestRoot = nullptr;
    GameObject* ClosedChestPicto = nullptr;
    GameObject* OpenChestPicto = nullptr;
    GameObject* ButtonImage = nullptr;
    std::vector<GameObject*> PS;  // the sparks of the opening

private:
    friend class ChestRoom;
    void PlayParticles();
    class ChestRoom* _chestRoom = nullptr;
    bool opened_ = false;
    bool animating_ = false;
    int prize_ = 0;
};

class ChestRoom : public Component {
public:
    static inline ChestRoom* Instance = nullptr;
    static constexpr const char* kVideoPlacement = "upgrade_dj_kvrn";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;

    void Show();
    // Opens the given chest, or a random closed one when none is given.
    void OnGetRandomBoxClicked(ChestCell* specificCell);
    // The room's main buttons: leave once every chest is open, else open a random one.
    void OnGetRandomBoxClicked();
    void OnNoThanksClicked();
    void RefreshUnlockButton();

    // -1 for the best reward, or a coin prize taken out of _prizes.
    int ChoseGift();

    // The back key: leave when a leaving control shows, else open a random chest with a key.
    bool CanLeave() const;
    bool IsShown() const;
    const std::vector<ChestCell*>& Cells() const { return cells_; }
    std::string StateJson() const;

    // ---- tunables
    std::vector<int> Prizes;
    float ChanceToGetBestItemFirstTime = 0.1f;
    float ChanceToGetBestItemIncrement = 0.1f;
    float ChestStep = 205.0f;
    float RotSpeed = 5.0f;
    float ButtonSpamDelay = 0.2f;
    float RefusalDelay = 2.0f;

    // ---- scene
    Transform* ChestGrid = nullptr;
    std::function<ChestCell*(Transform& grid)> MakeCell;  // builds one cell under the grid
    std::vector<Image*> ButtonKeys;
    GameObject* ClassicButtonRoot = nullptr;
    GameObject* MoreKeysButtonRoot = nullptr;
    GameObject* GreatButtonRoot = nullptr;
    Transform* ButtonRoot = nullptr;
    Transform* Sun = nullptr;
    Text* NoThanksText = nullptr;
    Image* BestRewardBGPicto = nullptr;
    Image* BestRewardOutline = nullptr;
    Text* RarityBox = nullptr;
    Color ActiveKeyColor = Color::White();
    Color UnactiveKeyColor = Color(0.1f, 0.14f, 0.3f, 0.45f);

    ChestRoomServices Services;
    Rng rng{0xc4e57};

    // ---- state
    float _chanceToGetBestItem = 0.1f;
    std::vector<int> _prizes;
    std::vector<ChestCell*> ccs;
    SkinObject* _skinbestObject = nullptr;
    bool _bestItemPicked = false;
    bool _firstKeysUsed = false;
    double _lastClickTime = -1e9;
    Tween WiggleTween;
    int Refills = 0;

private:
    friend class ChestCell;
    void RevealBest(ChestCell& cell);
    void RevealCoins(ChestCell& cell, int amount);
    void ShowRefusal(bool shown);
    void StartWiggle(float duration);
    int Keys() const;

    std::vector<ChestCell*> cells_;
    Tween refusal_;
    bool shownOnce_ = false;
};

}  // namespace vorlin
