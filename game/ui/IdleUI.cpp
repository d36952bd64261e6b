/*
 * Runs the interface's shared services: message popups, the back key, popping texts and spawned
 * effects. Messages are instantiated under PopUpRoot, whose child order decides which one the back
 * key closes first. Popping texts circulate through a pool that Start fills: GrabText hands one
 * out, PopText animates it, and the end of its fade returns it through DropText. Awake also sets
 * up the canvas scaling and the debug commands, which OnDestroy removes again.
 */
#include "game/ui/IdleUI.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/debug/CommandRegistry.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/ui/UiText.h"

namespace vorlin {

namespace {
// Number of texts built in advance; it is not a limit, as GrabText makes more when the pool is
// empty.
constexpr int kPoppingTextsPrewarm = 50;
}

void IdleUI::Awake() {
    Instance = this;
    if (!scaler) {
        // Takes the nearest scaler, starting at this object and going up; an assigned one is kept.
        for (Transform* t = &transform(); t && !scaler; t = t->Parent())
            scaler = t->gameObject().GetComponent<CanvasScaler>();
    }
    deviceType = DeviceTypeForScreen(Screen::width(), Screen::height());
    if (scaler) ApplyDeviceType(deviceType, *scaler);
    RegisterDebugCommands();
}

void IdleUI::Start() {
    if (!PoppingTextTemplate || !ParentPoppingTexts) return;
    freeTexts_.reserve(kPoppingTextsPrewarm);
    for (int i = 0; i < kPoppingTextsPrewarm; ++i) {
        GameObject* t = scene().Instantiate(*PoppingTextTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                            &ParentPoppingTexts->transform());
        t->name = "PoppingTexts";
        // Pooled texts stay inactive until GrabText hands them out.
        t->SetActive(false);
        freeTexts_.push_back(t);
    }
}

void IdleUI::OnDestroy() {
    // The commands capture this object, so they must go before it does.
    CommandRegistry::Instance().UnregisterAll(this);
    if (Instance == this) Instance = nullptr;
}

void IdleUI::Update() {
    if (GameManagerBase::IsGameInitialized())
        Shader::SetGlobalFloat("UnscaledTime", float(Time::unscaledTime()));
}

void IdleUI::RegisterDebugCommands() {
    auto& reg = CommandRegistry::Instance();
    reg.Add(this, "ToggleUI", [this](bool on, bool force) { ToggleUI(on, force); });
    reg.Add(this, "TogglePopping", [this] { TogglePopping(); });
    // The rating question, answered by nothing.
    reg.Add(this, "ShowDebugMessage", [this] {
        ShowRatingMessage("", UiText::Format("DoYouLikeOurGame", UiText::Get("GameName")), UiText::Get("Yes"),
                          UiText::Get("No"));
    });
}

void IdleUI::RegisterPopup(PopUp* popup) {
    // Null and repeated registrations are ignored, so a popup is listed once however often it
    // registers.
    if (popup && std::find(OpenedPopUps.begin(), OpenedPopUps.end(), popup) == OpenedPopUps.end())
        OpenedPopUps.push_back(popup);
}

void IdleUI::UnRegisterPopup(PopUp* popup) {
    std::erase(OpenedPopUps, popup);
}

// Shared by both message calls. A template without a PopUpInfo on its root yields null, and the
// fresh instance is destroyed rather than left on screen.
PopUpInfo* IdleUI::OpenInfo(const Template& tpl, const std::string& title, const std::string& description,
                            const std::string& acceptButton, const std::string& declineButton,
                            std::shared_ptr<Sprite> image, PopUpInfo::PopupCompleteCallback callback) {
    GameObject* root = scene().Instantiate(tpl, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), PopUpRoot);
    auto* info = root->GetComponent<PopUpInfo>();
    if (!info) {
        scene().Destroy(root);
        return nullptr;
    }
    RectTransform::Of(*root).Stretch();
    info->Open(title, description, acceptButton, declineButton, std::move(image), std::move(callback));
    return info;
}

PopUpInfo* IdleUI::ShowMessage(const std::string& title, const std::string& description,
                               const std::string& acceptButton, const std::string& declineButton,
                               std::shared_ptr<Sprite> image, PopUpInfo::PopupCompleteCallback callback) {
    if (!InfoPopupTemplate) return nullptr;
    return OpenInfo(*InfoPopupTemplate, title, description, acceptButton, declineButton, std::move(image),
                    std::move(callback));
}

