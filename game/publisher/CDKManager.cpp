/*
 * Runs the redemption codes that unlock character skins. Codes and skins are parallel lists, and
 * their shared index also selects the stored, partly revealed text, in which '*' marks a hidden
 * digit. A found egg raises a flag, Update later opens the reveal view, and that view uncovers one
 * digit; a watched video uncovers the whole code. The keypad view collects typed digits and
 * unlocks the matching skin. The current index ties the reveal to the video, so it must still name
 * the same code when the video ends.
 */
#include "game/publisher/CDKManager.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/render/Color.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/publisher/KxDataManager.h"
#include "game/publisher/KxFurniture.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/PublisherContent.h"
#include "game/services/LocalizationManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/UIUtility.h"

namespace vorlin {

namespace {
KxManager* Shell() {
    return KxManager::Instance;
}
}  // namespace

void CDKManager::Awake() {
    Instance = this;
    auto& reg = CommandRegistry::Instance();
    // Commands are registered under this object and capture it, so OnDestroy has to remove them
    // before it goes away.
    reg.Add(this, "FindEgg", [this] { EggFound(); });
    reg.Add(this, "OpenCodes", [this] { OpenRewardView(); });
    reg.Add(this, "OpenCodeReveal", [this] { OpenPopupView(); });
}

void CDKManager::OnDestroy() {
    CommandRegistry::Instance().UnregisterAll(this);
    // A newer manager may have taken over the instance, and it must not be cleared by an older
    // one.
    if (Instance == this) Instance = nullptr;
}

void CDKManager::SetCodes(const std::vector<CodeSkin>& list) {
    codes.clear();
    skins.clear();
    for (const CodeSkin& c : list) {
        // An unknown skin is left out of both lists, so they stay aligned. Indices count kept
        // entries only: if the second of three is skipped, the third gets index 1.
        if (!hooks.SkinKnown(c.skin)) {
            Log::Warning("Redemption code for \"{}\" skipped: no such character skin", c.skin);
            continue;
        }
        codes.push_back(c.code);
        skins.push_back(c.skin);
    }
    curIndex = KxDataManager::GetCdkIndex(int(codes.size()));
}

void CDKManager::Update() {
    // An egg found in the chest room opens the reveal view once the start screen is back.
    if (GetEgg && !ViewsShown() && hooks.StartScreenIdle()) OpenPopupView();
    // A video that finishes loading while the reveal view is open is offered at once.
    if (popupView.root && popupView.root->activeInHierarchy()) RefreshBtnState();
}

// True while at least one listed skin is still locked; an empty list gives false.
bool CDKManager::CheckUnuseCode() {
    for (const std::string& s : skins)
        if (!hooks.IsSkinUnlocked(s)) return true;
    return false;
}

// The index is not checked here, so callers must pass one that lies within the codes.
std::string CDKManager::CodeState(int index) {
    return KxDataManager::GetCurCDK(index, codes[size_t(index)]);
}

// Picks among codes whose skin is still locked and saves the choice as the current index. A fully
// revealed code that was not redeemed yet wins over a random draw: with 0 and 2 locked and 2
// complete, 2 is taken. The result is empty when every skin is owned.
std::string CDKManager::GetRandomCdk() {
    std::vector<int> locked;
    for (size_t i = 0; i < skins.size(); ++i)
        if (!hooks.IsSkinUnlocked(skins[i])) locked.push_back(int(i));
    if (locked.empty()) return {};
    for (int i : locked) {
        std::string state = CodeState(i);
        if (state.find('*') == std::string::npos) {
            curIndex = i;
            KxDataManager::SetCdkIndex(i);
            return state;
        }
    }
    curIndex = locked[size_t(rng_.Range(0, int(locked.size())))];
    KxDataManager::SetCdkIndex(curIndex);
    return CodeState(curIndex);
}

std::string CDKManager::UnlockRandomCode(int& backIndex) {
    // Cleared first, even if nothing can be revealed; otherwise Update would open the view again
    // right after it is closed.
    GetEgg = false;
    backIndex = -1;
    if (!CheckUnuseCode()) return {};
    std::string code = GetRandomCdk();
    std::vector<int> hidden;
    for (int i = 0; i < int(code.size()); ++i)
        if (code[size_t(i)] == '*') hidden.push_back(i);
    if (!hidden.empty()) {
        const int at = hidden[size_t(rng_.Range(0, int(hidden.size())))];
        // The draw is over hidden positions, not over the whole text. For "1*3***" the hidden
        // positions are 1, 3, 4 and 5, so a draw of 2 uncovers position 4.
        code[size_t(at)] = KxDataManager::Digits(codes[size_t(curIndex)])[size_t(at)];
        backIndex = at;
    }
    // Saving the text is what lets reveals add up from one egg to the next.
    KxDataManager::SetCurCDK(curIndex, code);
    return code;
}

// Completes the code chosen by the last reveal and stores it. This does not unlock the skin; the
// player still has to type the code.
std::string CDKManager::UnlockAllCode() {
    if (curIndex < 0 || curIndex >= int(codes.size())) return {};
    const std::string code = KxDataManager::Digits(codes[size_t(curIndex)]);
    KxDataManager::SetCurCDK(curIndex, code);
    return code;
}

CDKManager::GiftResult CDKManager::TryGetCDKGift(const std::string& strCode) {
    int value = -1;
    const char* end = strCode.data() + strCode.size();
    auto [p, ec] = std::from_chars(strCode.data(), end, value);
    // The whole text must parse as one number; empty text, trailing characters or a value too
    // large for int end as Wrong. Codes compare as numbers, so "000042" matches 42.
    if (!strCode.empty() && ec == std::errc() && p == end) {
        for (size_t i = 0; i < codes.size(); ++i) {
            if (codes[i] != value) continue;
            if (hooks.IsSkinUnlocked(skins[i])) {
                if (Shell()) Shell()->ShowFloatText(LocalizationManager::Text("CodeAlreadyRedeemed"));
                return GiftResult::AlreadyOwned;
            }
            Log::Info("Redemption code {} unlocks \"{}\"", i, skins[i]);
            hooks.UnlockSkin(skins[i]);
            return GiftResult::Unlocked;
        }
    }
    if (Shell()) Shell()->ShowFloatText(LocalizationManager::Text("CodeWrong"));
    return GiftResult::Wrong;
}

bool CDKManager::ChestHoldsEgg(float draw) {
    // The draw must lie strictly above the threshold, and no egg appears once all skins are owned
    // or while the shell has eggs turned off.
    return draw > EggThreshold && CheckUnuseCode() && Shell() && Shell()->OpenEgg;
}

void CDKManager::EggFound() {
    if (Shell()) Shell()->ShowFloatText(LocalizationManager::Text("EggFound"));
    // Only the flag is set, so the find waits until Update sees the start screen idle and no view
    // open.
    GetEgg = true;
}

// ---------------------------------------------------------------- views

bool CDKManager::ViewsShown() const {
    return managerObject && managerObject->activeSelf();
}

void CDKManager::ShowManager(bool shown) {
    if (managerObject) managerObject->SetActive(shown);
    // Showing hides the push item, but hiding does not bring it back; CloseViews does that on its
    // ordinary path.
    if (shown && Shell()) Shell()->ShowPushItem(false);
}

void CDKManager::OpenRewardView() {
    ShowManager(true);
    if (popupView.root) popupView.root->SetActive(false);
    if (rewardView.root) rewardView.root->SetActive(true);
    hooks.SetStartScreenShown(false);
    rewardView.typed.clear();
    if (rewardView.codeTxt) rewardView.codeTxt->SetText("");
    if (rewardView.panel) PopIn(*rewardView.panel);
}

void CDKManager::OpenPopupView(std::function<void()> openSettle) {
    ShowManager(true);
    if (rewardView.root) rewardView.root->SetActive(false);
    if (popupView.root) popupView.root->SetActive(true);
    hooks.SetStartScreenShown(false);
    // An empty argument leaves an earlier callback in place. It also survives a switch to the
    // keypad and runs when the views finally close.
    if (openSettle) CloseCallBack = std::move(openSettle);
    if (popupView.panel) PopIn(*popupView.panel);
    InitUI("");
}

void CDKManager::CloseViews() {
    if (!ViewsShown()) return;
    // Fades still running would go on changing digits of a closed view.
    for (Tween& t : fades_) t.Kill();
    fades_.clear();
    if (CloseCallBack) {
        // Moved out and cleared before the call, so it runs once and a nested close takes the
        // ordinary path. On this path the start screen and push item are not restored here; that
        // is left to the callback.
        auto cb = std::move(CloseCallBack);
        CloseCallBack = nullptr;
        cb();
        ShowManager(false);
        return;
    }
    ShowManager(false);
    if (Shell()) Shell()->ShowPushItem(true);
    hooks.SetStartScreenShown(true);
}

bool CDKManager::HandleBack() {
    if (!ViewsShown()) return false;
    CloseViews();
    return true;
}

bool CDKManager::VideoReady() {
    return Shell() && Shell()->IsADReady(VideoPlacement);
}

// Fills the reveal view. Empty text means the view was just opened, so one digit is uncovered now;
// non-empty text comes from the video and is shown whole, with no digit animated.
void CDKManager::InitUI(const std::string& tempCode) {
    std::string code = tempCode;
    const bool fromVideo = !code.empty();
    popupView.unlockIndex = -1;
    if (!fromVideo) code = UnlockRandomCode(popupView.unlockIndex);
    // Nothing is revealed when every skin is owned, so the stored text of the current code is
    // shown instead.
    if (code.empty() && curIndex >= 0 && curIndex < int(codes.size())) code = CodeState(curIndex);
    // The loop below reads up to six characters, so text of another length is replaced by the
    // hidden pattern.
    if (code.size() != 6) code = KxDataManager::Hidden;
    popupView.allUnlock = code.find('*') == std::string::npos;
    for (Tween& t : fades_) t.Kill();
    fades_.clear();
    for (int i = 0; i < 6 && i < int(popupView.txtRoot.size()); ++i)
        RenderCodeTxt(i, code[size_t(i)], popupView.txtRoot[size_t(i)], i == popupView.unlockIndex);
    if (popupView.msgTxt)
        popupView.msgTxt->SetText(
            LocalizationManager::Text(popupView.allUnlock ? "CodeAllUnlocked" : "CodeDigitUnlocked"));
    RefreshBtnState();
}

void CDKManager::RenderCodeTxt(int /*index*/, char codeItem, CDKPopupView::Digit& obj, bool newlyRevealed) {
    if (!obj.codeTxt || !obj.icon) return;
    const bool known = codeItem != '*';
    const std::string digit(1, codeItem);
    // A killed fade may have left the digit half transparent.
    if (obj.group) obj.group->alpha = 1.0f;
    if (newlyRevealed && known) {
        obj.codeTxt->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
        obj.codeTxt->SetFontSize(110);
        obj.icon->SetActive(true);
        obj.codeTxt->SetText("");
        CanvasGroup* group = obj.group;
        GameObject* icon = obj.icon;
        Text* text = obj.codeTxt;
        if (!group) return;
        // The icon waits 0.25 s, fades out in 0.5 s, is swapped for the digit while invisible, and
        // the digit fades in over 1 s, so it is fully visible after about 1.75 s.
        fades_.push_back(
            Tweens::To([group] { return group->alpha; }, [group](float a) { group->alpha = a; }, 0.0f, 0.5f)
                .SetDelay(0.25f)
                .SetUpdate(true)
                .SetLink(*this)
                .OnComplete([this, group, icon, text, digit] {
                    icon->SetActive(false);
                    text->SetText(digit);
                    // The second fade joins the same list, so closing or refilling the view stops
                    // it too.
                    fades_.push_back(Tweens::To([group] { return group->alpha; },
                                                [group](float a) { group->alpha = a; }, 1.0f, 1.0f)
                                         .SetUpdate(true)
                                         .SetLink(*this));
                }));
        return;
    }
    obj.codeTxt->color = Color::White();
    obj.codeTxt->SetFontSize(75);
    obj.icon->SetActive(!known);
    obj.codeTxt->SetText(known ? digit : "");
}

void CDKManager::RefreshBtnState() {
    const bool ready = VideoReady();
    // The video is offered only while digits remain hidden and an ad is ready; otherwise the
    // button leads to the keypad, and the two sets of widgets are never on together.
    const bool videoOffer = ready && !popupView.allUnlock;
    for (GameObject* o : {popupView.videoIcon, popupView.videoTxt, popupView.msgTxt2})
        if (o) o->SetActive(videoOffer);
    if (popupView.gotoGet) popupView.gotoGet->SetActive(!videoOffer);
}

void CDKManager::OnGetClicked() {
    if (popupView.getBtn) UIUtility::OnButtonClicked(&popupView.getBtn->transform(), false);
    RefreshBtnState();
    // Readiness is asked again at the click, since it can change after the button was last drawn.
    if (!VideoReady() || popupView.allUnlock) {
        OpenRewardView();
        return;
    }
    if (!Shell()) return;
    Shell()->ShowRewardVideo(
        VideoPlacement,
        [this](bool watched) {
            if (watched)
                InitUI(UnlockAllCode());
            else if (Shell())
                Shell()->ShowFloatText(LocalizationManager::Text("VideoFailed"));
        },
        &gameObject());
}

void CDKManager::TypeDigit(int digit) {
    if (digit < 0 || digit > 9) return;
    // Input stops at six digits; a seventh is refused with a message and leaves the text as it
    // was.
    if (rewardView.typed.size() >= 6) {
        if (Shell()) Shell()->ShowFloatText(LocalizationManager::Text("CodeSixDigits"));
        return;
    }
    rewardView.typed.push_back(char('0' + digit));
    if (rewardView.codeTxt) rewardView.codeTxt->SetText(rewardView.typed);
}

void CDKManager::ClearTyped() {
    rewardView.typed.clear();
    if (rewardView.codeTxt) rewardView.codeTxt->SetText("");
}

void CDKManager::ConfirmTyped() {
    // An already owned skin counts as a right code here, so only Wrong goes on to the shake.
    if (TryGetCDKGift(rewardView.typed) != GiftResult::Wrong || !rewardView.panel) return;
    // A wrong code shakes the keypad.
    ++keypadShakes_;
    // A second wrong code may arrive mid-shake; the old tween is stopped and the panel centred so
    // the offsets do not mix.
    shake_.Kill();
    RectTransform* panel = rewardView.panel;
    panel->SetAnchoredPosition(glm::vec2(0.0f));
    shake_ = Tweens::Value(0.0f, 1.0f, 0.4f,
                           [panel](float t) {
                               // Four full swings in 0.4 s, shrinking from 30 units to zero. At t
                               // = 1/16 the sine peaks and x is about 28; at t = 1 the panel is
                               // back in the centre.
                               const float x = 30.0f * (1.0f - t) * std::sin(t * 3.14159265f * 8.0f);
                               panel->SetAnchoredPosition(glm::vec2(x, 0.0f));
                           })
                 .SetEase(Ease::Linear)
                 .SetUpdate(true)
                 .SetLink(*this);
}

std::string CDKManager::StateJson() {
    nlohmann::json j;
    j["GetEgg"] = GetEgg;
    j["curIndex"] = curIndex;
    j["viewsShown"] = ViewsShown();
    j["revealShown"] = popupView.root && popupView.root->activeSelf();
    j["keypadShown"] = rewardView.root && rewardView.root->activeSelf();
    j["typed"] = rewardView.typed;
    j["keypadShakes"] = keypadShakes_;
    nlohmann::json list = nlohmann::json::array();
    // One entry per kept code in index order, so curIndex can be used to look up the current one.
    for (size_t i = 0; i < codes.size(); ++i)
        list.push_back(
            {{"skin", skins[i]}, {"revealed", CodeState(int(i))}, {"owned", hooks.IsSkinUnlocked(skins[i])}});
    j["codes"] = std::move(list);
    return j.dump();
}

}  // namespace vorlin
