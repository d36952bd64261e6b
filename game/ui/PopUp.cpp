/*
 * Keeps popups in IdleUI's registry while they are enabled and runs the life of a message popup.
 * Open stores the callback, shows the object and fills in its texts; a button press leads to
 * ClosePopup, which passes the answer on once and destroys the object. The variant wraps both
 * steps with the dimmed background and the click feedback.
 */
#include "game/ui/PopUp.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DarkBG.h"
#include "game/ui/IdleUI.h"
#include "game/ui/UIUtility.h"

namespace vorlin {

void PopUp::OnEnable() {
    if (IdleUI::Instance) IdleUI::Instance->RegisterPopup(this);
    transform().SetAsLastSibling();
}

void PopUp::OnDisable() {
    if (IdleUI::Instance) IdleUI::Instance->UnRegisterPopup(this);
    // A popup hidden while still subscribed would leave the dim behind nothing.
    if (DarkBG* dark = DarkBG::Instance;
        dark && std::find(dark->bgs.begin(), dark->bgs.end(), &transform()) != dark->bgs.end())
        dark->Unsubscribe(transform());
}

// A popup that was disabled before its destruction is unregistered a second time here, so
// UnRegisterPopup has to accept one that is no longer listed.
void PopUp::OnDestroy() {
    if (IdleUI::Instance) IdleUI::Instance->UnRegisterPopup(this);
}

// Only hides the object; unregistering follows from OnDisable.
void PopUp::Close() {
    if (CanBeClosed()) gameObject().SetActive(false);
}

void PopUpInfo::Start() {
    // Open calls Start directly, so the engine's own later call must not subscribe the buttons
    // again and deliver each press twice.
    if (wired_) return;
    wired_ = true;
    if (DeclineButton) DeclineButton->OnButtonClicked.Subscribe(*this, [this] { ClosePopup(false); });
    if (AcceptButton) AcceptButton->OnButtonClicked.Subscribe(*this, [this] { ClosePopup(true); });
}

void PopUpInfo::Open(const std::string& title, const std::string& description,
                     const std::string& acceptButton, const std::string& declineButton,
                     std::shared_ptr<Sprite> image, PopupCompleteCallback callback) {
    _callback = std::move(callback);
    gameObject().SetActive(true);
    Start();  // wired at once, so an answer in the same frame already reaches the callback
    if (Image_) {
        Image_->gameObject().SetActive(image != nullptr);
        if (image) Image_->SetSprite(std::move(image));
    }
    if (TitleText) TitleText->SetText(title);
    if (DescriptionText) DescriptionText->SetText(description);
    if (AcceptButtonText) AcceptButtonText->SetText(acceptButton);
    if (DeclineButton) {
        // An empty decline text leaves a box with the accept button alone.
        DeclineButton->gameObject().SetActive(!declineButton.empty());
        if (DeclineButtonText && !declineButton.empty()) DeclineButtonText->SetText(declineButton);
    }
}

void PopUpInfo::ClosePopup(bool accepted) {
    if (closing_) return;  // one answer per popup: it is destroyed at the end of the frame
    closing_ = true;
    if (_callback) {
        // The callback is moved out and cleared before it runs, and `closing_` is already set, so
        // a callback that calls ClosePopup again returns at once.
        auto cb = std::move(_callback);
        _callback = nullptr;
        cb(accepted);
    }
    scene().Destroy(&gameObject());
}

void PopUpInfoVariant::Open(const std::string& title, const std::string& description,
                            const std::string& acceptButton, const std::string& declineButton,
                            std::shared_ptr<Sprite> image, PopupCompleteCallback callback) {
    if (DarkBG::Instance) DarkBG::Instance->Subscribe(transform());
    PopUpInfo::Open(title, description, acceptButton, declineButton, std::move(image), std::move(callback));
    UIUtility::OnPopupShow();
}

void PopUpInfoVariant::ClosePopup(bool accepted) {
    // Checked here as well because the feedback and the dim's removal come before the base call.
    // The flag must not be set here, or the base would return without answering or destroying the
    // popup.
    if (closing_) return;
    CustomButton* pressed = accepted ? AcceptButton : DeclineButton;
    UIUtility::OnButtonClicked(pressed ? &pressed->transform() : nullptr, true);
    if (DarkBG::Instance) DarkBG::Instance->Unsubscribe(transform());
    PopUpInfo::ClosePopup(accepted);
}

}  // namespace vorlin
