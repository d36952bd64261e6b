#include "game/publisher/PublisherDump.h"

#include <nlohmann/json.hpp>

#include "game/publisher/CDKManager.h"
#include "game/publisher/KxChannel.h"
#include "game/publisher/KxLoadingScene.h"
#include "game/publisher/KxManager.h"
#include "game/publisher/KxPlatform.h"

namespace vorlin {

std::string PublisherStateJson() {
    nlohmann::json j;
    j["platform"] = Kx::Platform().Name();
    j["loadingProgressSeen"] = KxLoadingScene::ProgressSeen();
    j["loading"] = KxLoadingScene::Instance != nullptr;
    if (KxManager* kx = KxManager::Instance) {
        j["showQuitGame"] = kx->showQuitGame;
        j["feedbackShown"] = kx->FeedbackShown();
        j["floatTextsShown"] = kx->FloatTextsShown();
        j["lastFloatText"] = kx->LastFloatText();
        j["pushItemVisible"] = kx->PushItemVisible();
        j["OpenEgg"] = kx->OpenEgg;
        j["showBanner"] = kx->showBanner;
        j["nativeAdShown"] = kx->load_msgActive;
    }
    j["channel"] = int(KxChannel::Instance().channel());
    j["isPingCe"] = KxChannel::Instance().isPingCe;
    if (CDKManager* cdk = CDKManager::Instance) {
        nlohmann::json codes = nlohmann::json::parse(cdk->StateJson(), nullptr, false);
        if (!codes.is_discarded()) j["codes"] = std::move(codes);
    }
    return j.dump();
}

}  // namespace vorlin
