/*
 * Runs a visit to a grid of chests: Show() resets the grid, the coin prizes and the odds, then
 * each opened chest costs a key and reveals a gift. Chest taps and the main button meet in
 * OnGetRandomBoxClicked(ChestCell*), which asks ChoseGift() and passes the result to RevealBest()
 * or RevealCoins(). ccs holds the chests still closed; RefreshUnlockButton() derives the visible
 * controls from it and the saved key count, so it must run after either changes. Rewards normally
 * arrive from tween callbacks, after the key is spent and saved.
 */
#include "game/shop/ChestRoom.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Save.h"
#include "game/shop/SkinCatalogue.h"

namespace vorlin {

namespace {
// Skips a scene reference that was not set, so callers can pass optional objects without testing
// them.
void SetActive(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// ---------------------------------------------------------------- cell

void ChestCell::ResetCell(ChestRoom& room) {
    // Cells are reused from visit to visit, so this must undo whatever a reveal changed. OnClick()
    // does nothing until the room has been set here.
    _chestRoom = &room;
    opened_ = animating_ = false;
    prize_ = 0;
    for (GameObject* o : {ButtonImage, ChestRoot, ClosedChestPicto}) SetActive(o, true);
    for (GameObject* o : {OpenChestPicto, GainBestRoot, GainRoot}) SetActive(o, false);
    for (GameObject* o : {ChestRoot, OpenChestPicto}) {
        if (!o) continue;
        // A reveal from the last visit may still be shrinking this object; its tween has to stop
        // before the scale is restored, or it would go on changing it.
        Tweens::Kill(&o->transform());
        o->transform().SetLocalScale(glm::vec3(1.0f));
    }
    for (GameObject* p : PS) SetActive(p, false);
}

void ChestCell::OnClick() {
    ChestRoom* room = _chestRoom;
    if (!room) return;
    const VorlinSave* s = room->Services.Save();
    // Tapping a chest without a key does nothing; only the main button goes on to offer the video.
    if (!s || s->KeyAmount < 1) return;
    room->OnGetRandomBoxClicked(this);
}

void ChestCell::PlayParticles() {
    // Sparks burst from the chest's middle and fade.
    const int n = int(PS.size());
    for (int i = 0; i < n; ++i) {
        GameObject* p = PS[size_t(i)];
        if (!p) continue;
        // Ends an earlier burst first, so its movement and fade do not compete with the new one.
        Tweens::Kill(&p->transform());
        p->SetActive(true);
        p->transform().SetLocalPosition(glm::vec3(0.0f));
        p->transform().SetLocalScale(glm::vec3(1.0f));
        // Spreads the sparks evenly over a full circle, offset by half a step: with 4 sparks the
        // angles are 45, 135, 225 and 315 degrees. A null entry still takes up its angle.
        const float a = 6.2831853f * (float(i) + 0.5f) / float(n);
        const glm::vec3 to(std::cos(a) * 130.0f, std::sin(a) * 130.0f, 0.0f);
        Tweens::LocalMove(p->transform(), to, 0.45f).SetUpdate(true).SetLink(*p);
        Tweens::Scale(p->transform(), 0.1f, 0.45f)
            .SetUpdate(true)
            .SetEase(Ease::InQuad)
            .OnComplete([p] { p->SetActive(false); })
            .SetLink(*p);
    }
}

// ---------------------------------------------------------------- room

void ChestRoom::Awake() {
    Instance = this;
}

void ChestRoom::Start() {
    // Eight coin prizes plus the best reward fill the nine chests. A different number is only
    // logged, and the room still runs.
    if (Prizes.size() != 8) Log::Error("Chest Room prizes not set");
}

void ChestRoom::OnDestroy() {
    WiggleTween.Kill();
    refusal_.Kill();
    if (Instance == this) Instance = nullptr;
}

void ChestRoom::Update() {
    if (Sun) {
        glm::vec3 e = Sun->LocalEulerAngles();
        e.z += RotSpeed * Time::deltaTime();
        Sun->SetLocalEulerAngles(e);
    }
}

int ChestRoom::Keys() const {
    const VorlinSave* s = Services.Save();
    return s ? s->KeyAmount : 0;
}

bool ChestRoom::IsShown() const {
    return gameObject().activeInHierarchy();
}

void ChestRoom::Show() {
    // Draws remove entries from this copy, so Prizes stays whole for the next visit.
    _prizes = Prizes;
    _skinbestObject = Services.PickBestSkin();
    _bestItemPicked = false;
    _firstKeysUsed = false;
    Refills = 0;
    if (_skinbestObject) {
        const Color bg = BestRewardBGPicto ? BestRewardBGPicto->color : Color::White();
        Services.ShowSkinInBooth(*_skinbestObject);
        (void)bg;
        const auto& rarities = CurrentShopItems().Rarities;
        const int r = _skinbestObject->Rarity;
        // A rarity outside the shop's table leaves the outline and the rarity box as they were.
        if (r >= 0 && size_t(r) < rarities.size()) {
            if (BestRewardOutline) BestRewardOutline->color = rarities[size_t(r)].TextColor;
            if (RarityBox) {
                RarityBox->SetText(Services.Localize(rarities[size_t(r)].Name));
                RarityBox->color = rarities[size_t(r)].TextColor;
            }
        }
    } else {
        Log::Warning("Chest room: no skin left to win; the best chest pays coins");
    }
    // The grid is built on the first visit that has both a parent and a builder, and kept
    // afterwards.
    if (cells_.empty() && ChestGrid && MakeCell) {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                ChestCell* c = MakeCell(*ChestGrid);
                if (!c) continue;
                RectTransform& rt = RectTransform::Of(c->gameObject());
                // Centres the grid on its parent: with a step of 205, row 0, column 0 lies at
                // (-205, 205) and row 1, column 1 at (0, 0).
                rt.SetAnchoredPosition(glm::vec2(float(col - 1) * ChestStep, float(1 - row) * ChestStep));
                c->transform().SetLocalScale(glm::vec3(1.0f));
                cells_.push_back(c);
            }
    }
    ccs.clear();
    for (ChestCell* c : cells_) {
        c->ResetCell(*this);
        ccs.push_back(c);
    }
    _chanceToGetBestItem = ChanceToGetBestItemFirstTime;
    shownOnce_ = true;
    // Must follow the filling of ccs; with an empty list the room would show its finished state.
    RefreshUnlockButton();
    Services.RefreshKeyBar();
}

int ChestRoom::ChoseGift() {
    // The caller has not yet removed the chest being opened, so a size of 1 means the last one. If
    // the best reward has not turned up by then, this chest must hold it.
    if (!_bestItemPicked && ccs.size() < 2) return -1;
    const float v = Random::value();
    // Rolled afresh for each chest: at a chance of 0.1, a roll of 0.07 gives the best reward and
    // 0.4 falls through to the coins.
    if (v < _chanceToGetBestItem && !_bestItemPicked) return -1;
    if (_prizes.empty()) return Prizes.empty() ? 0 : Prizes.front();
    const int i = Random::Range(0, int(_prizes.size()));
    const int prize = _prizes[size_t(i)];
    // Taking the prize out means each entry of Prizes is drawn at most once in a visit.
    _prizes.erase(_prizes.begin() + i);
    return prize;
}

void ChestRoom::OnGetRandomBoxClicked() {
    if (ButtonRoot) Services.PressFeedback(ButtonRoot, true);
    if (ccs.empty()) {
        OnNoThanksClicked();
        return;
    }
    OnGetRandomBoxClicked(nullptr);
}

void ChestRoom::OnGetRandomBoxClicked(ChestCell* specificCell) {
    const double now = Time::realtimeSinceStartup();
    // Compared in real time, and shared by the main button and the chests, so a quick double tap
    // opens one chest. The very low starting value of _lastClickTime lets the first tap through.
    if (now - _lastClickTime < ButtonSpamDelay) return;
    // A chest that is no longer in ccs has been opened already; the tap is dropped before it can
    // cost a key or start the video.
    if (specificCell && std::find(ccs.begin(), ccs.end(), specificCell) == ccs.end()) return;
    if (ccs.empty()) return;
    _lastClickTime = now;

    VorlinSave* s = Services.Save();
    if (!s) return;
    if (s->KeyAmount <= 0) {
        ShowRefusal(false);
        if (ButtonRoot) {
            Transform* b = ButtonRoot;
            Tweens::Scale(*b, 0.8f, 0.1f).SetUpdate(true).OnComplete([b] {
                Tweens::Scale(*b, 1.0f, 0.1f).SetDelay(0.1f).SetUpdate(true);
            });
        }
        // The room may be destroyed while the video plays, so the callback holds a Ref and gives
        // up when it is empty.
        Services.ShowVideo([self = Ref<ChestRoom>(this)](bool watched) {
            ChestRoom* room = self.Get();
            if (!room) return;
            if (watched) {
                if (VorlinSave* save = room->Services.Save()) save->KeyAmount = SaveLimits::kMaxKeys;
                room->Services.WriteSave();
                // Only a watched video raises the odds: with the default values one refill takes
                // them from 0.1 to 0.2, and Show() sets them back.
                room->_chanceToGetBestItem += room->ChanceToGetBestItemIncrement;
                ++room->Refills;
            } else {
                room->OnNoThanksClicked();
            }
            room->Services.RefreshKeyBar();
            room->RefreshUnlockButton();
        });
        return;
    }

    Log::Info("Unlock an item, {}% chance to get best reward", _chanceToGetBestItem * 100.0f);
    int gift = ChoseGift();
    if (gift == -1 && !_skinbestObject) gift = _prizes.empty() ? (Prizes.empty() ? 0 : Prizes.back()) : 0;
    ChestCell* cell = specificCell;
    if (!cell) cell = ccs[size_t(Random::Range(0, int(ccs.size())))];
    // The search cannot fail: a given chest was checked against ccs above, and a random one was
    // just taken from it.
    ccs.erase(std::find(ccs.begin(), ccs.end(), cell));
    cell->opened_ = true;
    if (gift == -1) {
        cell->prize_ = -1;
        RevealBest(*cell);
        _bestItemPicked = true;
    } else {
        if (gift == 0 && !_skinbestObject && !_bestItemPicked) {
            // No skin left to give: the best chest holds the largest prize instead.
            gift = Prizes.empty() ? 0 : *std::max_element(Prizes.begin(), Prizes.end());
            _bestItemPicked = true;
        }
        cell->prize_ = gift;
        Services.PlaySound("Coins", 0.3f, 1.0f);
        RevealCoins(*cell, gift);
    }
    Services.PlaySound("ChestUnlock", 0.9f, Random::Range(0.9f, 1.1f));
    Services.Haptic("ImpactMedium");
    // The key is taken only now that a chest has been opened, and saved before the controls are
    // redrawn from the new count.
    s->KeyAmount = std::max(0, s->KeyAmount - 1);
    Services.WriteSave();
    Services.RefreshKeyBar();
    RefreshUnlockButton();
}

void ChestRoom::RevealBest(ChestCell& cell) {
    SetActive(cell.GainRoot, false);
    SetActive(cell.ClosedChestPicto, false);
    SetActive(cell.OpenChestPicto, true);
    cell.animating_ = true;
    // Captured now, so a later Show() that picks another skin cannot change what this chest gives.
    SkinObject* skin = _skinbestObject;
    Ref<ChestCell> ref(&cell);
    Ref<ChestRoom> self(this);
    GameObject* chest = cell.ChestRoot;
    // Runs when the chest has shrunk, or at once when there is no chest object to animate. The
    // skin is unlocked here, not at the tap.
    auto finish = [ref, self, skin] {
        ChestCell* c = ref.Get();
        ChestRoom* room = self.Get();
        if (!c || !room) return;
        c->PlayParticles();
        if (c->ChestRoot) {
            c->ChestRoot->transform().SetLocalScale(glm::vec3(1.0f));
            c->ChestRoot->SetActive(false);
        }
        if (c->GainImage && skin && skin->ShopPicto) c->GainImage->SetSprite(skin->ShopPicto);
        if (skin) room->Services.UnlockSkin(*skin);
        if (c->GainBestRoot) {
            c->GainBestRoot->SetActive(true);
            c->GainBestRoot->transform().SetLocalScale(glm::vec3(0.3f));
            Tweens::Scale(c->GainBestRoot->transform(), 1.0f, 0.2f).SetEase(Ease::OutBack).SetUpdate(true);
        }
        c->animating_ = false;
    };
    if (!chest) {
        finish();
        return;
    }
    Tweens::Scale(chest->transform(), 0.2f, 0.3f)
        .SetEase(Ease::InBack)
        .SetUpdate(true)
        .OnComplete(finish)
        .SetLink(cell.gameObject());
}

void ChestRoom::RevealCoins(ChestCell& cell, int amount) {
    if (cell.GainText) cell.GainText->SetText(std::to_string(amount));
    for (GameObject* o : {cell.GainBestRoot, cell.ButtonImage, cell.ClosedChestPicto}) SetActive(o, false);
    SetActive(cell.OpenChestPicto, true);
    cell.transform().SetAsLastSibling();
    cell.PlayParticles();
    cell.animating_ = true;
    Ref<ChestCell> ref(&cell);
    Ref<ChestRoom> self(this);
    // Second stage of the coin reveal: the open chest gives way to the amount, which grows, then
    // coins fly and the balance rises. Without a GainRoot the amount is paid at once, with no
    // flight.
    auto finish = [ref, self, amount] {
        ChestCell* c = ref.Get();
        ChestRoom* room = self.Get();
        if (!c || !room) return;
        if (c->OpenChestPicto) {
            c->OpenChestPicto->transform().SetLocalScale(glm::vec3(1.0f));
            c->OpenChestPicto->SetActive(false);
        }
        SetActive(c->ChestRoot, false);
        if (c->GainRoot) {
            c->GainRoot->SetActive(true);
            c->GainRoot->transform().SetLocalScale(glm::vec3(0.3f));
            Tweens::Scale(c->GainRoot->transform(), 1.0f, 0.2f)
                .SetEase(Ease::OutBack)
                .SetUpdate(true)
                .OnComplete([ref, self, amount] {
                    ChestCell* cc = ref.Get();
                    ChestRoom* r = self.Get();
                    if (!cc || !r) return;
                    r->Services.FlyCoins(*cc, 8);
                    // Waits 0.16 + 0.35 + 0.25 = 0.76 seconds before paying. The 8 is the coin
                    // count given to FlyCoins above, so change both together.
                    Tweens::DelayedCall(8 * 0.02f + 0.35f + 0.25f, [self, ref, amount] {
                        // Room and cell are checked separately, so the payment does not depend on
                        // the cell still existing.
                        if (ChestRoom* rr = self.Get()) rr->Services.GainCurrency(amount);
                        if (ChestCell* c3 = ref.Get()) c3->animating_ = false;
                    }).SetLink(r->gameObject());
                });
        } else {
            room->Services.GainCurrency(amount);
            c->animating_ = false;
        }
    };
    if (!cell.OpenChestPicto) {
        finish();
        return;
    }
    Tweens::Scale(cell.OpenChestPicto->transform(), 0.2f, 0.3f)
        .SetEase(Ease::InBack)
        .SetUpdate(true)
        .OnComplete(finish)
        .SetLink(cell.gameObject());
}

bool ChestRoom::CanLeave() const {
    // The refusal control is the parent of its text, the same object ShowRefusal() switches.
    const bool refusal = NoThanksText && NoThanksText->transform().Parent() &&
                         NoThanksText->transform().Parent()->gameObject().activeSelf();
    const bool great = GreatButtonRoot && GreatButtonRoot->activeSelf();
    return refusal || great;
}

void ChestRoom::ShowRefusal(bool shown) {
    if (!NoThanksText) return;
    if (Transform* p = NoThanksText->transform().Parent()) p->gameObject().SetActive(shown);
}

void ChestRoom::OnNoThanksClicked() {
    if (NoThanksText) Services.PressFeedback(&NoThanksText->transform(), true);
    // Stops the pending wiggle and the delayed refusal, so neither fires after the player has
    // left.
    WiggleTween.Kill();
    refusal_.Kill();
    Services.CloseBooth();
    Services.ShowStartScreen();
}

void ChestRoom::RefreshUnlockButton() {
    // Every chest is open: only the closing button remains, and nothing may stay scheduled that
    // would bring the other controls back.
    if (ccs.empty()) {
        SetActive(ClassicButtonRoot, false);
        SetActive(MoreKeysButtonRoot, false);
        SetActive(GreatButtonRoot, true);
        ShowRefusal(false);
        WiggleTween.Kill();
        refusal_.Kill();
        return;
    }
    const int keys = Keys();
    refusal_.Kill();
    if (keys <= 0) {
        _firstKeysUsed = true;
        // Each refresh restarts this delay. The state is tested again when it ends, since keys may
        // have been refilled or the last chest opened meanwhile.
        refusal_ = Tweens::DelayedCall(RefusalDelay, [self = Ref<ChestRoom>(this)] {
                       ChestRoom* room = self.Get();
                       if (room && !room->ccs.empty() && room->Keys() <= 0) room->ShowRefusal(true);
                   }).SetLink(gameObject());
    } else {
        ShowRefusal(false);
    }
    SetActive(GreatButtonRoot, false);
    SetActive(ClassicButtonRoot, keys > 0);
    // With no keys and no video, both opening buttons are hidden and the refusal becomes the way
    // out, so its text changes to match.
    const bool video = Services.VideoReady();
    SetActive(MoreKeysButtonRoot, video && keys <= 0);
    if (NoThanksText) NoThanksText->SetText(Services.Localize(video ? "NoThanks" : "TapToContinue"));
    WiggleTween.Kill();
    // Must come after MoreKeysButtonRoot is switched above, because StartWiggle() returns at once
    // when that button is inactive.
    if (keys <= 0) StartWiggle(0.8f);
    // Lights as many icons as there are keys: with 2 keys, icons 0 and 1 are active and icon 2 is
    // dimmed.
    for (size_t i = 0; i < ButtonKeys.size(); ++i)
        if (ButtonKeys[i]) ButtonKeys[i]->color = int(i) < keys ? ActiveKeyColor : UnactiveKeyColor;
}

void ChestRoom::StartWiggle(float duration) {
    if (!MoreKeysButtonRoot || !MoreKeysButtonRoot->activeSelf()) return;
    Transform* t = &MoreKeysButtonRoot->transform();
    Ref<ChestRoom> self(this);
    // Each call schedules the next, so a 0.8 second punch starts about once a second until the
    // button is hidden. WiggleTween holds the pending call, and killing it ends the chain.
    WiggleTween = Tweens::DelayedCall(1.0f, [self, t, duration] {
                      ChestRoom* room = self.Get();
                      if (!room || !room->MoreKeysButtonRoot || !room->MoreKeysButtonRoot->activeSelf())
                          return;
                      Tweens::PunchRotation(*t, glm::vec3(6.0f), duration, 10, 1.0f).SetUpdate(true);
                      room->StartWiggle(duration);
                  }).SetLink(gameObject());
    (void)duration;
}

std::string ChestRoom::StateJson() const {
    nlohmann::json j;
    j["open"] = IsShown();
    j["keys"] = Keys();
    j["bestItem"] = _skinbestObject ? nlohmann::json(_skinbestObject->Name) : nlohmann::json(nullptr);
    j["bestItemPicked"] = _bestItemPicked;
    j["firstKeysUsed"] = _firstKeysUsed;
    j["chance"] = _chanceToGetBestItem;
    j["refills"] = Refills;
    j["prizesLeft"] = _prizes;
    j["canLeave"] = CanLeave();
    j["moreKeysShown"] = MoreKeysButtonRoot && MoreKeysButtonRoot->activeSelf();
    j["greatShown"] = GreatButtonRoot && GreatButtonRoot->activeSelf();
    nlohmann::json cells = nlohmann::json::array();
    for (const ChestCell* c : cells_) {
        nlohmann::json cj;
        cj["opened"] = c->Opened();
        // The best reward is written as the text "best", coins as a number, and a closed chest as
        // 0.
        cj["prize"] = c->Prize() == -1 ? nlohmann::json("best") : nlohmann::json(c->Prize());
        cj["animating"] = c->Animating();
        // Where a finger taps this chest, in the interface's canvas units from its centre.
        const RectTransform& rt = RectTransform::Of(c->gameObject());
        cj["x"] = rt.anchoredPosition().x;
        cj["y"] = rt.anchoredPosition().y;
        cells.push_back(cj);
    }
    j["cells"] = cells;
    (void)shownOnce_;
    return j.dump();
}

}  // namespace vorlin