PopUpInfo* IdleUI::ShowRatingMessage(const std::string& title, const std::string& description,
                                     const std::string& acceptButton, const std::string& declineButton,
                                     std::shared_ptr<Sprite> image,
                                     PopUpInfo::PopupCompleteCallback callback) {
    // The custom rating popup wins when it is set; otherwise the ordinary message template serves.
    const Template* tpl = CustomRatingPopUp ? CustomRatingPopUp : InfoPopupTemplate;
    if (!tpl) return nullptr;
    return OpenInfo(*tpl, title, description, acceptButton, declineButton, std::move(image),
                    std::move(callback));
}

// Closes the newest visible message and answers whether there was one. Other kinds of popup under
// the same root are passed over.
bool IdleUI::CloseTopMessage() {
    if (!PopUpRoot) return false;
    const auto& children = PopUpRoot->Children();
    // Goes from the last child to the first, because a later sibling lies on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        GameObject& child = (*it)->gameObject();
        // A popup already being destroyed may still be a child; skipping it lets the key reach the
        // one below.
        if (child.IsDestroying() || !child.activeInHierarchy()) continue;
        if (auto* message = child.GetComponent<PopUpInfo>()) {
            message->CloseWithBackButton();
            return true;
        }
    }
    return false;
}

// Closes the topmost popup, or asks about quitting when none is open.
void IdleUI::HandleBackButton() {
    if (IsPopupOpened()) {
        if (!PopUpRoot) return;
        const auto& children = PopUpRoot->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject& child = (*it)->gameObject();
            if (child.IsDestroying() || !child.activeInHierarchy()) continue;
            if (auto* popup = child.GetComponent<PopUp>()) {
                popup->CloseWithBackButton();
                return;
            }
        }
        // A popup counts as open but none could be closed: the key is used up here, and the quit
        // question does not appear over it.
        return;
    }
    const std::string question = UiText::Format("DoYouWantToExit", UiText::Get("GameName"));
    ShowMessage("", question, UiText::Get("Yes"), UiText::Get("No"), nullptr, [](bool accepted) {
        if (!accepted) return;
        // Saved before the quit is requested, so that the progress is written first.
        if (GameManagerBase::Instance) GameManagerBase::Instance->SaveGame();
        Application::Instance().RequestQuit();
    });
}

// ---------------------------------------------------------------- popping texts and effects

GameObject* IdleUI::GrabText() {
    // Takes the text returned last, or builds one when the pool is empty. With 50 in flight a 51st
    // is created, and DropText adds it to the pool, which so grows to the largest number used at
    // once.
    GameObject* t = nullptr;
    if (!freeTexts_.empty()) {
        t = freeTexts_.back();
        freeTexts_.pop_back();
    } else if (PoppingTextTemplate && ParentPoppingTexts) {
        t = scene().Instantiate(*PoppingTextTemplate, glm::vec3(0.0f), glm::quat(1, 0, 0, 0),
                                &ParentPoppingTexts->transform());
        t->name = "PoppingTexts";
    }
    if (t) {
        ++usedTexts_;
        t->SetActive(true);
    }
    return t;
}

// Returns a text to the pool in a neutral state: inactive, at scale 1, its child centred and its
// shadow clear.
void IdleUI::DropText(GameObject* t) {
    if (!t) return;
    t->SetActive(false);
    Tweens::Kill(&t->transform());
    t->transform().SetLocalScale(glm::vec3(1.0f));
    if (t->transform().ChildCount() > 0) {
        GameObject& child = t->transform().GetChild(0)->gameObject();
        // PopText tags the move with the child's transform and the fades with the child object, so
        // both targets are killed; a leftover tween would disturb the next use.
        Tweens::Kill(&child.transform());
        Tweens::Kill(&child);
        if (auto* shadow = child.GetComponent<Shadow>()) shadow->SetEffectColor(Color::Clear());
        RectTransform::Of(child).SetAnchoredPosition(glm::vec2(0.0f));
    }
    --usedTexts_;
    freeTexts_.push_back(t);
}

