/*
 * Holds the one platform object and the five manager singletons that forward to it. The platform
 * is created as the desktop one on first use unless SetPlatform has installed another, and each
 * manager logs its name when first asked for.
 */
#include "game/publisher/KxManagers.h"

#include "engine/core/Log.h"
#include "game/publisher/DesktopKxPlatform.h"

namespace vorlin::Kx {
namespace {
std::unique_ptr<KxPlatform>& PlatformStorage() {
    static std::unique_ptr<KxPlatform> platform;
    return platform;
}
}  // namespace

KxPlatform& Platform() {
    auto& p = PlatformStorage();
    if (!p) p = std::make_unique<DesktopKxPlatform>();
    return *p;
}

// Replacing the platform destroys the old one, so references from Platform() must not be kept
// across this call. Existing managers follow the change, as they look the platform up per call;
// passing null brings the desktop one back on next use.
void SetPlatform(std::unique_ptr<KxPlatform> platform) { PlatformStorage() = std::move(platform); }

ADManager::ADManager() { Log::Info("Kx.ADManager created ({})", Platform().Name()); }
CoreManager::CoreManager() { Log::Info("Kx.CoreManager created ({})", Platform().Name()); }
PayManager::PayManager() { Log::Info("Kx.PayManager created ({})", Platform().Name()); }
TjManager::TjManager() { Log::Info("Kx.TjManager created ({})", Platform().Name()); }
XyxManager::XyxManager() { Log::Info("Kx.XyxManager created ({})", Platform().Name()); }

ADManager& ADManager::Instance() {
    static ADManager m;
    return m;
}
CoreManager& CoreManager::Instance() {
    static CoreManager m;
    return m;
}
PayManager& PayManager::Instance() {
    static PayManager m;
    return m;
}
TjManager& TjManager::Instance() {
    static TjManager m;
    return m;
}
XyxManager& XyxManager::Instance() {
    static XyxManager m;
    return m;
}

}  // namespace vorlin::Kx
