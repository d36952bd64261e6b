// The interface's per-frame work in steady play costs no heap memory: the HUD update with its
// gauges, the back-key check and the dark background's visibility.
#include <atomic>
#include <cstdlib>
#include <new>

#include "game/ui/DarkBG.h"
#include "tests/ui_game/ScreensFixture.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

// A counting replacement of the global allocator (it pairs malloc with free by design).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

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
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < 300; ++i) {
        ui().Update();
        ui().LateUpdate();
        DarkBG::Instance->Update();
    }
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
}

}  // namespace
}  // namespace vorlin::testing