// Animates root and child separately: the root holds the place and scale, the child the drift, the
// colour and the shadow.
void IdleUI::PopText(const std::string& text, glm::vec3 position, const Color& color, const Color& bevelColor,
                     bool worldPos) {
    if (!_PoppingObjectsShouldPop) return;
    GameObject* root = GrabText();
    if (!root || root->transform().ChildCount() == 0) return;
    if (worldPos) {
        if (Camera* cam = Camera::main()) {
            // The world point goes through the camera to screen pixels and from there to the
            // canvas; depth is dropped.
            const glm::vec2 screen = RectTransformUtility::WorldToScreenPoint(cam, position);
            const glm::vec2 canvas = RectTransformUtility::ScreenToCanvasPoint(screen);
            position = glm::vec3(canvas, 0.0f);
        }
    }
    root->transform().SetPosition(position);
    root->transform().SetLocalScale(glm::vec3(1.0f));
    GameObject& child = root->transform().GetChild(0)->gameObject();
    auto* label = child.GetComponent<Text>();
    auto* shadow = child.GetComponent<Shadow>();
    RectTransform& childRect = RectTransform::Of(child);
    if (label) {
        label->SetText(text);
        label->color = color;
    }
    // Full alpha is restored here because DropText left the shadow clear.
    if (shadow) shadow->SetEffectColor(bevelColor.WithAlpha(1.0f));
    // Timeline in seconds: the growth to 1.3 ends at 0.4 and the 50-unit rise at 0.5; the shadow
    // fades from 0.3 to 0.4 and the label from 0.4 to 0.5.
    Tweens::Scale(root->transform(), 1.3f, 0.4f).SetEase(Ease::InOutBack).SetUpdate(true);
    Tweens::To([&childRect] { return childRect.anchoredPosition(); },
               [&childRect](glm::vec2 v) { childRect.SetAnchoredPosition(v); }, glm::vec2(0.0f, 50.0f), 0.5f)
        .SetEase(Ease::OutBack)
        .SetUpdate(true)
        .SetTarget(&child.transform())
        .SetLink(child);
    if (shadow) {
        Tweens::Value(1.0f, 0.0f, 0.1f,
                      [shadow](float a) { shadow->SetEffectColor(shadow->effectColor().WithAlpha(a)); })
            .SetDelay(0.3f)
            .SetUpdate(true)
            .SetTarget(&child)
            .SetLink(child);
    }
    // The label's fade ends last and returns the text to the pool; without a label nothing would
    // do so, hence the direct drop below.
    if (label) {
        Tweens::Fade([label] { return label->color.ToVec4(); },
                     [label](glm::vec4 c) { label->color = Color(c); }, 0.0f, 0.1f)
            .SetDelay(0.4f)
            .SetEase(Ease::InQuad)
            .SetUpdate(true)
            .SetTarget(&child)
            .SetLink(child)
            .OnComplete([this, root] { DropText(root); });
    } else {
        DropText(root);
    }
}

// Puts an effect behind or in front of the interface. A lifetime of zero or less sets no timer,
// and the effect stays until something else destroys it.
GameObject* IdleUI::SpawnFX(const Template& fx, glm::vec2 anchoredPosition, bool displayedInBack,
                            float timeToAutodestruct) {
    Transform* parent = displayedInBack ? FXBack : FXFront;
    GameObject* o = scene().Instantiate(fx, glm::vec3(0.0f), glm::quat(1, 0, 0, 0), parent);
    RectTransform::Of(*o).SetAnchoredPosition(anchoredPosition);
    if (timeToAutodestruct > 0.0f) {
        // The effect may be gone before the delay ends, so the callback asks the reference instead
        // of keeping a raw pointer.
        Ref<GameObject> ref(o);
        Tweens::DelayedCall(timeToAutodestruct * Time::timeScale(), [ref] {
            if (GameObject* g = ref.Get()) g->scene().Destroy(g);
        }).SetLink(*o);
    }
    return o;
}

GameObject* IdleUI::SpawnFX(const Template& fx, const RectTransform& at, bool displayedInBack,
                            float timeToAutodestruct) {
    GameObject* o = SpawnFX(fx, glm::vec2(0.0f), displayedInBack, timeToAutodestruct);
    // Spawned at the origin first, then moved to the world position of the target's pivot, which
    // works across different parents.
    o->transform().SetPosition(at.WorldPivot());
    return o;
}

// Does nothing unless force is true: ToggleUI(false, false) leaves the interface visible.
// Otherwise it switches the nearest canvas at or above this object and leaves those further up
// alone.
void IdleUI::ToggleUI(bool on, bool force) {
    if (!force) return;
    for (Transform* t = &transform(); t; t = t->Parent()) {
        if (auto* canvas = t->gameObject().GetComponent<Canvas>()) {
            canvas->SetEnabled(on);
            return;
        }
    }
}

}  // namespace vorlin
