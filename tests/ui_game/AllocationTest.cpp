// The interface's per-frame work in steady play costs no heap memory: the HUD update with its
// gauges, the back-key check and the dark background's visibility.
#include "tests/support/CountingAllocator.h"
#include <atomic>
#include <cstdlib>
#include <new>

#include "game/ui/DarkBG.h"
#include "tests/ui_game/ScreensFixture.h"

using vorlin::testing::HeapAllocations;

namespace vorlin::testing {
namespace {

using AllocationTest = ScreensFixture;

TEST_F(AllocationTest, SteadyHudFramesAllocateNothing) {
    StartGame();
    save().LevelIdx = 3;
    ui().OnStartScreenClicked(false);
    ui().OnSuperPowerClose();
    ui().ToggleBoostVisual(true, false);
    ui().ToggleMagnetVisual(true);
    Frame(10);
    const long long allocationsBefore = HeapAllocations();
    for (int i = 0; i < 300; ++i) {
        ui().Update();
        ui().LateUpdate();
        DarkBG::Instance->Update();
    }
    EXPECT_EQ(HeapAllocations() - allocationsBefore, 0);
}

}  // namespace
}  // namespace vorlin::testing
