/*
 * Puts the online reward into the start menu and installs the internet clock and the start
 * screen's state dump. The OnlineRewardManager holds the time and the pot; while the panel is
 * enabled it listens to the manager's two events and redraws the ring and the amount. A tap takes
 * the pot's value, schedules the payment, sends coins flying and empties the pot in the same call.
 * Both installers read their settings from the same online.json, and each dump section reads live
 * state whenever a dump is asked for.
 */
#include "game/ui/OnlineRewardPanel.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/io/Files.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/FrameLoop.h"
#include "game/publisher/KxManager.h"
#include "game/services/InternetTime.h"
#include "game/services/OnlineRewardManager.h"
#include "game/ui/CustomButton.h"
#include "game/ui/IncrementalButton.h"
#include "game/ui/StartMenu.h"
#include "game/ui/UIController.h"
#include "game/ui/UIUtility.h"
#include "game/ui/UiKit.h"
#include "game/ui/UiStyle.h"
#include "game/ui/UiText.h"

namespace vorlin {

using namespace uikit;

namespace {

// An unreadable file becomes an empty JSON object, so both FromJson calls still receive an object
// to parse.
std::string OnlineText() {
    auto text = ReadFile(AssetsPath() + "/data/online.json");
    if (!text)
        Log::Warning(
            "online.json: cannot read it; the internet clock and the online reward keep their defaults");
    return text ? *text : std::string("{}");
}

StartMenu* Menu() {
    return UIController::Instance ? UIController::Instance->refs().Menu : nullptr;
}

}  // namespace

void KxStartSceen::OnEnable() {
    OnlineRewardManager* m = OnlineRewardManager::Instance;
    if (!m) return;
    m->BeginTimeLoop();
    // A negative id means not subscribed. The test keeps a repeated enable from adding a second
    // handler, which would run every update twice.
    if (timeSub_ < 0) timeSub_ = m->onlineTimeChange.Subscribe(*this, [this](float t) { OnTimeChange(t); });
    if (moneySub_ < 0) moneySub_ = m->onlineMoneyChange.Subscribe(*this, [this](int v) { OnMoneyChange(v); });
    // The events report changes only, so the current time and pot are drawn here once; otherwise
    // the panel would show old values until the next change.
    OnTimeChange(m->OnlineTime());
    if (moneyTxt) moneyTxt->SetText("+" + std::to_string(m->OnlineMoney()));
}

void KxStartSceen::OnDisable() {
    if (OnlineRewardManager* m = OnlineRewardManager::Instance) {
        if (timeSub_ >= 0) m->onlineTimeChange.Unsubscribe(timeSub_);
        if (moneySub_ >= 0) m->onlineMoneyChange.Unsubscribe(moneySub_);
    }
    // Resetting the ids even when the manager is gone lets the next OnEnable subscribe afresh.
    timeSub_ = moneySub_ = -1;
}

void KxStartSceen::OnTimeChange(float time) {
    const OnlineRewardManager* m = OnlineRewardManager::Instance;
    // The fill is the elapsed share of the interval: 12 seconds of 30 fill the ring to 0.4.
    if (timeImg && m) timeImg->SetFillAmount(time / m->config.intervalSeconds);
}

void KxStartSceen::OnMoneyChange(int money) {
    if (moneyTxt) moneyTxt->SetText("+" + std::to_string(money));
    if (StartMenu* menu = Menu()) menu->RefreshMarks();  // the button's mark and wiggle follow the pot
}

void KxStartSceen::OnGetOnlineClick() {
    OnlineRewardManager* m = OnlineRewardManager::Instance;
    if (!m) return;
    // The amount is copied now because the payment runs half a second later, after ClearMoney has
    // been called at the end of this method.
    const int pot = m->OnlineMoney();
    if (pot <= 0) {
        if (KxManager::Instance) KxManager::Instance->ShowFloatText(UiText::Get("NoOnlineReward"));
        return;
    }
    if (onlineBtn) UIUtility::OnButtonClicked(&onlineBtn->transform());
    UIController* ui = UIController::Instance;
    // Coins left over from an earlier tap are removed first, so FlyingCoins holds just this tap's
    // coins.
    if (ui) ui->ClearFlyingCoins();
    // The controller is looked up again when the delay ends, as it may no longer exist by then.
    pay_ = Tweens::DelayedCall(0.5f, [pot] {
               if (UIController::Instance) UIController::Instance->GainCurrency(pot);
           }).SetLink(gameObject());
    if (ui) ui->services.PlaySound("Coins", 0.3f, 1.0f);
    if (ui && timeImg && ui->refs().CurrencyRoot) {
        const RectTransform& to = RectTransform::Of(*ui->refs().CurrencyRoot);
        // Twenty coins are requested with offsets from 0 to 0.95 in steps of 0.05. FlyCoin can
        // return null, and such a result is not stored.
        for (int i = 0; i < 20; ++i)
            if (GameObject* coin = ui->FlyCoin(timeImg->rectTransform(), to, float(i) * 0.05f, 0.3f))
                ui->FlyingCoins.emplace_back(coin);
    }
    clear_ = Tweens::DelayedCall(1.0f, [] {
                 if (UIController::Instance) UIController::Instance->ClearFlyingCoins();
             }).SetLink(gameObject());
    m->ClearMoney();
}

void InstallOnlineReward(Scene& scene, UIController& ui, FrameLoop& loop) {
    auto* manager = scene.CreateGameObject("OnlineRewardManager")->AddComponent<OnlineRewardManager>();
    std::string error;
    // The settings are loaded before BeginTimeLoop is called below, so the loop starts with the
    // configured interval.
    if (!OnlineRewardConfig::FromJson(OnlineText(), manager->config, error))
        Log::Warning("{}; the online reward keeps its defaults", error);
    loop.dumpSections.Subscribe(*manager, [manager](DumpSectionList& out) {
        out.emplace_back("onlineReward", manager->StateJson());
    });
    StartMenu* menu = ui.refs().Menu;
    if (!menu) return;
    const UiStyle& st = UiStyle::Get();
    // No handler is passed here because the panel it must call does not exist yet; the entry's
    // `open` is set further down.
    CustomButton& b = menu->AddButton("onlineReward", "+0", Icon::Coin, st.Play, st.PlayShade, nullptr);
    RectTransform& rt = RectTransform::Of(b.gameObject());
    const float size = rt.sizeDelta().x;
    // All measures follow the button's width: at 100 the ring is 72 across with a corner radius of
    // 36, which makes it a full circle, 6 thick and raised by 12.
    Image& ring = Panel(rt, "Time", kCenter, glm::vec2(0, size * 0.12f), glm::vec2(size * 0.72f), st.Gold,
                        size * 0.36f);
    ring.SetShape(UiShape::Ring(size * 0.06f));
    ring.SetType(Image::Type::Filled);
    ring.SetFillMethod(Image::FillMethod::Radial360);
    ring.SetFillOrigin(2);
    ring.SetFillAmount(0.0f);
    ring.raycastTarget = false;
    auto* panel = b.gameObject().AddComponent<KxStartSceen>();
    // The references are set after the component is added, so its handlers test them for null.
    // Without a "Label" child `moneyTxt` stays null and the amount is not written.
    panel->timeImg = &ring;
    if (Transform* label = b.transform().Find("Label"))
        panel->moneyTxt = label->gameObject().GetComponent<Text>();
    panel->onlineBtn = &b;
    // The id has to match the one given to AddButton above, as the entry is used directly.
    StartMenu::Entry* entry = menu->Find("onlineReward");
    entry->open = [panel] { panel->OnGetOnlineClick(); };
    entry->marked = [] {
        return OnlineRewardManager::Instance && OnlineRewardManager::Instance->OnlineMoney() > 0;
    };
    entry->wiggleWhenMarked = true;
    // The pot starts with the first start screen of the run.
    manager->BeginTimeLoop();
}

void InstallInternetTime(Scene& scene, FrameLoop& loop, const InternetTimeFeed& feed) {
    GameObject* object = scene.CreateGameObject("InternetTime");
    // The object stays inactive until feed and config are in place, so the clock does not begin to
    // run on its defaults.
    object->SetActive(false);
    auto* clock = object->AddComponent<InternetTime>();
    clock->feed = feed;
    std::string error;
    if (!InternetTimeConfig::FromJson(OnlineText(), clock->config, error))
        Log::Warning("{}; the internet clock keeps its defaults", error);
    object->SetActive(true);
    loop.dumpSections.Subscribe(
        *clock, [clock](DumpSectionList& out) { out.emplace_back("internetTime", clock->StateJson()); });
}

void AddStartScreenDumpSection(UIController& ui, FrameLoop& loop) {
    UIController* controller = &ui;
    loop.dumpSections.Subscribe(ui, [controller](DumpSectionList& out) {
        nlohmann::json j;
        const UIRefs& r = controller->refs();
        j["step"] = controller->StartScreenStep();
        j["inMenu"] = controller->InMenu;
        j["shown"] = r.StartScreen && r.StartScreen->activeInHierarchy();
        // Created as an object so that a missing menu is dumped as {} and not as null; the
        // upgrades below start as an array for the same reason.
        nlohmann::json buttons = nlohmann::json::object();
        // Buttons and marks report their own active flag, so they can read as shown while the
        // whole screen is hidden; "shown" above takes the parents into account.
        if (r.Menu)
            for (const StartMenu::Entry& e : r.Menu->Entries())
                buttons[e.slot.id] = {{"shown", e.button->gameObject().activeSelf()},
                                      {"mark", e.mark && e.mark->activeSelf()}};
        j["buttons"] = buttons;
        nlohmann::json upgrades = nlohmann::json::array();
        // These values date from each button's last Refresh, and the price is the text on display,
        // such as "1.2K".
        for (const IncrementalButton* b : r.IncrementalButtons)
            upgrades.push_back({{"index", b->IncrementalIndex},
                                {"affordable", b->active},
                                {"completed", b->completed},
                                {"video", b->AdButton_ && b->AdButton_->gameObject().activeSelf()},
                                {"price", b->PriceText ? b->PriceText->text() : std::string()}});
        j["incrementals"] = upgrades;
        j["newWorldScreen"] = r.NewWorldScreen && r.NewWorldScreen->activeSelf();
        j["settingsShown"] = r.SettingsButton && r.SettingsButton->gameObject().activeSelf();
        out.emplace_back("startScreen", j.dump());
    });
}

}  // namespace vorlin
