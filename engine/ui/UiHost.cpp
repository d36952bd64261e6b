/*
 * Connects the pointer to the event system and registers events and renderer with the application
 * until the component is destroyed.
 */
#include "engine/ui/UiHost.h"

#include "engine/core/Application.h"

namespace vorlin {

void UiHost::Awake() {
    events_.SetPointerSource(&pointer_);
    events_.Install(Application::Instance(), 100);
    renderer_.Install(Application::Instance(), 100);
}

void UiHost::OnDestroy() {
    events_.Uninstall(Application::Instance());
    renderer_.Uninstall(Application::Instance());
}

}  // namespace vorlin
